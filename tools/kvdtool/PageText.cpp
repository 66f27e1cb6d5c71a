// Placeholders of header and footer texts.
#include "tools/kvdtool/PageText.h"

namespace kvdtool {

std::string ExpandPageText(std::string_view Template, std::string_view Page, std::string_view Pages,
                           std::string_view File) {
    struct TPlaceholder {
        std::string_view Name, Value;
    };
    // Example: "Page {page} of {pages}" with Page "3" and Pages "10" gives "Page 3 of 10".
    const TPlaceholder placeholders[] = {{"{pages}", Pages}, {"{page}", Page}, {"{file}", File}};
    std::string out;
    size_t i = 0;
    while (i < Template.size()) {
        const TPlaceholder* hit = nullptr;
        if (Template[i] == '{')
            for (const TPlaceholder& p : placeholders)
                if (Template.substr(i, p.Name.size()) == p.Name) {
                    hit = &p;
                    break;
                }
        if (hit) {
            // The inserted value is not scanned again, so a file name containing "{page}" stays
            // literal.
            out += hit->Value;
            i += hit->Name.size();
        } else {
            // A '{' that starts no known placeholder is copied like any other character.
            out += Template[i++];
        }
    }
    return out;
}

}  // namespace kvdtool
