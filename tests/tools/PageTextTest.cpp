// Placeholders of kvdtool's header and footer texts.
#include <gtest/gtest.h>

#include "tools/kvdtool/PageText.h"

namespace kvdtool {
namespace {

struct PageTextCase {
    const char* Template;
    const char* Expected;
};
class PageTextExpansion : public ::testing::TestWithParam<PageTextCase> {};

TEST_P(PageTextExpansion, FillsTheThreePlaceholdersAndKeepsEverythingElse) {
    EXPECT_EQ(ExpandPageText(GetParam().Template, "3", "12", "a {page} b.kvd"), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageTextExpansion,
    ::testing::Values(PageTextCase{"Page {page} of {pages}", "Page 3 of 12"},
                      PageTextCase{"{pages}{page}{pages}", "12312"},
                      // The file name is put in as it is, never read for placeholders again.
                      PageTextCase{"{file}", "a {page} b.kvd"},
                      // Other braces, format directives and unfinished placeholders print as written.
                      PageTextCase{"{ {x} {} %s %n {page", "{ {x} {} %s %n {page"},
                      PageTextCase{"{{page}}", "{3}"}, PageTextCase{"{PAGE}", "{PAGE}"}, PageTextCase{"", ""},
                      PageTextCase{"end {", "end {"}));

}  // namespace
}  // namespace kvdtool
