// Fuzz target: the component reader (controls created by class name, properties applied, written back),
// the collection reader with a handler that takes every property error, the value skipper and the text
// view. Any input may fail with an Exception; none may crash, leak, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Font.h"
#include "platform/StdCtrls.h"
#include "rvf/ComponentStream.h"
#include "rvf/ComponentText.h"

using namespace kvd;

namespace {
class TFonts {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TFont& operator[](int i) { return *FItems[static_cast<size_t>(i)]; }
    void Clear() { FItems.clear(); }
    TFont& Add() { return *FItems.emplace_back(std::make_unique<TFont>()); }

private:
    std::vector<std::unique_ptr<TFont>> FItems;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool registered = (RegisterDocumentControlClasses(), true);
    (void)registered;

    try {
        TReadOnlyMemoryStream in(Data, Size);
        TComponentNameSet names;
        names.Add("Form1");
        TComponentReadOptions options;
        options.TopLevelNames = &names;
        std::unique_ptr<TComponent> c = ReadComponent(in, options);
        TMemoryStream out;
        WriteComponent(out, *c);
        out.SetPosition(0);
        ComponentStreamToText(out);
    } catch (const Exception&) {
    }

    try {
        TReadOnlyMemoryStream in(Data, Size);
        TReader r(in);
        r.OnError = [](const Exception&) { return true; };
        TFonts fonts;
        TCollectionRefOf<TFonts> ref(fonts);
        ReadCollection(r, ref);
        TMemoryStream out;
        TWriter w(out);
        WriteCollection(w, ref);
    } catch (const Exception&) {
    }

    try {
        TReadOnlyMemoryStream in(Data, Size);
        TReader r(in);
        while (in.Position() < in.Size()) r.SkipValue();
    } catch (const Exception&) {
    }

    try {
        TReadOnlyMemoryStream in(Data, Size);
        ComponentStreamToText(in);
    } catch (const Exception&) {
    }
    return 0;
}
