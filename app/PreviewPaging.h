#pragma once
// Page turning in the print preview, as users of document viewers expect: the wheel and PageDown/PageUp
// scroll the page as before and, once the page is scrolled to its edge, go on to the next or previous page;
// Home and End show the first and the last page. Other input reaches the preview unchanged.
#include <QObject>
#include <functional>

class QAbstractScrollArea;

namespace kvd {
class TCustomRVPrintPreview;
}

namespace kvd::app {

class TPreviewPaging : public QObject {
public:
    // Turn shows page PageNo (1 .. the preview's page count); the owner keeps its page scroll bar and
    // status in step. The filter is a child of Window.
    using TTurnHandler = std::function<void(int PageNo)>;
    TPreviewPaging(QAbstractScrollArea* Window, TCustomRVPrintPreview& Preview, TTurnHandler Turn);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool AtTop() const;
    bool AtBottom() const;
    // Shows page PageNo from its top (or its bottom); false when there is no such page.
    bool TurnTo(int PageNo, bool FromBottom);
    bool Key(int Key, Qt::KeyboardModifiers Modifiers);
    bool Wheel(int Delta, Qt::KeyboardModifiers Modifiers);

    TCustomRVPrintPreview& FPreview;
    TTurnHandler FTurn;
    int FWheelRest = 0;  // wheel delta at an edge short of a whole notch
};

}  // namespace kvd::app
