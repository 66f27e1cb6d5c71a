// kvdtool render: printed PDF read back with poppler-utils (page count, text, sheet order), one page as a
// PNG, and failures that leave no output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

// Runs Cmd through the shell with its standard error thrown away. All of standard output goes into
// Out when Out is given. It returns the exit code, or -1 when the pipe cannot be opened or the
// command did not end by exiting. Both -1 and a real failure code therefore fail the callers'
// checks for 0.
int RunCommand(const std::string& Cmd, std::string* Out = nullptr) {
    FILE* p = popen((Cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    std::string out;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // Output is read to the end before pclose waits for the command, so a command that writes a
    // lot is not left blocked on a full pipe.
    const int status = pclose(p);
    if (Out) *Out = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RenderCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time apart. SetUp
        // and TearDown run around each test, so each test gets a fresh directory and everything
        // written into it is removed afterwards.
        Dir = std::filesystem::temp_directory_path() / ("kvd_render_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        // 150 one-line paragraphs "Line 0".."Line 149".
        std::string doc = "-8 1 3\r\n";
        for (int i = 0; i < 150; ++i) doc += "0 1 0 0 0 0\r\nLine " + std::to_string(i) + "\r\n";
        Doc = (Dir / "lines.kvd").string();
        // Binary mode writes the "\r\n" line ends byte for byte on every platform.
        std::ofstream(Doc, std::ios::binary) << doc;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // Args is pasted into a shell command as it stands. Arguments holding spaces, newlines or
    // braces must carry their own quotes, as the header tests do with single quotes.
    int Render(const std::string& Args) { return RunCommand(std::string(KVDTOOL_PATH) + " render " + Args); }
    int Pages(const std::string& Pdf) {
        std::string info;
        // Returns -1 when pdfinfo fails or prints no "Pages:" line, so checks on the count fail
        // instead of reading a wrong number.
        if (RunCommand("pdfinfo " + Pdf, &info) != 0) return -1;
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    }
    std::string PageText(const std::string& Pdf, int Page) {
        std::string text;
        // -f and -l with the same number extract one page, and "-" sends the text to standard
        // output. A failing pdftotext leaves the text empty, and the text comparisons then fail.
        RunCommand(
            "pdftotext -layout -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " " + Pdf + " -",
            &text);
        return text;
    }
    std::filesystem::path Dir;
    std::string Doc;
};

// "Line N" matches are read page after page and must count up from 0 without a gap. A paragraph
// printed twice or lost on a page break breaks the sequence. Each page must hold at least one
// line, and next must reach 150 at the end.
TEST_F(RenderCommandTest, PrintsEveryLineOnceInOrderOverSeveralPages) {
    const std::string pdf = (Dir / "out.pdf").string();
    ASSERT_EQ(Render(Doc + " " + pdf), 0);
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 1);
    int next = 0;
    for (int p = 1; p <= pages; ++p) {
        const std::string text = PageText(pdf, p);
        std::regex line("Line (\\d+)");
        int onPage = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
             ++it) {
            EXPECT_EQ(std::stoi((*it)[1]), next) << "page " << p;
            ++next;
            ++onPage;
        }
        EXPECT_GT(onPage, 0) << "page " << p;
    }
    EXPECT_EQ(next, 150);
}

// Whole pages 2 and 3 of a full render are the reference. With copies 2, a collated range of 2 to
// 3 must come out as 2, 3, 2, 3. An uncollated one must come out as 2, 2, 3, 3. Both make four
// pages.
TEST_F(RenderCommandTest, RangeCopiesAndCollation) {
    const std::string all = (Dir / "all.pdf").string();
    ASSERT_EQ(Render(Doc + " " + all), 0);
    ASSERT_GE(Pages(all), 3);
    const std::string p2 = PageText(all, 2), p3 = PageText(all, 3);
    // If the two pages printed the same text, the order checks below would pass for any order.
    ASSERT_NE(p2, p3);
    const std::string collated = (Dir / "c.pdf").string(), plain = (Dir / "u.pdf").string();
    ASSERT_EQ(Render(Doc + " " + collated + " --from 2 --to 3 --copies 2 --collate"), 0);
    ASSERT_EQ(Render(Doc + " " + plain + " --from 2 --to 3 --copies 2"), 0);
    ASSERT_EQ(Pages(collated), 4);
    ASSERT_EQ(Pages(plain), 4);
    EXPECT_EQ(PageText(collated, 1), p2);
    EXPECT_EQ(PageText(collated, 2), p3);
    EXPECT_EQ(PageText(collated, 3), p2);
    EXPECT_EQ(PageText(plain, 2), p2);
    EXPECT_EQ(PageText(plain, 3), p3);
}

TEST_F(RenderCommandTest, WelcomeExamplePrintsItsText) {
    const std::string pdf = (Dir / "welcome.pdf").string();
    // KVD_SOURCE_DIR comes from the build, like KVDTOOL_PATH. The example must fit on one page.
    ASSERT_EQ(Render(std::string(KVD_SOURCE_DIR) + "/examples/welcome.kvd " + pdf), 0);
    EXPECT_EQ(Pages(pdf), 1);
    const std::string text = PageText(pdf, 1);
    EXPECT_NE(text.find("Welcome to the Kvd Document Viewer"), std::string::npos);
    EXPECT_NE(text.find("End of the welcome document."), std::string::npos);
}

TEST_F(RenderCommandTest, OnePageAsPng) {
    const std::string png = (Dir / "p2.png").string();
    // --page picks one page for the PNG, here page 2 at 50 dots per inch.
    ASSERT_EQ(Render(Doc + " " + png + " --page 2 --dpi 50"), 0);
    std::ifstream f(png, std::ios::binary);
    std::string head(24, '\0');
    f.read(head.data(), 24);
    // A PNG file starts with a byte followed by "PNG". Its IHDR chunk puts width and height as
    // big-endian 32-bit numbers at file offsets 16 and 20.
    ASSERT_EQ(head.substr(1, 3), "PNG");
    // A4's printable area at 50 dpi: 413 x 585 pixels (the image header's width and height).
    auto be32 = [&](size_t at) {
        // Each byte is cast to unsigned char so bytes of 0x80 and up are not sign-extended. For
        // example, 00 00 01 9D gives 256 + 157 = 413.
        return (static_cast<unsigned char>(head[at]) << 24) |
               (static_cast<unsigned char>(head[at + 1]) << 16) |
               (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 413u);
    EXPECT_EQ(be32(20), 585u);
}

// Each job must exit non-zero: a range past the last page, a PNG page past the last page, a
// missing input, --page with PDF output, a copy count that is not a number, and an output in a
// directory that does not exist.
TEST_F(RenderCommandTest, FailuresExitNonZeroAndLeaveNoOutput) {
    const std::string pdf = (Dir / "bad.pdf").string(), png = (Dir / "bad.png").string();
    EXPECT_NE(Render(Doc + " " + pdf + " --from 3 --to 99"), 0);
    EXPECT_NE(Render(Doc + " " + png + " --page 999"), 0);
    EXPECT_NE(Render((Dir / "missing.kvd").string() + " " + pdf), 0);
    EXPECT_NE(Render(Doc + " " + pdf + " --page 1"), 0);
    EXPECT_NE(Render(Doc + " " + pdf + " --copies x"), 0);
    EXPECT_NE(Render(Doc + " " + (Dir / "no" / "dir.pdf").string()), 0);
    // After all these failures neither output path may exist, so no partial file is left behind.
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(png));
    // An existing file stays as it was when the job fails.
    std::ofstream(pdf) << "old";
    // A reversed range, from 2 to 1, must fail without touching the file that is already there.
    EXPECT_NE(Render(Doc + " " + pdf + " --from 2 --to 1"), 0);
    std::ifstream in(pdf);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
}

// Words of one page of a PDF with their boxes (points, y downwards).
struct TPdfWord {
    std::string Text;
    double Top, Bottom;
};
// pdftotext -bbox prints the page as XHTML with one word element per word and its box. The regex
// keeps yMin, yMax and the text as Top, Bottom and Text. The list is empty when pdftotext fails.
std::vector<TPdfWord> PageWords(const std::string& Pdf, int Page) {
    std::string html;
    RunCommand(
        "pdftotext -bbox -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " " + Pdf + " -",
        &html);
    std::vector<TPdfWord> words;
    const std::regex word(
        R"re(<word xMin="[^"]+" yMin="([^"]+)" xMax="[^"]+" yMax="([^"]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[3], std::stod((*it)[1]), std::stod((*it)[2])});
    return words;
}

