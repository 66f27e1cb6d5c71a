/*
 * Builds proxy styles of the application's style that scale a few size metrics, and the combo
 * box's drop-down button, by a zoom percentage. ZoomedStyle keeps one style per percentage, and
 * ApplyZoomedStyle puts that style on a widget and its scroll bars.
 */
#include "platform/qt/QtZoomedStyle.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOption>
#include <algorithm>
#include <map>

#include "platform/MulDiv.h"

namespace kvd::qt {

namespace {

// The base style is created from the name of the application's current style.
class TZoomedStyle : public QProxyStyle {
public:
    TZoomedStyle(int Percent) : QProxyStyle(QApplication::style()->name()), FPercent(Percent) {}

    // The listed metrics scale by Percent, but a positive size never drops to 0: a 16-pixel
    // indicator at 150 % becomes 24, and a 1-pixel spacing at 40 % stays 1. All other metrics pass
    // through unchanged.
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
        const int size = QProxyStyle::pixelMetric(Metric, Option, Widget);
        switch (Metric) {
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
            case PM_CheckBoxLabelSpacing:
            case PM_ScrollBarExtent:
            case PM_ScrollBarSliderMin:
                return std::max(size > 0 ? 1 : 0, MulDiv(size, FPercent, 100));
            default:
                return size;
        }
    }

    // A combo box's drop-down button is as wide as the style makes it times the zoom, at the box's end;
    // the text field takes the rest.
    QRect subControlRect(ComplexControl Control, const QStyleOptionComplex* Option, SubControl Sub,
                         const QWidget* Widget) const override {
        const QRect base = QProxyStyle::subControlRect(Control, Option, Sub, Widget);
        if (Control != CC_ComboBox || (Sub != SC_ComboBoxArrow && Sub != SC_ComboBoxEditField)) return base;
        const QRect arrow = QProxyStyle::subControlRect(Control, Option, SC_ComboBoxArrow, Widget);
        const QRect box = Option->rect;
        if (arrow.isEmpty() || box.isEmpty()) return base;
        // In left-to-right terms: the button's right edge stays where the style puts it.
        const QRect ltrArrow = visualRect(Option->direction, box, arrow);
        // Example: a 20-pixel button at 150 % in a 100-pixel box becomes 30 wide (never more than
        // half the box), with its right edge fixed. The edit field loses the same 10 pixels on its
        // right.
        const int width = std::clamp(MulDiv(arrow.width(), FPercent, 100), 1, box.width() / 2);
        const QRect zoomedArrow(ltrArrow.right() - width + 1, ltrArrow.top(), width, ltrArrow.height());
        if (Sub == SC_ComboBoxArrow) return visualRect(Option->direction, box, zoomedArrow);
        QRect field = visualRect(Option->direction, box, base);
        field.setRight(field.right() - (ltrArrow.left() - zoomedArrow.left()));
        return visualRect(Option->direction, box, field);
    }

private:
    int FPercent;
};

}  // namespace

QStyle* ZoomedStyle(int Percent) {
    if (Percent == 100) return nullptr;
    static std::map<int, QPointer<TZoomedStyle>> styles;
    // The QPointer turns null if the style is deleted, and a new style is then made for that
    // percentage.
    QPointer<TZoomedStyle>& style = styles[Percent];
    if (!style) {
        style = new TZoomedStyle(Percent);
        style->setParent(qApp);  // goes with the application
    }
    return style;
}

void ApplyZoomedStyle(QWidget& Widget, int Percent) {
    QStyle* style = ZoomedStyle(Percent);
    if (Widget.style() == (style ? style : QApplication::style())) return;
    Widget.setStyle(style);
    // A widget's style is not passed on to its children, so each scroll bar is given it directly.
    for (QScrollBar* bar : Widget.findChildren<QScrollBar*>()) bar->setStyle(style);
}

}  // namespace kvd::qt
