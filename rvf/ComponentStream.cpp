/*
 * Streams components and their properties to and from a typed binary value stream. Writing emits
 * each component's class, name and properties, then its owned components recursively. Properties
 * come in three groups: the property-table entries, then property-bag values, then the custom
 * properties offered through DefineProperties, each as a name followed by a value. Reading
 * resolves each name as a dotted path through nested objects, falls back to DefineProperties, and
 * lets the reader's OnError skip a value that fails. ReadRoot creates or fills the root, builds
 * children from registered class names up to a depth limit, renames the root away from the taken
 * top-level names, and calls Loaded on every component only after the whole tree is read.
 */
#include "rvf/ComponentStream.h"

#include "platform/Classes.h"

namespace kvd {

namespace {

// Child objects nest no deeper than this in a stream we accept.
constexpr int MaxChildDepth = 16;

// Writes each custom property as the prefixed name and its value; binary data is collected in a
// memory stream and written as one binary value.
class TWriteFiler : public TFiler {
public:
    TWriteFiler(TWriter& Writer, const std::string& Prefix) : FWriter(Writer), FPrefix(Prefix) {}
    void DefineProperty(const std::string& Name, const std::function<void(TReader&)>&,
                        const std::function<void(TWriter&)>& WriteData, bool HasData) override {
        // A property without data or without a writer is left out completely, name included.
        if (!HasData || !WriteData) return;
        FWriter.WriteStr(FPrefix + Name);
        WriteData(FWriter);
    }
    void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>&,
                              const std::function<void(TStream&)>& WriteData, bool HasData) override {
        if (!HasData || !WriteData) return;
        FWriter.WriteStr(FPrefix + Name);
        TMemoryStream data;
        WriteData(data);
        FWriter.WriteBinary(data.ToString());
    }

private:
    TWriter& FWriter;
    // Held by reference, so the prefix string must outlive the filer; WriteProperties keeps it
    // alive for the filer's whole use.
    const std::string& FPrefix;
};

// Offers one property name to DefineProperties; Found tells whether the object took it.
class TReadFiler : public TFiler {
public:
    TReadFiler(TReader& Reader, const std::string& Name) : FReader(Reader), FName(Name) {}
    bool Found = false;
    void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                        const std::function<void(TWriter&)>&, bool) override {
        // Names match case-insensitively, and only the first matching definition reads; later ones
        // with the same name are ignored.
        if (Found || !SameText(Name, FName) || !ReadData) return;
        Found = true;
        ReadData(FReader);
    }
    void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                              const std::function<void(TStream&)>&, bool) override {
        if (Found || !SameText(Name, FName) || !ReadData) return;
        Found = true;
        // The whole binary value is read first, then handed over as a read-only stream over bytes,
        // which lives until ReadData returns.
        std::string bytes = FReader.ReadBinary();
        TReadOnlyMemoryStream data(bytes.data(), bytes.size());
        ReadData(data);
    }

private:
    TReader& FReader;
    const std::string& FName;
};

