/*
 * Keeps a list of style templates that own their items, with a pointer to the one named "Normal"
 * and parent links stored as identifiers and resolved to pointers. SetName keeps the "Normal"
 * pointer current, and SetParentId resolves a link at once unless the collection is loading.
 * Between BeginLoading and the outermost EndLoading, links are only stored; EndLoading then
 * resolves them all and refuses cycles. Identifiers are drawn lazily, so FindById only sees
 * templates whose Id() was asked for or whose SetId got a positive value.
 */
#include "model/RVStyleTemplates.h"

#include <set>

#include "platform/Exceptions.h"

namespace kvd {

namespace {

const char* const InvalidHere = "This property is not valid here";
const char* const CircularReference = "Circular references are not allowed";
const char* const NormalName = "Normal";

}  // namespace

void RefuseTemplatePartProperty() { throw EZovaVaveError(InvalidHere); }

// ---- template ----

void TRVStyleTemplate::Assign(const TPersistent& Source) {
    // Copying a template onto itself does nothing; any other source type goes to the base Assign.
    if (auto* s = dynamic_cast<const TRVStyleTemplate*>(&Source)) {
        if (s == this) return;
        TextStyle.Assign(s->TextStyle);
        ParaStyle.Assign(s->ParaStyle);
        ValidTextProperties = s->ValidTextProperties;
        ValidParaProperties1 = s->ValidParaProperties1;
        ValidParaProperties2 = s->ValidParaProperties2;
        SetName(s->FName);
        // A source without a drawn identifier leaves this template's identifier as it was.
        if (s->HasId()) SetId(s->FId);
        SetParentId(s->FParentId);
        return;
    }
    TPersistent::Assign(Source);
}

void TRVStyleTemplate::SetName(const std::string& Value) {
    FName = Value;
    if (!FCollection) return;
    // Only an exact "Normal" takes the default; when several carry that name, the last one named
    // wins.
    if (Value == NormalName)
        FCollection->FNormalStyle = this;
    else if (FCollection->FNormalStyle == this)
        FCollection->FNormalStyle = nullptr;
}

int TRVStyleTemplate::Id() const {
    if (FId > 0) return FId;
    // The candidate is drawn again until no template of the collection holds it; outside a
    // collection the first draw is kept, since FId is mutable.
    for (;;) {
        int candidate = RVRandomId();
        if (!FCollection || !FCollection->FindById(candidate)) {
            FId = candidate;
            return FId;
        }
    }
}

// Zero or less is stored as 0, which marks the identifier as not drawn, so the next Id() draws
// one.
void TRVStyleTemplate::SetId(int Value) { FId = Value > 0 ? Value : 0; }

void TRVStyleTemplate::SetParentId(int Value) {
    FParentId = Value;
    // While loading, or outside a collection, the value is only stored; EndLoading resolves it
    // later.
    if (!FCollection || FCollection->Loading()) return;
    if (!ResolveParent()) throw EZovaVaveError(CircularReference);
}

bool TRVStyleTemplate::ResolveParent() {
    FParent = FParentId > 0 && FCollection ? FCollection->FindById(FParentId) : nullptr;
    // The chain of an acyclic collection is shorter than its size; a longer walk means a cycle.
    int steps = FCollection ? FCollection->Count() : 0;
    for (const TRVStyleTemplate* p = FParent; p; p = p->FParent) {
        // The count guard also ends a walk around a cycle among ancestors that never passes
        // through this template.
        if (p == this || steps-- < 0) {
            FParentId = -1;
            FParent = nullptr;
            return false;
        }
    }
    return true;
}

int TRVStyleTemplate::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

// ---- collection ----

void TRVStyleTemplateCollection::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TRVStyleTemplateCollection*>(&Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    if (s == this) return;
    // Loading stays on during the copy, so SetParentId in each copied template only stores its
    // link; EndLoading resolves all of them at the end.
    Clear();
    DefStyleName = s->DefStyleName;
    BeginLoading();
    try {
        for (const auto& t : s->FItems) {
            auto copy = std::make_unique<TRVStyleTemplate>();
            // The collection is set before Assign, so SetName in the copy can register the
            // "Normal" template.
            copy->FCollection = this;
            TRVStyleTemplate& r = *copy;
            FItems.push_back(std::move(copy));
            r.Assign(*t);
        }
    } catch (...) {
        EndLoading();
        throw;
    }
    EndLoading();
}

std::string TRVStyleTemplateCollection::MakeName(int Counter) const {
    // Only "%d" and "%%" mean something in the pattern; it is never used as a printf format.
    std::string r;
    const std::string& p = DefStyleName;
    bool counterDone = false;
    for (size_t i = 0; i < p.size(); ++i) {
        // A '%' at the very end is kept literally. Example: "Item %d (%%) %d" with 4 gives "Item 4
        // (%) %d".
        if (p[i] == '%' && i + 1 < p.size()) {
            if (p[i + 1] == '%') {
                r += '%';
                ++i;
                continue;
            }
            if (p[i + 1] == 'd' && !counterDone) {
                r += std::to_string(Counter);
                counterDone = true;
                ++i;
                continue;
            }
        }
        r += p[i];
    }
    return r;
}

TRVStyleTemplate& TRVStyleTemplateCollection::Add() {
    std::set<std::string> used;
    for (const auto& t : FItems) used.insert(t->FName);
    int counter = 1;
    // Count() + 1 candidates always contain a free one, unless the pattern has no counter at all.
    while (counter <= Count() && used.count(MakeName(counter))) ++counter;
    auto t = std::make_unique<TRVStyleTemplate>();
    t->FCollection = this;
    TRVStyleTemplate& r = *t;
    FItems.push_back(std::move(t));
    r.SetName(MakeName(counter));
    return r;
}

void TRVStyleTemplateCollection::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
    TRVStyleTemplate* t = FItems[static_cast<size_t>(Index)].get();
    for (const auto& other : FItems) {
        // Children are matched both by resolved pointer and by stored identifier, so links still
        // waiting for EndLoading are also cut.
        if (other->FParent == t || (t->HasId() && other->FParentId == t->FId)) {
            other->FParentId = -1;
            other->FParent = nullptr;
        }
    }
    if (FNormalStyle == t) FNormalStyle = nullptr;
    FItems.erase(FItems.begin() + Index);
}

void TRVStyleTemplateCollection::Clear() {
    FNormalStyle = nullptr;
    FItems.clear();
}

int TRVStyleTemplateCollection::IndexOf(const TRVStyleTemplate* Template) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Template) return static_cast<int>(i);
    return -1;
}

TRVStyleTemplate* TRVStyleTemplateCollection::FindById(int Id) const {
    if (Id <= 0) return nullptr;
    for (const auto& t : FItems)
        if (t->FId == Id) return t.get();
    return nullptr;
}

TRVStyleTemplate* TRVStyleTemplateCollection::FindByName(const std::string& Name) const {
    for (const auto& t : FItems)
        if (t->FName == Name) return t.get();
    return nullptr;
}

void TRVStyleTemplateCollection::EndLoading() {
    if (FLoading > 0) --FLoading;
    // Nested BeginLoading calls are counted; only the outermost EndLoading resolves the links.
    if (FLoading > 0) return;
    bool circular = false;
    // Clearing first makes each walk follow only links resolved in this pass; in a cycle A→B→A, B
    // resolves last, finds A's parent is itself and gets reset.
    for (const auto& t : FItems) t->FParent = nullptr;
    for (const auto& t : FItems)
        if (!t->ResolveParent()) circular = true;
    if (circular) throw EZovaVaveError(CircularReference);
}

}  // namespace kvd
