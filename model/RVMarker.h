#pragma once
// List markers: the number texts of the list kinds, the marker text templates, the per-document marker list
// and the counting that gives every marker its number.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/RVStyleItems.h"

namespace kvd {

class TCanvas;
struct TCanvasFont;
class TRVStyle;
class TRVMarkerItemInfo;

// The number n written in a kind: decimal (also for the image-list counter), letters in bijective base 26
// (1 a, 26 z, 27 aa; empty for n <= 0), Roman numerals with repeated M's for the thousands ("?" for n <= 0;
// from 1,000,000 on, decimal, so a number from a file cannot make a marker megabytes long); other kinds give
// an empty text.
std::string RVNumberText(int n, TRVListType Kind);

// A marker template formatted over 256 string arguments: %s takes the next argument, %n:s argument n (the
// following %s continue after n), %% is a percent sign; "-", a width and a precision work as in the usual
// string formatting. A specifier that is malformed, of another type, or names an argument beyond 255 ends
// the formatting: the rest of the template is kept as it is written.
std::string RVFormatMarkerText(std::string_view Template, const std::array<std::string, 256>& Args);

// The canvas font of a level's marker at the canvas's resolution (character extra and alignment are the
// caller's).
TCanvasFont RVMarkerCanvasFont(const TRVListLevel& Level, const TCanvas& Canvas);

// The markers of one root document (its table cells included) in document order. A list may continue a
// previous one (the markers that preceded a saved part of a document): parent markers are then also
// searched there, from its end.
class TRVMarkerList {
public:
    TRVMarkerList() = default;
    ~TRVMarkerList();
    TRVMarkerList(const TRVMarkerList&) = delete;
    TRVMarkerList& operator=(const TRVMarkerList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TRVMarkerItemInfo* operator[](int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    // The position of a marker (its cached position when still right), -1 when it is not in the list.
    int IndexOf(const TRVMarkerItemInfo* Marker) const;
    // Inserts Marker after position After (-1: at the start); the list does not own it unless OwnsItems.
    void InsertAfter(int After, TRVMarkerItemInfo* Marker);
    void Add(TRVMarkerItemInfo* Marker) { InsertAfter(Count() - 1, Marker); }
    void Remove(const TRVMarkerItemInfo* Marker);
    void Clear();

    // Counts the markers of the list of the marker at From, from that marker to the end, and gives them
    // their texts. Nothing happens for a marker without a list.
    void RecalcCounters(int From, const TRVStyle& Style);
    // Counts every list of the document from the start.
    void RecalcAll(const TRVStyle& Style);

    // The nearest marker before position Index (in this list, then in the previous lists from their ends)
    // with list ListNo and a level below Level; nullptr when there is none.
    const TRVMarkerItemInfo* FindParentMarker(int Index, int ListNo, int Level) const;

    TRVMarkerList* PrevMarkerList = nullptr;  // not owned
    bool OwnsItems = false;                   // a previous list read from a document owns its markers

private:
    void Recalc(int From, int OnlyListNo, const TRVStyle& Style);
    void Reindex(size_t From);
    std::vector<TRVMarkerItemInfo*> FItems;
};

// The list marker numbering block of a document file: the markers that precede a saved part.
// Encode gives the payload (reserved 0, count, 17 bytes per marker); Decode builds a list that owns new
// marker objects with the stored values, or returns nullptr for a block that is cut short or inconsistent.
std::string EncodeMarkerNumbering(const TRVMarkerList& List);
std::unique_ptr<TRVMarkerList> DecodeMarkerNumbering(std::string_view Payload);

}  // namespace kvd
