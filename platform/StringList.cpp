/*
 * Implements TStringList's lookups and its name=value parsing over the item vector, plus
 * conversion to and from CR LF text. Every name lookup scans from the start and compares with
 * SameText the part before the first '=', so the first matching entry wins and Values, SetValue
 * and Names all agree on which entry that is.
 */
#include "platform/StringList.h"

#include "platform/Classes.h"

namespace kvd {

int TStringList::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(FItems[static_cast<size_t>(i)], s)) return i;
    return -1;
}

int TStringList::IndexOfName(std::string_view Name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = FItems[static_cast<size_t>(i)];
        size_t eq = s.find('=');
        // An entry without '=' never matches; an entry "=x" has an empty name, which matches only
        // an empty Name.
        if (eq != std::string::npos && SameText(std::string_view(s).substr(0, eq), Name)) return i;
    }
    return -1;
}

std::string TStringList::Names(int Index) const {
    // operator[] goes through at(), so an Index out of range throws std::out_of_range.
    const std::string& s = (*this)[Index];
    size_t eq = s.find('=');
    return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int Index) const {
    const std::string& s = (*this)[Index];
    size_t eq = s.find('=');
    // Only the first '=' splits: "a=b=c" gives the value "b=c".
    return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

std::string TStringList::Values(std::string_view Name) const {
    int i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view Name, std::string_view Value) {
    int i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    std::string entry = std::string(Name) + "=" + std::string(Value);
    // A new name goes at the end; replacing an existing entry keeps its position.
    if (i < 0)
        Add(std::move(entry));
    else
        FItems[static_cast<size_t>(i)] = std::move(entry);
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& s : FItems) {
        out += s;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view Text) {
    FItems.clear();
    size_t i = 0;
    // Each break ends one line and a trailing break adds no empty line: "a\r\n\r\nb" gives "a",
    // "", "b", while "a\n\rb" also gives three lines because LF then CR are two breaks. An empty
    // Text leaves the list empty.
    while (i < Text.size()) {
        size_t start = i;
        while (i < Text.size() && Text[i] != '\r' && Text[i] != '\n') ++i;
        FItems.emplace_back(Text.substr(start, i - start));
        if (i < Text.size() && Text[i] == '\r') ++i;
        if (i < Text.size() && Text[i] == '\n') ++i;
    }
}

}  // namespace kvd
