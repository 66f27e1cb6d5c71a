#pragma once
// Root classes and the class registry: documents name classes (graphics, controls, items) by name,
// and the registry makes objects of them. Lookups ignore ASCII case, like the names in stored files.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"

namespace kvd {

class TPropertyTable;
class TFiler;

class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const = 0;
};

class TPersistent : public TObject {
public:
    // Copies the state of Source; raises EConvertError when the classes cannot be assigned.
    virtual void Assign(const TPersistent& Source);
    // The published properties that the component stream writes and reads (platform/Properties.h);
    // nullptr for a class that is not streamed.
    virtual const TPropertyTable* PropertyTable() const { return nullptr; }
    // Custom data written after the published properties ("Strings", "Data" ...), see platform/Filer.h.
    virtual void DefineProperties(TFiler& Filer) {}
};

bool SameText(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Maps class names to factories. One registry serves every family of classes; the caller checks the
// kind of object it gets (dynamic_cast), as a stored file may name a class of the wrong family.
class TClassRegistry {
public:
    using TFactory = std::function<std::unique_ptr<TPersistent>()>;

    static TClassRegistry& Instance();

    void RegisterClass(const std::string& Name, TFactory Factory);
    void UnregisterClass(const std::string& Name);
    bool IsRegistered(std::string_view Name) const;
    // The name as registered (its own letter case), or "" when unknown.
    std::string RegisteredName(std::string_view Name) const;
    // nullptr when the class is not registered.
    std::unique_ptr<TPersistent> Create(std::string_view Name) const;
    // Raises EClassNotFound "Class %s not found" when the class is not registered.
    std::unique_ptr<TPersistent> CreateOrFail(std::string_view Name) const;

private:
    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Entry {
        std::string Name;
        TFactory Factory;
    };
    std::map<std::string, Entry, CaseInsensitiveLess> FClasses;
};

template <class T>
void RegisterClass(const std::string& Name) {
    TClassRegistry::Instance().RegisterClass(Name, [] { return std::unique_ptr<TPersistent>(new T()); });
}

}  // namespace kvd