// Five pages with page numbers in the footer; a header of eight lines pushes the text down, and on
// every page the text stays between the header's last line and the footer.
TEST_F(RenderCommandTest, HeaderAndFooterCarryPageNumbersAndStayClearOfTheText) {
    // 300 one-line paragraphs; with only a footer these fill exactly five pages.
    std::string doc = "-8 1 3\r\n";
    for (int i = 0; i < 300; ++i) doc += "0 1 0 0 0 0\r\nLine " + std::to_string(i) + "\r\n";
    const std::string kvd = (Dir / "five.kvd").string(), pdf = (Dir / "five.pdf").string();
    std::ofstream(kvd, std::ios::binary) << doc;
    ASSERT_EQ(Render(kvd + " " + pdf + " --footer 'Page {page} of {pages}'"), 0);
    ASSERT_EQ(Pages(pdf), 5);
    for (int p = 1; p <= 5; ++p) {
        const std::string text = PageText(pdf, p);
        const std::string footer = "Page " + std::to_string(p) + " of 5";
        EXPECT_NE(text.find(footer), std::string::npos) << text;
        // The first and last finds meet only when the footer's text is on the page once.
        EXPECT_EQ(text.find(footer), text.rfind(footer));
    }

    const std::string tall = (Dir / "tall.pdf").string();
    // Eight header lines: the file name, then Head1 to Head7. Inside single quotes the shell
    // passes the newlines and braces on unchanged, and Head7 is the header's last line.
    std::string header = "{file}";
    for (int i = 1; i < 8; ++i) header += "\nHead" + std::to_string(i);
    ASSERT_EQ(Render(kvd + " " + tall + " --header '" + header + "' --footer 'Page {page} of {pages}'"), 0);
    const int pages = Pages(tall);
    ASSERT_GT(pages, 5) << "the header's room is taken from the text";
    for (int p = 1; p <= pages; ++p) {
        // 0 and 1e9 mean "not found", and the two ASSERTs below catch a missing header or footer.
        // bodyTop and bodyBottom start inverted so the first "Line" word sets both.
        double headerBottom = 0, footerTop = 1e9, bodyTop = 1e9, bodyBottom = 0;
        for (const TPdfWord& w : PageWords(tall, p)) {
            if (w.Text == "Head7") headerBottom = w.Bottom;
            // Only the footer prints the word "Page". Body words are "Line" and numbers, and
            // header words are the file name and "HeadN".
            if (w.Text == "Page") footerTop = w.Top;
            if (w.Text == "Line") {
                bodyTop = std::min(bodyTop, w.Top);
                bodyBottom = std::max(bodyBottom, w.Bottom);
            }
        }
        ASSERT_GT(headerBottom, 0) << "page " << p;
        ASSERT_LT(footerTop, 1e9) << "page " << p;
        // y grows downwards, so the text must start below the header's last line and end above the
        // footer.
        EXPECT_GT(bodyTop, headerBottom) << "page " << p;
        EXPECT_LT(bodyBottom, footerTop) << "page " << p;
    }
    EXPECT_NE(PageText(tall, 1).find("five.kvd"), std::string::npos);
}