// Writes a name followed by its value, or nothing. Values equal to a default are omitted, so
// reading leaves the object's default in place.
void WriteProperty(TWriter& w, const TPersistent& obj, const TPropInfo& p, const std::string& prefix) {
    if (!p.IsStored(obj)) return;
    const std::string name = prefix + p.Name;
    switch (p.Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkInt64:
        case TPropKind::pkChar:
        case TPropKind::pkEnumeration:
        case TPropKind::pkBoolean:
        case TPropKind::pkSet: {
            int64_t v = p.GetOrd(obj);
            // Int64 compares with the default, or 0 when none is given; the other ordinals are
            // skipped only when a default exists. For example, an Integer of 0 with no default is
            // written, while an Int64 of 0 with no default is not.
            if (p.Kind == TPropKind::pkInt64 ? v == p.Default.value_or(0) : (p.Default && v == *p.Default))
                return;
            // The range check happens before the name is written, so an enumeration value without
            // a name leaves no trace.
            if (p.Kind == TPropKind::pkEnumeration &&
                (!p.Names || v < 0 || v >= static_cast<int64_t>(p.Names->size())))
                return;  // no name to write it with
            w.WriteStr(name);
            switch (p.Kind) {
                case TPropKind::pkInteger: {
                    std::optional<std::string> ident;
                    // Identifiers are looked up only for values that fit in 32 bits; a value
                    // without an identifier is written as a number.
                    if (p.Idents && v >= INT32_MIN && v <= INT32_MAX)
                        ident = p.Idents->ToIdent(static_cast<int32_t>(v));
                    if (ident)
                        w.WriteIdent(*ident);
                    else
                        w.WriteInteger(v);
                    break;
                }
                case TPropKind::pkInt64:
                    w.WriteInteger(v);
                    break;
                case TPropKind::pkChar:
                    // A character is written as a one-byte string; the reader accepts exactly one
                    // byte.
                    w.WriteAnsiString(std::string(1, static_cast<char>(v)));
                    break;
                case TPropKind::pkEnumeration:
                    w.WriteIdent((*p.Names)[static_cast<size_t>(v)]);
                    break;
                case TPropKind::pkBoolean:
                    w.WriteBoolean(v != 0);
                    break;
                case TPropKind::pkSet:
                    // The set is written as a 32-bit mask, using the enumeration names when there
                    // are any.
                    w.WriteSetMask(static_cast<uint32_t>(v), p.Names ? *p.Names : TEnumNames{});
                    break;
                default:
                    break;
            }
            return;
        }
        case TPropKind::pkFloat: {
            double v = p.GetFloat(obj);
            // Zero is never written for a float, whatever its default.
            if (v == 0) return;
            w.WriteStr(name);
            w.WriteFloat(v);
            return;
        }
        case TPropKind::pkString:
        case TPropKind::pkWideString: {
            std::u16string v = p.GetStr(obj);
            // Empty strings are omitted.
            if (v.empty()) return;
            w.WriteStr(name);
            w.WriteString(v);
            return;
        }
        case TPropKind::pkReference: {
            std::u16string v = p.GetStr(obj);
            if (v.empty()) return;
            w.WriteStr(name);
            // A reference is written as a UTF-8 identifier, the component's name.
            w.WriteIdent(Utf16ToUtf8(v));
            return;
        }
        case TPropKind::pkVariant: {
            TVariant v = p.GetVar(obj);
            if (v.Empty()) return;
            w.WriteStr(name);
            w.WriteVariant(v);
            return;
        }
        case TPropKind::pkRaw: {
            std::string v = p.GetRaw(obj);
            if (v.empty()) return;
            w.WriteStr(name);
            w.WriteRaw(v);
            return;
        }
        case TPropKind::pkObject: {
            TPersistent* nested = p.GetObject(const_cast<TPersistent&>(obj));
            // A nested object gets no value of its own: its properties follow as dotted names,
            // such as Font.Size, which ApplyProperty walks on reading.
            if (nested) WriteProperties(w, *nested, name + ".");
            return;
        }
        case TPropKind::pkCollection: {
            // Only an existing collection is written, as its name and a collection value.
            auto c = p.GetCollection(const_cast<TPersistent&>(obj));
            if (!c) return;
            w.WriteStr(name);
            WriteCollection(w, *c);
            return;
        }
    }
}

