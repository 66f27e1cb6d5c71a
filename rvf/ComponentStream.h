#pragma once
// Component streams: objects written from and read into their property tables (platform/Properties.h)
// with the value encoding of platform/Filer.h. A control item of a document stores its control as a
// component stream ("TPF0", class name, object name, properties, children); the style sheet stores its
// collections as bare collection values.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"
#include "platform/Filer.h"
#include "platform/Properties.h"

namespace kvd {

// A set of component names, compared ignoring ASCII case.
class TComponentNameSet {
public:
    void Add(std::string_view Name);
    void Remove(std::string_view Name);
    bool Contains(std::string_view Name) const;
    void Clear() { FNames.clear(); }

private:
    std::vector<std::string> FNames;
};

// The names of the application's top-level components (its forms). The program start adds them; a
// component read from a stream is renamed (`%s_%d`) only when its stored name is one of these.
TComponentNameSet& TopLevelComponentNames();

// Name, then name_1, name_2 ... : the first that Taken does not contain. An empty name stays empty.
std::string UniqueComponentName(const std::string& Name, const TComponentNameSet& Taken);

struct TComponentReadOptions {
    // The names a root object's name must not take; nullptr: TopLevelComponentNames().
    const TComponentNameSet* TopLevelNames = nullptr;
    // Handler for property errors (see TReader::OnError); empty: the first error aborts the read.
    std::function<bool(const Exception&)> OnError;
};

// Writes the published properties (in table order, under the write rules) and then the defined properties
// of Obj, each name prefixed with Prefix (e.g. "Font.").
void WriteProperties(TWriter& Writer, const TPersistent& Obj, const std::string& Prefix = "");
// The collection value: cstCollection, per item cstList + properties + cstEnd, cstEnd.
void WriteCollection(TWriter& Writer, TCollectionRef& Collection);
// An object: class name, name, properties, cstEnd, owned components, cstEnd.
void WriteObject(TWriter& Writer, const TComponent& Component);
// The signature and Component as the root object.
void WriteComponent(TStream& Stream, const TComponent& Component);

// Reads one property (name and value) into Obj, following dotted paths. Property errors go to
// Reader.OnError; when it handles them, the value is skipped.
void ReadProperty(TReader& Reader, TPersistent& Obj);
// Reads properties until cstEnd (consumed).
void ReadProperties(TReader& Reader, TPersistent& Obj);
// Clears Collection and refills it from a collection value.
void ReadCollection(TReader& Reader, TCollectionRef& Collection);
// Reads a stream written by WriteComponent into Instance.
void ReadComponent(TStream& Stream, TComponent& Instance, const TComponentReadOptions& Options = {});
// Creates the root object from its (registered) class name; raises "Class %s not found".
std::unique_ptr<TComponent> ReadComponent(TStream& Stream, const TComponentReadOptions& Options = {});

}  // namespace kvd
