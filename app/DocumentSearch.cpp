/*
 * Splits a container into runs: the characters of consecutive text items up to the next paragraph
 * or line start, or up to a non-text item. Each character is recorded with its item and offset,
 * and each run is scanned for the needle on its own. The sub-documents of non-text items (table
 * cells) are searched recursively, and their hits carry the outer item's number. All hits go into
 * one shared vector in reading order.
 */
#include "app/DocumentSearch.h"

#include "model/CRVData.h"
#include "model/RVItem.h"

namespace kvd::app {

namespace {

bool IsWordChar(QChar C) { return C.isLetterOrNumber() || C == u'_'; }

class TSearcher {
public:
    TSearcher(const QString& Text, const TFindOptions& Options, std::vector<TSearchHit>& Hits)
        : FNeedle(Options.MatchCase ? Text : Text.toCaseFolded()), FOptions(Options), FHits(Hits) {}

    void Search(TCustomRVData& Data, int TopItemNo) {
        FRun.clear();
        FRunPos.clear();
        for (int i = 0; i < Data.ItemCount(); ++i) {
            const TCustomRVItemInfo* item = Data.GetItem(i);
            // A new paragraph or a line break flushes the run first, so no match spans it.
            if (i > 0 && (item->IsParaStart() || item->GetBR())) Flush(Data, TopItemNo);
            const int top = TopItemNo >= 0 ? TopItemNo : i;  // where a cell's table stands
            if (item->StyleNo >= 0) {
                const std::u16string text = Data.GetItemTextW(i);
                for (size_t k = 0; k < text.size(); ++k) {
                    FRun += QChar(text[k]);
                    FRunPos.push_back({i, int(k) + 1});
                }
                // FRunEnd stands after the last character of the run, the end position of a match
                // that reaches the run's end.
                FRunEnd = {i, int(text.size()) + 1};
                continue;
            }
            // Other items end a run of text; a table's cells are searched where the table stands.
            Flush(Data, TopItemNo);
            std::vector<TCustomRVData*> cells;
            item->GetSubDocuments(cells);
            // The recursion reuses FRun and FRunPos; the Flush above has emptied them, and the
            // nested Search ends with its own Flush.
            for (TCustomRVData* cell : cells) Search(*cell, top);
        }
        Flush(Data, TopItemNo);
    }

private:
    void Flush(TCustomRVData& Data, int TopItemNo) {
        if (!FRun.isEmpty() && !FNeedle.isEmpty()) {
            const QString hay = FOptions.MatchCase ? FRun : FRun.toCaseFolded();
            qsizetype from = 0;
            while ((from = hay.indexOf(FNeedle, from)) >= 0) {
                const qsizetype end = from + FNeedle.size();
                // The run's edges count as word boundaries; otherwise the characters on both sides
                // of the match must not be word characters.
                const bool whole = !FOptions.WholeWords || ((from == 0 || !IsWordChar(hay[from - 1])) &&
                                                            (end >= hay.size() || !IsWordChar(hay[end])));
                if (whole) {
                    const TTextPos after = end < qsizetype(FRunPos.size()) ? FRunPos[end] : FRunEnd;
                    // A match that ends at an item's end stands before the next item's first character:
                    // keep it inside its own item.
                    const TTextPos last = FRunPos[end - 1];
                    FHits.push_back(
                        {&Data, TopItemNo >= 0 ? TopItemNo : FRunPos[from].ItemNo, FRunPos[from],
                         after.ItemNo == last.ItemNo ? after : TTextPos{last.ItemNo, last.Offs + 1}});
                    // Matches never overlap: after an accepted match the scan resumes at its end,
                    // after a rejected one only one character on.
                    from = end;
                } else {
                    ++from;
                }
            }
        }
        FRun.clear();
        FRunPos.clear();
    }

    QString FNeedle;
    TFindOptions FOptions;
    std::vector<TSearchHit>& FHits;
    QString FRun;                   // the text of the current paragraph piece
    std::vector<TTextPos> FRunPos;  // where each of its characters sits
    TTextPos FRunEnd;
};

}  // namespace

std::vector<TSearchHit> FindAll(TCustomRVData& Document, const QString& Text, const TFindOptions& Options) {
    std::vector<TSearchHit> hits;
    if (Text.isEmpty()) return hits;
    TSearcher(Text, Options, hits).Search(Document, -1);
    return hits;
}

}  // namespace kvd::app