// Reads one value in the format WriteProperty used for the kind, calling TReader::InvalidValue on
// a mismatch.
void ReadPropertyValue(TReader& r, TPersistent& obj, const TPropInfo& p) {
    switch (p.Kind) {
        case TPropKind::pkInteger: {
            // An integer arrives either as an identifier mapped through Idents or as a plain
            // number.
            if (r.NextValue() == cstIdent) {
                std::string ident = r.ReadIdent();
                std::optional<int32_t> v;
                if (p.Idents) v = p.Idents->FromIdent(ident);
                if (!v) TReader::InvalidValue();
                p.SetOrd(obj, *v);
            } else {
                p.SetOrd(obj, r.ReadInteger());
            }
            return;
        }
        case TPropKind::pkInt64:
            p.SetOrd(obj, r.ReadInt64());
            return;
        case TPropKind::pkChar: {
            std::string s = r.ReadAnsiString();
            if (s.size() != 1) TReader::InvalidValue();
            // The uint8_t cast keeps bytes above 127 as 128 to 255 instead of negative values.
            p.SetOrd(obj, static_cast<uint8_t>(s[0]));
            return;
        }
        case TPropKind::pkEnumeration: {
            if (r.NextValue() != cstIdent) TReader::InvalidValue();
            // Without a names table the lookup gives -1, which is rejected.
            int v = p.Names ? FindEnumName(*p.Names, r.ReadIdent()) : -1;
            if (v < 0) TReader::InvalidValue();
            p.SetOrd(obj, v);
            return;
        }
        case TPropKind::pkBoolean: {
            // Accepts True or False identifiers in any case, or a boolean value.
            if (r.NextValue() == cstIdent) {
                std::string ident = r.ReadIdent();
                if (SameText(ident, "True"))
                    p.SetOrd(obj, 1);
                else if (SameText(ident, "False"))
                    p.SetOrd(obj, 0);
                else
                    TReader::InvalidValue();
            } else {
                p.SetOrd(obj, r.ReadBoolean() ? 1 : 0);
            }
            return;
        }
        case TPropKind::pkSet:
            p.SetOrd(obj, r.ReadSetMask(p.Names ? *p.Names : TEnumNames{}));
            return;
        case TPropKind::pkFloat:
            p.SetFloat(obj, r.ReadFloat());
            return;
        case TPropKind::pkString:
        case TPropKind::pkWideString:
            p.SetStr(obj, r.ReadString());
            return;
        case TPropKind::pkReference: {
            TValueType t = r.NextValue();
            if (t != cstIdent && t != cstNil) TReader::InvalidValue();
            // ReadIdent consumes the nil as well, but its result is dropped, so nil clears the
            // reference.
            std::string ident = r.ReadIdent();
            p.SetStr(obj, t == cstNil ? std::u16string() : Utf8ToUtf16(ident));
            return;
        }
        case TPropKind::pkVariant:
            p.SetVar(obj, r.ReadVariant());
            return;
        case TPropKind::pkRaw:
            p.SetRaw(obj, r.ReadRawValue());
            return;
        case TPropKind::pkObject:
            // The object property itself accepts only nil, which is consumed here; its contents
            // arrive as dotted names.
            if (r.NextValue() != cstNil) TReader::InvalidValue();
            r.ReadValue();
            return;
        case TPropKind::pkCollection: {
            if (r.NextValue() != cstCollection) TReader::InvalidValue();
            auto c = p.GetCollection(obj);
            // The collection must already exist on the object; ReadCollection clears it and
            // refills it.
            if (!c) TReader::InvalidValue();
            ReadCollection(r, *c);
            return;
        }
    }
}

// Walks a dotted path. For "Font.Style", the step "Font" must be an object property, cur becomes
// that object, and "Style" is then read from its table.
void ApplyProperty(TReader& r, TPersistent& obj, const std::string& path) {
    TPersistent* cur = &obj;
    size_t start = 0;
    for (;;) {
        // Checked at every step, so a property bag stores the whole remaining path, dots included,
        // as one key with the raw value.
        if (auto* bag = dynamic_cast<TPropertyBag*>(cur)) {
            bag->Set(path.substr(start), r.ReadRawValue());
            return;
        }
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) break;
        const std::string step = path.substr(start, dot - start);
        const TPropertyTable* table = cur->PropertyTable();
        const TPropInfo* p = table ? table->Find(step) : nullptr;
        // A step that names nothing is an unknown property; one that names a non-object breaks the path.
        if (!p) throw EReadError(Format("Property %s does not exist", step.c_str()));
        TPersistent* next = p->Kind == TPropKind::pkObject ? p->GetObject(*cur) : nullptr;
        if (!next) throw EReadError("Invalid property path");
        cur = next;
        start = dot + 1;
    }
    const std::string name = path.substr(start);
    const TPropertyTable* table = cur->PropertyTable();
    // The property table is tried first; DefineProperties is offered only the name the table
    // lacks.
    if (const TPropInfo* p = table ? table->Find(name) : nullptr) {
        ReadPropertyValue(r, *cur, *p);
        return;
    }
    TReadFiler filer(r, name);
    cur->DefineProperties(filer);
    // The EReadError goes to ReadProperty, where OnError may choose to skip it.
    if (!filer.Found) throw EReadError(Format("Property %s does not exist", name.c_str()));
}

