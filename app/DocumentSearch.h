#pragma once
// Text search through a document and the documents of its table cells, for the find bar. A match never
// crosses a paragraph (or line) start; inside a paragraph it may run across items of different styles.
#include <QString>
#include <vector>

namespace kvd {
class TCustomRVData;
}

namespace kvd::app {

struct TFindOptions {
    bool MatchCase = false;
    // The match must not have a letter, digit or underscore right before or after it.
    bool WholeWords = false;
};

// A place in a container: a text item and the 1-based index of the character it stands before.
struct TTextPos {
    int ItemNo = -1;
    int Offs = 0;
    friend bool operator==(const TTextPos&, const TTextPos&) = default;
};

struct TSearchHit {
    TCustomRVData* Data = nullptr;  // the container that holds the match: the document or a table cell
    int TopItemNo = -1;             // the document's item that holds it (the table, for a match in a cell)
    TTextPos Start, End;            // End stands after the match's last character
    friend bool operator==(const TSearchHit&, const TSearchHit&) = default;
};

// Every match of Text in Document, in reading order (the cells of a table in their order, where the table
// stands). An empty Text matches nothing.
std::vector<TSearchHit> FindAll(TCustomRVData& Document, const QString& Text, const TFindOptions& Options);

}  // namespace kvd::app
