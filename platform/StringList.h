#pragma once
// An ordered list of byte strings with name=value access (names compared ignoring ASCII case).
#include <string>
#include <string_view>
#include <vector>

namespace kvd {

class TStringList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& operator[](int i) const { return FItems.at(static_cast<size_t>(i)); }
    std::string& operator[](int i) { return FItems.at(static_cast<size_t>(i)); }
    const std::vector<std::string>& Items() const { return FItems; }

    int Add(std::string s) {
        FItems.push_back(std::move(s));
        return Count() - 1;
    }
    void Insert(int Index, std::string s) { FItems.insert(FItems.begin() + Index, std::move(s)); }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }
    int IndexOf(std::string_view s) const;  // ignoring ASCII case

    // name=value entries.
    int IndexOfName(std::string_view Name) const;
    std::string Names(int Index) const;
    std::string ValueFromIndex(int Index) const;
    std::string Values(std::string_view Name) const;
    // An empty value deletes the entry, as for the platform's string lists.
    void SetValue(std::string_view Name, std::string_view Value);

    // Lines joined by CR LF with a trailing CR LF; setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view Text);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    bool Updating() const { return FUpdateCount > 0; }

    bool operator==(const TStringList& o) const { return FItems == o.FItems; }

private:
    std::vector<std::string> FItems;
    int FUpdateCount = 0;
};

}  // namespace kvd
