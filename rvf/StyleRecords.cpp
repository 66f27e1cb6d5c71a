/*
 * Reads and writes a style sheet's text, paragraph and list style collections as collection values
 * of the component stream, and applies a read record to the sheet. ReadRecord parses the payload
 * into a temporary collection owned by the same style, so the sheet's target collection is touched
 * only after the whole payload has parsed. It then either merges the styles into the sheet, which
 * fills a mapping from record index to sheet index, or replaces the sheet's collection. Parse and
 * merge exceptions are caught and become rvsrInvalid, and properties that cannot be read only
 * raise a warning.
 */
#include "rvf/StyleRecords.h"

#include "model/RVStyleMatch.h"
#include "platform/Filer.h"
#include "platform/Properties.h"
#include "rvf/ComponentStream.h"

namespace kvd {

namespace {

template <class TColl>
void WriteStyles(TStream& Stream, const TColl& Styles) {
    TWriter w(Stream);
    // TCollectionRefOf takes a non-const collection, so the const is cast away only to build the
    // reference that WriteCollection reads from.
    TCollectionRefOf<TColl> ref(const_cast<TColl&>(Styles));
    WriteCollection(w, ref);
}

template <class TColl>
void ReadStyles(TStream& Stream, TColl& Styles, bool& StyleReadError) {
    TReader r(Stream);
    // A property that cannot be read is passed over and remembered; the rest of the collection is read.
    r.OnError = [&StyleReadError](const Exception&) {
        StyleReadError = true;
        return true;
    };
    TCollectionRefOf<TColl> ref(Styles);
    ReadCollection(r, ref);
}

void PrepareIncoming(TFontInfos&, const TRVStyleRecordReadParams&) {}
void PrepareIncoming(TParaInfos&, const TRVStyleRecordReadParams&) {}
// Only list styles need setup before reading: the view's image-list callback is copied in first,
// so "ILTag" values read into the levels can be resolved as they arrive.
void PrepareIncoming(TRVListInfos& Incoming, const TRVStyleRecordReadParams& Params) {
    Incoming.ImageListNeeded = Params.ImageListNeeded;
}

// The styles of a document replace the sheet's; a list keeps the identifier the document gave it, although
// assigning a list style otherwise makes a new list.
void KeepIdentity(TFontInfos&, const TFontInfos&) {}
void KeepIdentity(TParaInfos&, const TParaInfos&) {}
// Bounded by both counts, so a size difference cannot index past either collection; a style whose
// incoming entry has no id keeps the id that Assign gave it.
void KeepIdentity(TRVListInfos& Target, const TRVListInfos& Incoming) {
    for (int i = 0; i < Incoming.Count() && i < Target.Count(); ++i)
        if (Incoming[i].HasListId()) Target[i].SetListId(Incoming[i].ListId());
}

void Merge(TFontInfos& Sheet, const TFontInfos& Incoming, const TRVStyleRecordReadParams& Params,
           TRVIntegerList& Mapping) {
    MergeCollection(Sheet, Incoming, Params.Mode, Mapping);
}
void Merge(TParaInfos& Sheet, const TParaInfos& Incoming, const TRVStyleRecordReadParams& Params,
           TRVIntegerList& Mapping) {
    // Paragraph styles also get the text mapping so their DefStyleNo follows the text styles,
    // which makes the text record's merge a precondition for a correct paragraph merge.
    MergeCollection(Sheet, Incoming, Params.Mode, Mapping, Params.TextMapping);
}
void Merge(TRVListInfos& Sheet, const TRVListInfos& Incoming, const TRVStyleRecordReadParams& Params,
           TRVIntegerList& Mapping) {
    MergeCollection(Sheet, Incoming, Params.Mode, Mapping);
}

template <class TColl>
TRVStyleRecordReadResult ReadRecord(TStream& Stream, TRVStyle& Style, TColl& Target,
                                    const TRVStyleRecordReadParams& Params) {
    TRVStyleRecordReadResult result;
    // Nothing is consumed from the stream and the result stays rvsrNoEffect.
    if (Params.Mode == rvf_sIgnore) return result;  // not parsed at all
    // Owned by the same style so the parsed items belong to the sheet they may be copied into.
    TColl incoming(&Style);
    PrepareIncoming(incoming, Params);
    try {
        uint8_t marker = 0;
        // A short read at the end of the stream and any byte other than the collection marker both
        // mean the payload is not a collection.
        if (Stream.Read(&marker, 1) != 1 || marker != cstCollection) {
            result.Result = rvsrInvalid;
            return result;
        }
        // Steps back over the marker, because ReadCollection expects to read it itself.
        Stream.Seek(-1, TSeekOrigin::soCurrent);
        bool error = false;
        ReadStyles(Stream, incoming, error);
        if (error) result.Warnings |= rvrwStyleReadError;
    } catch (const Exception&) {
        result.Result = rvsrInvalid;
        return result;
    }
    // An empty record changes nothing in either mode, but any read warning is still returned.
    if (incoming.Count() == 0) return result;
    if (Params.Inserting) {
        // A style reference that points past the record's styles makes the merge fail, and the read with it.
        try {
            Merge(Target, incoming, Params, result.Mapping);
        } catch (const Exception&) {
            result.Result = rvsrInvalid;
            return result;
        }
        result.Result = rvsrMerged;
        return result;
    }
    // Assign first and then KeepIdentity, because assigning gives the lists new identifiers that
    // KeepIdentity then overwrites with the record's.
    Target.Assign(incoming);
    KeepIdentity(Target, incoming);
    result.Result = rvsrReplaced;
    return result;
}

}  // namespace

void WriteStyleCollection(TStream& Stream, const TFontInfos& Styles) { WriteStyles(Stream, Styles); }
void WriteStyleCollection(TStream& Stream, const TParaInfos& Styles) { WriteStyles(Stream, Styles); }
void WriteStyleCollection(TStream& Stream, const TRVListInfos& Styles) { WriteStyles(Stream, Styles); }

void ReadStyleCollection(TStream& Stream, TFontInfos& Styles, bool& StyleReadError) {
    ReadStyles(Stream, Styles, StyleReadError);
}
void ReadStyleCollection(TStream& Stream, TParaInfos& Styles, bool& StyleReadError) {
    ReadStyles(Stream, Styles, StyleReadError);
}
void ReadStyleCollection(TStream& Stream, TRVListInfos& Styles, bool& StyleReadError) {
    ReadStyles(Stream, Styles, StyleReadError);
}

// A Kind outside the three cases writes nothing.
void WriteStyleRecord(TStream& Stream, const TRVStyle& Style, TRVStyleRecordKind Kind) {
    switch (Kind) {
        case rvsrkTextStyles:
            WriteStyles(Stream, Style.TextStyles());
            return;
        case rvsrkParaStyles:
            WriteStyles(Stream, Style.ParaStyles());
            return;
        case rvsrkListStyles:
            WriteStyles(Stream, Style.ListStyles());
            return;
    }
}

TRVStyleRecordReadResult ReadStyleRecord(TStream& Stream, TRVStyle& Style, TRVStyleRecordKind Kind,
                                         const TRVStyleRecordReadParams& Params) {
    switch (Kind) {
        case rvsrkTextStyles:
            return ReadRecord(Stream, Style, Style.TextStyles(), Params);
        case rvsrkParaStyles:
            return ReadRecord(Stream, Style, Style.ParaStyles(), Params);
        case rvsrkListStyles:
            return ReadRecord(Stream, Style, Style.ListStyles(), Params);
    }
    // A Kind outside the three cases reads nothing and answers rvsrNoEffect.
    return {};
}

}  // namespace kvd