void ReadPrefix(TReader& r) {
    uint8_t b = static_cast<uint8_t>(r.NextValue());
    // Only a value byte with its high four bits set is a prefix and is consumed; any other byte is
    // left for ReadStr.
    if ((b & 0xF0) != 0xF0) return;
    r.ReadValue();
    // Flag bit 2 means a child position integer follows; it is read and discarded.
    if (b & 2) r.ReadInteger();  // the child position
}

void ReadObjectBody(TReader& r, TComponent& comp, bool root, const TComponentNameSet& topLevel,
                    std::vector<TComponent*>& read, int depth) {
    // The root is depth 0, so children at depth 16 are still read and depth 17 fails.
    if (depth > MaxChildDepth) throw EReadError("Invalid stream format");
    std::string name = r.ReadStr();
    // Only the root is renamed: with Form1 taken it becomes Form1_1. Child names are kept as read.
    comp.SetName(root ? UniqueComponentName(name, topLevel) : name);
    // Components are recorded parent before children, the order Loaded is called in.
    read.push_back(&comp);
    // Properties come before children, matching WriteObject's order.
    ReadProperties(r, comp);
    while (!r.EndOfList()) {
        ReadPrefix(r);
        std::string className = r.ReadStr();
        std::unique_ptr<TPersistent> obj = TClassRegistry::Instance().CreateOrFail(className);
        auto* child = dynamic_cast<TComponent*>(obj.get());
        // A registered class that is not a component is rejected; obj still owns it and frees it
        // on the throw.
        if (!child) throw EClassNotFound(Format("Class %s not found", className.c_str()));
        // Ownership passes from obj to InsertComponent.
        obj.release();
        TComponent& added = comp.InsertComponent(std::unique_ptr<TComponent>(child));
        // A control is parented to its owner only when the owner is a windowed control.
        if (auto* control = dynamic_cast<TControl*>(&added))
            if (auto* parent = dynamic_cast<TWinControl*>(&comp)) control->SetParent(parent);
        ReadObjectBody(r, added, false, topLevel, read, depth + 1);
    }
    // Consumes the end of the child list that WriteObject writes after the children.
    r.ReadListEnd();
}

void ReadRoot(TStream& stream, TComponent* instance, std::unique_ptr<TComponent>* created,
              const TComponentReadOptions& options) {
    TReader r(stream);
    // The error handler goes into the reader, where ReadProperty consults it for each property.
    r.OnError = options.OnError;
    r.ReadSignature();
    ReadPrefix(r);
    std::string className = r.ReadStr();
    // Without an instance the stream's class name picks the registered class, and created takes
    // ownership.
    if (!instance) {
        std::unique_ptr<TPersistent> obj = TClassRegistry::Instance().CreateOrFail(className);
        auto* comp = dynamic_cast<TComponent*>(obj.get());
        if (!comp) throw EClassNotFound(Format("Class %s not found", className.c_str()));
        obj.release();
        created->reset(comp);
        instance = comp;
    }
    std::vector<TComponent*> read;
    // Loaded runs only after the whole tree is read, so each component sees its final settings and
    // those of its children.
    ReadObjectBody(r, *instance, true,
                   options.TopLevelNames ? *options.TopLevelNames : TopLevelComponentNames(), read, 0);
    // References between components are kept by name, so there is nothing to fix up here.
    for (TComponent* c : read) c->Loaded();
}

}  // namespace

void TComponentNameSet::Add(std::string_view Name) {
    // Names stay unique regardless of letter case.
    if (!Contains(Name)) FNames.emplace_back(Name);
}

void TComponentNameSet::Remove(std::string_view Name) {
    // Removes every entry matching regardless of case.
    std::erase_if(FNames, [&](const std::string& n) { return SameText(n, Name); });
}

bool TComponentNameSet::Contains(std::string_view Name) const {
    for (const std::string& n : FNames)
        if (SameText(n, Name)) return true;
    return false;
}

TComponentNameSet& TopLevelComponentNames() {
    // A function-local static: one set shared by the whole program, created on the first call.
    static TComponentNameSet names;
    return names;
}

