// A 1,000-row table printed to PDF by kvdtool render and read back: its heading row starts every page and
// every row is printed once, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "model/CRVData.h"
#include "model/RVStyle.h"
#include "model/RVTable.h"
#include "rvf/MainWindowSettings.h"

using namespace kvd;

namespace {

// Returns the command's standard output, or an empty string when the pipe cannot be opened. The
// exit status is not checked, so a failing tool shows up as text that is missing.
std::string Capture(const std::string& Cmd) {
    FILE* p = popen((Cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    std::array<char, 4096> buf;
    size_t n;
    std::string out;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

}  // namespace

TEST(TableRender, ThousandRowsPrintWithTheirHeadingOnEveryPage) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvd_table_render_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string doc = (dir / "rows.kvd").string(), pdf = (dir / "rows.pdf").string();
    {
        TRVStyle style;
        TRVDataHostSettings host;
        ApplyMainWindowDocumentSettings(host, style, nullptr);
        TCustomRVData data;
        // The data gets its host before the table is made, because the table is created with &data
        // as its owner.
        data.SetHost(&host);
        // 1001 rows: row 0 holds "Heading" and "Value", rows 1 to 1000 hold "Row r" and "v".
        // HeadingRowCount 1 marks row 0 as the heading row.
        auto t = std::make_unique<TRVTableItemInfo>(1001, 2, &data);
        t->HeadingRowCount = 1;
        for (int r = 0; r <= 1000; ++r)
            for (int c = 0; c < 2; ++c) {
                // Each cell is emptied first so the appended text is its only content.
                t->Cells(r, c)->Clear();
                t->Cells(r, c)->AppendText(
                    r == 0 ? (c == 0 ? "Heading" : "Value") : (c == 0 ? "Row" + std::to_string(r) : "v"), 0,
                    0, TRVTag());
            }
        data.AppendItem("", std::move(t));
        ASSERT_TRUE(data.SaveRVFToFile(doc, false, nullptr, nullptr, clNone));
    }
    ASSERT_EQ(
        std::system((std::string(KVDTOOL_PATH) + " render " + doc + " " + pdf + " >/dev/null 2>&1").c_str()),
        0);
    std::smatch m;
    const std::string info = Capture("pdfinfo " + pdf);
    ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")));
    const int pages = std::stoi(m[1]);
    ASSERT_GT(pages, 10);
    int next = 1;
    for (int p = 1; p <= pages; ++p) {
        const std::string text =
            Capture("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + pdf + " -");
        const size_t heading = text.find("Heading");
        ASSERT_NE(heading, std::string::npos) << "page " << p;
        // The heading must appear exactly once per page, and each row number must come after it in
        // the page's text.
        EXPECT_EQ(text.find("Heading", heading + 1), std::string::npos) << "page " << p;
        const std::regex row("Row(\\d+)");
        int onPage = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator();
             ++it) {
            EXPECT_LT(heading, static_cast<size_t>(it->position())) << "page " << p;
            // Row numbers must run on from page to page with no gap or repeat. After the last page
            // next must be 1001, one past row 1000.
            EXPECT_EQ(std::stoi((*it)[1]), next) << "page " << p;
            ++next;
            ++onPage;
        }
        EXPECT_GT(onPage, 0) << "page " << p;
    }
    EXPECT_EQ(next, 1001);
    std::filesystem::remove_all(dir);
}
