#include "platform/qt/QtZoomedStyle.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "platform/MulDiv.h"

namespace kvd::qt {

namespace {

class TZoomedStyle : public QProxyStyle {
public:
    TZoomedStyle(int Percent) : QProxyStyle(QApplication::style()->name()), FPercent(Percent) {}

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

private:
    int FPercent;
};

}  // namespace

QStyle* ZoomedStyle(int Percent) {
    if (Percent == 100) return nullptr;
    static std::map<int, QPointer<TZoomedStyle>> styles;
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
    for (QScrollBar* bar : Widget.findChildren<QScrollBar*>()) bar->setStyle(style);
}

}  // namespace kvd::qt