std::string UniqueComponentName(const std::string& Name, const TComponentNameSet& Taken) {
    // An empty or free name is returned unchanged; otherwise the first free suffix _1, _2 and so
    // on is appended, and the loop ends because the set is finite.
    if (Name.empty() || !Taken.Contains(Name)) return Name;
    for (int i = 1;; ++i) {
        std::string candidate = Format("%s_%d", Name.c_str(), i);
        if (!Taken.Contains(candidate)) return candidate;
    }
}

// Writes table properties, then bag values, then defined properties; reading resolves each name on
// its own, so the order is not relied on.
void WriteProperties(TWriter& Writer, const TPersistent& Obj, const std::string& Prefix) {
    if (const TPropertyTable* table = Obj.PropertyTable())
        for (const TPropInfo& p : table->Properties()) WriteProperty(Writer, Obj, p, Prefix);
    if (auto* bag = dynamic_cast<const TPropertyBag*>(&Obj))
        for (const auto& [path, raw] : bag->Values) {
            Writer.WriteStr(Prefix + path);
            Writer.WriteRaw(raw);
        }
    TWriteFiler filer(Writer, Prefix);
    // DefineProperties is not const, but this filer only writes.
    const_cast<TPersistent&>(Obj).DefineProperties(filer);
}

void WriteCollection(TWriter& Writer, TCollectionRef& Collection) {
    // A collection value holds one property list per item, then a closing list end.
    Writer.WriteValue(cstCollection);
    for (int i = 0; i < Collection.Count(); ++i) {
        Writer.WriteListBegin();
        WriteProperties(Writer, Collection.Item(i));
        Writer.WriteListEnd();
    }
    Writer.WriteListEnd();
}

void WriteObject(TWriter& Writer, const TComponent& Component) {
    // No prefix byte is written; ReadPrefix leaves the class name in place when it finds none.
    Writer.WriteStr(Component.ClassName());
    Writer.WriteStr(Component.Name());
    WriteProperties(Writer, Component);
    // Ends the property list; the children follow and then a second list end.
    Writer.WriteListEnd();
    for (int i = 0; i < Component.ComponentCount(); ++i) WriteObject(Writer, *Component.Components(i));
    Writer.WriteListEnd();
}

void WriteComponent(TStream& Stream, const TComponent& Component) {
    TWriter w(Stream);
    w.WriteSignature();
    WriteObject(w, Component);
}

void ReadProperty(TReader& Reader, TPersistent& Obj) {
    std::string path = Reader.ReadStr();
    // The position after the name lets a failed value be skipped whole.
    int64_t valueStart = Reader.Stream().Position();
    try {
        ApplyProperty(Reader, Obj, path);
    } catch (const Exception& e) {
        // Without a handler, or when the handler returns false, the error propagates. Exceptions
        // not derived from Exception always propagate.
        if (!Reader.OnError || !Reader.OnError(e)) throw;
        // Rewinds to the value start and skips the entire value, so reading continues at the next
        // property.
        Reader.Stream().SetPosition(valueStart);
        Reader.SkipValue();
    }
}

void ReadProperties(TReader& Reader, TPersistent& Obj) {
    while (!Reader.EndOfList()) ReadProperty(Reader, Obj);
    // Consumes the end marker of the property list.
    Reader.ReadListEnd();
}

void ReadCollection(TReader& Reader, TCollectionRef& Collection) {
    Reader.CheckValue(cstCollection);
    // Items replace the old ones rather than being added to them.
    Collection.Clear();
    for (;;) {
        TValueType t = Reader.NextValue();
        if (t == cstEnd) break;
        // An integer before an item is an order index; it is read and ignored.
        if (t == cstInt8 || t == cstInt16 || t == cstInt32) Reader.ReadInteger();  // an order index
        Reader.ReadListBegin();
        ReadProperties(Reader, Collection.Add());
    }
    // Consumes the collection's end marker.
    Reader.ReadValue();
}

void ReadComponent(TStream& Stream, TComponent& Instance, const TComponentReadOptions& Options) {
    // Fills the given instance; created is not needed because instance is not null.
    ReadRoot(Stream, &Instance, nullptr, Options);
}

std::unique_ptr<TComponent> ReadComponent(TStream& Stream, const TComponentReadOptions& Options) {
    std::unique_ptr<TComponent> created;
    // created receives the root component that ReadRoot makes from the stream's class name.
    ReadRoot(Stream, nullptr, &created, Options);
    return created;
}

}  // namespace kvd
