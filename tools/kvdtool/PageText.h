#pragma once
// The text of a printed header or footer given on kvdtool's command line: placeholders for the page
// number, the page count and the input's file name, filled in per page.
#include <string>
#include <string_view>

namespace kvdtool {

// Replaces every "{page}", "{pages}" and "{file}" of Template with Page, Pages and File. Any other text,
// braces included, is kept as written.
std::string ExpandPageText(std::string_view Template, std::string_view Page, std::string_view Pages,
                           std::string_view File);

}  // namespace kvdtool
