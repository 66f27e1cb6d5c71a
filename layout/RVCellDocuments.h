#pragma once
// The documents of table cells as the view shows them. A cell's screen document is formatted by its table
// without knowing where the table will stand; after every pass of the view this list tells each one where
// its content starts in the view's document (nested tables included) and where its jump numbers start in
// the view's numbering, and gives the view the jump records of the cells' links. Controls, links,
// checkpoints and the focus frame inside cells are found through it.
#include <vector>

#include "layout/CRVFData.h"
#include "layout/DLines.h"

namespace kvd {

class TRVTableCellFormattedData;

class TRVCellDocuments {
public:
    // Walks the tables Root shows (and the tables in their cells), sets each cell document's origin and
    // jump base, and appends the cells' jump records (document coordinates, the view's numbers) to Jumps.
    void Locate(TCustomRVFormattedData& Root, std::vector<TRVJumpInfo>& Jumps);
    void Clear() {
        FDocs.clear();
        ++FGeneration;
    }
    // Changes whenever the list is made again or cleared: pointers into an older list may be gone.
    unsigned Generation() const { return FGeneration; }

    // Every located cell document, outer cells before the cells of the tables inside them.
    const std::vector<TRVTableCellFormattedData*>& Docs() const { return FDocs; }
    // The screen document of a cell (its TRVTableCellData), or nullptr when the cell is not shown.
    TRVTableCellFormattedData* Find(const TCustomRVData* Cell) const;

private:
    std::vector<TRVTableCellFormattedData*> FDocs;
    unsigned FGeneration = 0;
};

}  // namespace kvd
