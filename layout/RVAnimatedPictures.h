#pragma once
// The animated pictures a view shows: those of its own document and those inside table cells at any depth.
// The list is made once when animation starts, so a timer tick visits only the animated pictures, never
// the cells of the document.
#include <functional>
#include <vector>

#include "platform/Geometry.h"

namespace kvd {

class TCustomRVData;
class TCustomRVFormattedData;
class TCustomRVItemInfo;
class TRVControlData;
class TRVGraphicItemInfo;

class TRVAnimatedPictures {
public:
    // Gives every animated picture of Data and of the cells inside it an animator (a picture that has one
    // keeps it) and lists them. True when there is any.
    bool Start(TCustomRVData& Data);
    // Frees the animators of the listed pictures (they draw their first frame again) and forgets them.
    void Stop();
    // Item is being freed: it leaves the list.
    void Forget(const TCustomRVItemInfo* Item);
    // Lets ElapsedMs pass for every listed picture; for each whose frame changed and that has a place on
    // the screen, calls Changed with its box in the view's document coordinates. Root is the view's
    // document; the cells' places come from its cell documents.
    void Advance(int ElapsedMs, TRVControlData& Root, const std::function<void(const TRect&)>& Changed);
    bool Empty() const { return FEntries.empty(); }

private:
    struct TEntry {
        TRVGraphicItemInfo* Item;
        const TCustomRVData* Container;           // the document that holds the item
        TCustomRVFormattedData* Shown = nullptr;  // its screen document (nullptr: not shown)
    };
    // Finds the screen documents again after the view's cell documents were located anew.
    void Resolve(TRVControlData& Root);

    std::vector<TEntry> FEntries;
    bool FResolved = false;
    unsigned FGeneration = 0;
};

}  // namespace kvd
