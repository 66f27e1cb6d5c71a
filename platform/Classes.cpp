/*
 * Implements the default Assign, ASCII-only case helpers and the class registry. The registry is
 * one process-wide map from class names to factories, ordered without regard to ASCII case, so
 * lookups, creation and registration all treat names that differ only in letter case as the same
 * class.
 */
#include "platform/Classes.h"

#include <algorithm>

namespace kvd {

namespace {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// The base version always throws, so a class that supports copying must override Assign; the
// message names the source class first, then the target.
void TPersistent::Assign(const TPersistent& Source) {
    throw EConvertError(Format("Cannot assign a %s to a %s", Source.ClassName().c_str(), ClassName().c_str()));
}

// Only the letters a-z and A-Z are folded; any other byte, including each byte of a UTF-8 letter,
// must match exactly.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), AsciiUpper);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), AsciiLower);
    return r;
}

// Gives the registry map its ordering, so "TFont" and "tfont" are one key and IsRegistered, Create
// and RegisteredName find either spelling.
bool TClassRegistry::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

TClassRegistry& TClassRegistry::Instance() {
    static TClassRegistry registry;
    return registry;
}

// Registering a name again under another letter case replaces the factory, and the map keeps its
// first key; RegisteredName then returns the newer spelling, which is stored in Entry.
void TClassRegistry::RegisterClass(const std::string& Name, TFactory Factory) {
    FClasses[Name] = Entry{Name, std::move(Factory)};
}

void TClassRegistry::UnregisterClass(const std::string& Name) { FClasses.erase(Name); }

bool TClassRegistry::IsRegistered(std::string_view Name) const { return FClasses.count(std::string(Name)) != 0; }

std::string TClassRegistry::RegisteredName(std::string_view Name) const {
    auto it = FClasses.find(std::string(Name));
    return it == FClasses.end() ? std::string() : it->second.Name;
}

// Each call runs the factory again, so every call returns a new object that the caller owns.
std::unique_ptr<TPersistent> TClassRegistry::Create(std::string_view Name) const {
    auto it = FClasses.find(std::string(Name));
    if (it == FClasses.end()) return nullptr;
    return it->second.Factory();
}

std::unique_ptr<TPersistent> TClassRegistry::CreateOrFail(std::string_view Name) const {
    auto obj = Create(Name);
    if (!obj) throw EClassNotFound(Format("Class %s not found", std::string(Name).c_str()));
    return obj;
}

}  // namespace kvd
