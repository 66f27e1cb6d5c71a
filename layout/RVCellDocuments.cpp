/*
 * Walks the tables a formatted container shows, depth first. For each cell's screen document it
 * sets the origin and the jump base within the root document and records the document. It also
 * appends the cell's jump records, converted to root coordinates and to the root's numbering.
 * Locate starts this walk at the root with base 0 and raises the generation, so holders of older
 * pointers can tell that the list was rebuilt.
 */
#include "layout/RVCellDocuments.h"

#include "layout/RVTableLayout.h"

namespace kvd {

namespace {

void LocateIn(TCustomRVFormattedData& Data, TPoint Origin, int JumpBase,
              std::vector<TRVTableCellFormattedData*>& Docs, std::vector<TRVJumpInfo>& Jumps) {
    const TRVDrawLines& d = Data.DrawItems();
    for (int i = 0; i < d.Count(); ++i) {
        // A table split over several draw items is handled once, at its first draw item.
        if (i > 0 && d[i - 1].ItemNo == d[i].ItemNo) continue;
        auto* table = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(d[i].ItemNo));
        if (!table) continue;
        auto* layout = dynamic_cast<TRVTableLayoutData*>(table->LayoutState.get());
        // Only tables whose screen layout belongs to this container are walked.
        if (!layout || layout->Screen.Parent != &Data) continue;
        for (int r = 0; r < table->RowCount(); ++r)
            for (int c = 0; c < table->ColCount(); ++c) {
                TRVTableCellFormattedData* doc = RVTableCellScreenDoc(*table, r, c);
                if (!doc) continue;
                const TPoint content = RVTableCellContentOrigin(*table, layout->Screen, r, c);
                // Example: root origin (0, 0), table box at (20, 100) and cell content at (5, 8)
                // give the cell origin (25, 108).
                const TPoint origin{Origin.X + d[i].Left + content.X, Origin.Y + d[i].Top + content.Y};
                doc->SetOrigin(origin);
                doc->JumpBase = JumpBase + doc->RelativeJumpBase;
                Docs.push_back(doc);
                const TRVDrawLines& cd = doc->DrawItems();
                for (const TRVJumpInfo& j : doc->Jumps()) {
                    // Jump records whose draw item number is out of range for the cell are left
                    // out.
                    if (j.DrawItemNo < 0 || j.DrawItemNo >= cd.Count()) continue;
                    TRVJumpInfo placed = j;
                    placed.Left = origin.X + cd[j.DrawItemNo].Left;
                    placed.Y = origin.Y + cd[j.DrawItemNo].Top;
                    placed.JumpID = j.JumpID + doc->JumpBase;
                    placed.RVData = doc;
                    Jumps.push_back(placed);
                }
                // The recursion runs after the cell is listed, which puts outer cells before the
                // cells of the tables inside them.
                LocateIn(*doc, origin, doc->JumpBase, Docs, Jumps);
            }
    }
}

}  // namespace

void TRVCellDocuments::Locate(TCustomRVFormattedData& Root, std::vector<TRVJumpInfo>& Jumps) {
    FDocs.clear();
    ++FGeneration;
    // Jumps is only appended to; the caller removes the records of an earlier pass.
    LocateIn(Root, Root.GetOrigin(), 0, FDocs, Jumps);
}

TRVTableCellFormattedData* TRVCellDocuments::Find(const TCustomRVData* Cell) const {
    for (TRVTableCellFormattedData* doc : FDocs)
        if (&doc->Cell() == Cell) return doc;
    return nullptr;
}

}  // namespace kvd
