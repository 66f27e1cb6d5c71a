// Zoom of the document view: View > Zoom In (Ctrl+plus), Zoom Out (Ctrl+minus), Actual Size (Ctrl+0) and
// Ctrl+wheel over the document, in steps from 25 % to 400 %, shown in the status bar. The view lays the
// document out again for the zoomed resolution, so text stays sharp.
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>

#include "app/Unit1.h"
#include "app/ViewerSettings.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtScrollerWidget.h"

namespace kvd::app {

namespace {

constexpr int kZoomSteps[] = {25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};
static_assert(kZoomSteps[0] == VAdudUrev::kMinZoom && std::end(kZoomSteps)[-1] == VAdudUrev::kMaxZoom);

// Ctrl+wheel over the document zooms, a step per notch; the wheel alone scrolls as before.
class TCtrlWheelZoom : public QObject {
public:
    TCtrlWheelZoom(QWidget* Viewport, TForm1& Form) : QObject(Viewport), FForm(Form) {
        Viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Wheel) return QObject::eventFilter(Watched, Event);
        auto* wheel = static_cast<QWheelEvent*>(Event);
        if (!(wheel->modifiers() & Qt::ControlModifier)) {
            FRest = 0;
            return false;
        }
        // Touchpads send parts of a notch: they add up to a step. The line under the pointer stays there.
        FRest += wheel->angleDelta().y();
        const int y = static_cast<int>(wheel->position().y());
        for (; FRest >= 120; FRest -= 120)
            FForm.SetViewZoom(TForm1::NextZoomStep(FForm.ZovaVave1.ZoomPercent(), true), y);
        for (; FRest <= -120; FRest += 120)
            FForm.SetViewZoom(TForm1::NextZoomStep(FForm.ZovaVave1.ZoomPercent(), false), y);
        wheel->accept();
        return true;
    }

private:
    TForm1& FForm;
    int FRest = 0;
};

}  // namespace

int TForm1::NextZoomStep(int Percent, bool Larger) {
    if (Larger) {
        const int* next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), Percent);
        return next == std::end(kZoomSteps) ? VAdudUrev::kMaxZoom : *next;
    }
    const int* next = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), Percent);
    return next == std::begin(kZoomSteps) ? VAdudUrev::kMinZoom : *(next - 1);
}

void TForm1::CreateZoomCommands() {
    View1 = new QMenu("&View", this);
    View1->setObjectName("View1");
    menuBar()->insertMenu(Help1->menuAction(), View1);
    ZoomIn1 = View1->addAction("Zoom &In");
    ZoomIn1->setObjectName("ZoomIn1");
    // Ctrl+= too: on many keyboards plus needs Shift.
    ZoomIn1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(ZoomIn1, &QAction::triggered, this,
            [this] { SetViewZoom(NextZoomStep(ZovaVave1.ZoomPercent(), true)); });
    ZoomOut1 = View1->addAction("Zoom &Out");
    ZoomOut1->setObjectName("ZoomOut1");
    ZoomOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(ZoomOut1, &QAction::triggered, this,
            [this] { SetViewZoom(NextZoomStep(ZovaVave1.ZoomPercent(), false)); });
    ZoomReset1 = View1->addAction("&Actual Size");
    ZoomReset1->setObjectName("ZoomReset1");
    ZoomReset1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(ZoomReset1, &QAction::triggered, this, [this] { SetViewZoom(100); });

    ZoomLabel = new QLabel(StatusBar1);
    ZoomLabel->setObjectName("ZoomLabel");
    ZoomLabel->setToolTip("Zoom of the document (Ctrl+wheel, Ctrl+plus, Ctrl+minus, Ctrl+0)");
    StatusBar1->addPermanentWidget(ZoomLabel);
    new TCtrlWheelZoom(ZovaVave1Window->viewport(), *this);
    SetViewZoom(ZovaVave1.ZoomPercent());
}

void TForm1::SetViewZoom(int Percent, int KeepClientY) {
    try {
        ZovaVave1.SetZoomPercent(Percent, KeepClientY);
    } catch (...) {
        HandleCurrentException();
    }
    const int zoom = ZovaVave1.ZoomPercent();
    ZoomLabel->setText(QString("%1 %").arg(zoom));
    ZoomIn1->setEnabled(zoom < VAdudUrev::kMaxZoom);
    ZoomOut1->setEnabled(zoom > VAdudUrev::kMinZoom);
}

namespace {
constexpr const char* kZoomKey = "view/zoom";
}

void TForm1::RestoreViewZoom() {
    bool number = false;
    const int zoom = OpenViewerSettings()->value(kZoomKey).toInt(&number);
    if (number && zoom >= VAdudUrev::kMinZoom && zoom <= VAdudUrev::kMaxZoom) SetViewZoom(zoom);
}

void TForm1::SaveViewZoom() const { OpenViewerSettings()->setValue(kZoomKey, ZovaVave1.ZoomPercent()); }

}  // namespace kvd::app