// The document's first text style holds code page text; a header with characters that page lacks (a file
// name in another script) is still printed as written.
TEST_F(RenderCommandTest, HeaderKeepsCharactersTheStylesCodePageLacks) {
    const std::string kvd = (Dir / "Ωmega.kvd").string(), pdf = (Dir / "omega.pdf").string();
    std::filesystem::copy_file(Doc, kvd);
    // The input path is single-quoted for the shell, and the expanded {file} must come out with
    // its Greek letter intact.
    ASSERT_EQ(Render("'" + kvd + "' " + pdf + " --header '{file} für мир'"), 0);
    EXPECT_NE(PageText(pdf, 1).find("Ωmega.kvd für мир"), std::string::npos) << PageText(pdf, 1);
}

TEST_F(RenderCommandTest, HeaderNeedsPrintedPages) {
    const std::string png = (Dir / "whole.png").string();
    // A header with PNG output must fail and leave no file. So must --header with no value after
    // it.
    EXPECT_NE(Render(Doc + " " + png + " --header x"), 0);
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_NE(Render(Doc + " " + (Dir / "h.pdf").string() + " --header"), 0);
}

// A 20 x 20 BMP: the left half red, the right half blue.
std::string HalvesBmp() {
    // A 24-bit row of 20 pixels is 60 bytes, already a multiple of four, so rows need no padding.
    // The pixels start after the 54-byte header (14 file bytes and 40 info bytes), so the file is
    // 54 + 1200 = 1254 bytes.
    const int w = 20, h = 20, stride = w * 3;
    std::string s(54 + stride * h, '\0');
    // BMP numbers are little-endian: lowest byte first.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
    };
    // Offsets: "BM" at 0, file size at 2, pixel offset at 10, info header size at 14, width at 18,
    // height at 22, planes at 26 and bits per pixel at 28. The zero fill leaves compression off.
    // Every row is the same, so the bottom-up row order does not matter.
    s[0] = 'B', s[1] = 'M';
    put32(2, uint32_t(s.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    s[26] = 1, s[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char* p = &s[54 + y * stride + x * 3];
            // A 24-bit pixel is stored blue, green, red. Green stays 0.
            p[0] = x < 10 ? 0 : char(255);  // blue byte
            p[2] = x < 10 ? char(255) : 0;  // red byte
        }
    std::string hex;
    // Each byte becomes two uppercase hex digits, so the 1254 bytes become 2508 characters.
    for (unsigned char c : s) hex += {"0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
    return hex;
}

// The page printed to PDF and read back at 96 dpi: the tiled background repeats every 20 pixels, the
// picture's size on paper (125 printer pixels at 600 dpi), red half then blue half, across the print area.
TEST_F(RenderCommandTest, TiledBackgroundIsPrintedAtThePicturesSizeOnPaper) {
    // The background picture is written as its class name, then its bytes in hex on one line,
    // ahead of a single paragraph "x".
    const std::string doc =
        "-8 1 3\r\n-7 2 0 0 0 0 2 16777215\r\nTBitmap\r\n" + HalvesBmp() + "\r\n0 1 0 0 0 0\r\nx\r\n";
    const std::string kvd = (Dir / "back.kvd").string(), pdf = (Dir / "back.pdf").string();
    std::ofstream(kvd, std::ios::binary) << doc;
    ASSERT_EQ(Render(kvd + " " + pdf), 0);
    // pdftoppm names the page after the prefix and the page number, so page 1 is read back from
    // back-1.ppm.
    ASSERT_EQ(RunCommand("pdftoppm -r 96 -f 1 -l 1 " + pdf + " " + (Dir / "back").string()), 0);
    std::ifstream f(Dir / "back-1.ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxv = 0;
    // A binary PPM has a text header (magic, width, height, maximum value), then one whitespace
    // byte, which get() consumes, then raw RGB triples.
    f >> magic >> w >> h >> maxv;
    f.get();
    ASSERT_EQ(magic, "P6");
    std::vector<unsigned char> px(size_t(w) * h * 3);
    f.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
    // 'R' red, 'B' blue, '.' anything else, along the row in the middle of the page.
    const int y = h / 2;
    // The loose thresholds accept the slight colour shifts and blurred edges of rasterizing.
    auto cls = [&](int x) {
        const unsigned char* p = &px[(size_t(y) * w + x) * 3];
        if (p[0] > 200 && p[1] < 80 && p[2] < 80) return 'R';
        if (p[2] > 200 && p[0] < 80 && p[1] < 80) return 'B';
        return '.';
    };
    // x0 is the first red pixel whose left neighbour is not red: the left edge of a red half. The
    // search starts at 1 so x - 1 is a valid index.
    int x0 = -1;
    for (int x = 1; x < w / 2 && x0 < 0; ++x)
        if (cls(x) == 'R' && cls(x - 1) != 'R') x0 = x;
    ASSERT_GE(x0, 0) << "no red tile on the page";
    // At 96 dpi, 125 printer pixels at 600 dpi are 125 × 96 / 600 = 20 pixels. Each tile is
    // therefore 20 pixels, 10 red and 10 blue. Probing 2 pixels into each half keeps blurred edges
    // out, across twenty tiles or 400 pixels.
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(cls(x0 + 2 + 20 * k), 'R') << k;
        EXPECT_EQ(cls(x0 + 12 + 20 * k), 'B') << k;
    }
}

}  // namespace
