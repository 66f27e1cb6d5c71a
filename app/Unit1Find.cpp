// Find in the main window: Edit > Find (Ctrl+F) opens the find bar, F3 and Shift+F3 go to the next and the
// previous match; the search runs through the document and its table cells and wraps around with a notice.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "app/FindBar.h"
#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "layout/RVSubDocPosition.h"
#include "platform/Dialogs.h"

namespace kvd::app {

namespace {

// Where a match stands in the document, for comparing it with a position there: a match in a cell stands
// where its table does.
std::pair<int, int> PlaceOf(const TSearchHit& Hit, const TCustomRVData& Document) {
    return Hit.Data == &Document ? std::pair{Hit.TopItemNo, Hit.Start.Offs} : std::pair{Hit.TopItemNo, 0};
}

}  // namespace

void TForm1::CreateFindCommands() {
    FindBar1 = new TFindBar(this, [this](bool Backwards) {
        try {
            FindText(Backwards);
        } catch (...) {
            HandleCurrentException();
        }
    });
    addToolBar(Qt::BottomToolBarArea, FindBar1);

    Edit1 = new QMenu("&Edit", this);
    Edit1->setObjectName("Edit1");
    menuBar()->insertMenu(Help1->menuAction(), Edit1);
    Find1 = Edit1->addAction("&Find...");
    Find1->setObjectName("Find1");
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(Find1, &QAction::triggered, this, [this] { FindBar1->Open(); });
    FindNext1 = Edit1->addAction("Find &Next");
    FindNext1->setObjectName("FindNext1");
    FindNext1->setShortcut(QKeySequence(Qt::Key_F3));
    connect(FindNext1, &QAction::triggered, this,
            [this] { FindBar1->Text().isEmpty() ? FindBar1->Open() : FindText(false); });
    FindPrevious1 = Edit1->addAction("Find &Previous");
    FindPrevious1->setObjectName("FindPrevious1");
    FindPrevious1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(FindPrevious1, &QAction::triggered, this,
            [this] { FindBar1->Text().isEmpty() ? FindBar1->Open() : FindText(true); });
}

void TForm1::FindText(bool Backwards) {
    const QString text = FindBar1->Text();
    if (text.isEmpty()) return;
    VAdudUrevRVData& doc = ZovaVave1.RVData();
    const std::vector<TSearchHit> hits = FindAll(doc, text, FindBar1->Options());
    if (hits.empty()) {
        FLastHit = {};
        FindBar1->SetNotice(QString("\"%1\" was not found.").arg(text), true);
        return;
    }
    const int n = int(hits.size());
    int index;
    auto last = std::find(hits.begin(), hits.end(), FLastHit);
    if (FLastHit.Data && last != hits.end()) {
        index = int(last - hits.begin()) + (Backwards ? -1 : 1);
    } else {
        // From the top of the window: the first item shown there.
        std::pair<int, int> anchor{0, 0};
        const TRVDrawLines& d = doc.DrawItems();
        const int top = ZovaVave1.DocumentTop();
        for (int i = 0; i < d.Count(); ++i)
            if (d[i].Top + d[i].Height > top) {
                anchor = {d[i].ItemNo, 0};
                break;
            }
        if (Backwards) {
            index = -1;
            for (int i = 0; i < n; ++i)
                if (PlaceOf(hits[i], doc) < anchor) index = i;
        } else {
            index = n;
            for (int i = 0; i < n; ++i)
                if (PlaceOf(hits[i], doc) >= anchor) {
                    index = i;
                    break;
                }
        }
    }
    QString notice;
    if (index >= n) {
        index = 0;
        notice = "Reached the end of the document; continued from the top.";
    } else if (index < 0) {
        index = n - 1;
        notice = "Reached the start of the document; continued from the end.";
    }
    FLastHit = hits[index];
    ShowSearchHit(FLastHit);
    FindBar1->SetNotice(notice.isEmpty() ? QString("Match %1 of %2").arg(index + 1).arg(n) : notice, false);
}

void TForm1::ShowSearchHit(const TSearchHit& Hit) {
    VAdudUrevRVData& doc = ZovaVave1.RVData();
    TRect r;
    // A match inside a table cell is selected in the cell; one whose cell is not laid out (nothing shows
    // it) is only scrolled to, where its table stands.
    ZovaVave1.SetSelectionBounds(Hit.Data ? *Hit.Data : doc, {Hit.Start.ItemNo, Hit.Start.Offs},
                                 {Hit.End.ItemNo, Hit.End.Offs});
    if (!Hit.Data || !RVSubDocDrawItemRect(doc, *Hit.Data, Hit.Start.ItemNo, Hit.Start.Offs, r)) return;
    const int top = ZovaVave1.DocumentTop(), height = ZovaVave1.ClientHeight();
    if (r.Top < top || r.Bottom > top + height)
        // A third down the window, so the lines around it show too.
        ZovaVave1.ScrollTo(std::max(0, r.Top - height / 3 + ZovaVave1.VAlignOffset()));
    const int width = ZovaVave1.ClientWidth();
    if (r.Left < ZovaVave1.HPos() || r.Left >= ZovaVave1.HPos() + width)
        ZovaVave1.SetHPos(std::max(0, r.Left - width / 3));
}

}  // namespace kvd::app
