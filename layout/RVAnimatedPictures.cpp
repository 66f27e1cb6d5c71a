/*
 * Keeps the animated pictures of a document and of its nested table cells, and drives them on
 * timer ticks. Start walks the tree once, gives each picture that has an image an animator, and
 * lists those that end up with one. Advance steps every animator and reports the screen box of
 * each picture whose frame changed. Each entry's screen document comes from Resolve, which runs
 * again whenever the view's cell-document generation changes. Forget must be called for an item
 * before it is freed.
 */
#include "layout/RVAnimatedPictures.h"

#include <unordered_map>

#include "layout/RVCtrlData.h"
#include "layout/RVTableLayout.h"
#include "model/RVAnimator.h"
#include "model/RVItem.h"

namespace kvd {

namespace {

// Every picture of Data and of the documents its items hold (table cells, at any depth).
void Collect(TCustomRVData& Data, const std::function<void(TRVGraphicItemInfo&, TCustomRVData&)>& Found) {
    std::vector<TCustomRVData*> cells;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        TCustomRVItemInfo* item = Data.GetItem(i);
        if (auto* picture = dynamic_cast<TRVGraphicItemInfo*>(item)) {
            Found(*picture, Data);
            // A picture holds no sub-documents, so the walk moves on.
            continue;
        }
        cells.clear();
        // The vector is cleared before each call so that only this item's sub-documents are
        // walked; each recursive call has its own vector.
        item->GetSubDocuments(cells);
        for (TCustomRVData* cell : cells) Collect(*cell, Found);
    }
}

}  // namespace

bool TRVAnimatedPictures::Start(TCustomRVData& Data) {
    FEntries.clear();
    FResolved = false;
    Collect(Data, [this](TRVGraphicItemInfo& Picture, TCustomRVData& Container) {
        if (!Picture.Image) return;
        // When CreatePictureAnimator gives none, the picture is not listed.
        if (!Picture.Animator) Picture.Animator = CreatePictureAnimator(*Picture.Image);
        if (Picture.Animator) FEntries.push_back({&Picture, &Container});
    });
    return !FEntries.empty();
}

void TRVAnimatedPictures::Stop() {
    for (const TEntry& e : FEntries) e.Item->Animator.reset();
    FEntries.clear();
    FResolved = false;
}

void TRVAnimatedPictures::Forget(const TCustomRVItemInfo* Item) {
    std::erase_if(FEntries, [Item](const TEntry& e) { return e.Item == Item; });
}

void TRVAnimatedPictures::Resolve(TRVControlData& Root) {
    std::unordered_map<const TCustomRVData*, TCustomRVFormattedData*> shown;
    for (TRVTableCellFormattedData* doc : Root.CellDocuments.Docs()) shown[&doc->Cell()] = doc;
    // The view's own document maps to itself; a container in neither place leaves the entry with
    // no screen document.
    shown[&Root] = &Root;
    for (TEntry& e : FEntries) {
        auto it = shown.find(e.Container);
        e.Shown = it == shown.end() ? nullptr : it->second;
    }
    FGeneration = Root.CellDocuments.Generation();
    FResolved = true;
}

void TRVAnimatedPictures::Advance(int ElapsedMs, TRVControlData& Root,
                                  const std::function<void(const TRect&)>& Changed) {
    if (FEntries.empty()) return;
    if (!FResolved || FGeneration != Root.CellDocuments.Generation()) Resolve(Root);
    for (const TEntry& e : FEntries) {
        // The animator advances before Shown is tested, so a picture that is not shown keeps time
        // and its next shown frame is current.
        if (!e.Item->Animator || !e.Item->Animator->Advance(ElapsedMs) || !e.Shown) continue;
        const TRVDrawLines& d = e.Shown->DrawItems();
        const int n = e.Item->DrawItemNo;
        // A number left from another layout names some other item's box.
        if (n < 0 || n >= d.Count() || e.Shown->GetItem(d[n].ItemNo) != e.Item) continue;
        const TPoint o = e.Shown->GetOrigin();
        const TRVDrawLineInfo& di = d[n];
        // The draw item's box is moved by the screen document's origin: origin (0, 300) and a box
        // at (10, 20), 50 by 40, give the rectangle (10, 320, 60, 360).
        Changed(Rect(o.X + di.Left, o.Y + di.Top, o.X + di.Left + di.Width, o.Y + di.Top + di.Height));
    }
}

}  // namespace kvd
