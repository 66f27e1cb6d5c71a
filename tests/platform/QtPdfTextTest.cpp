// Text drawn by the canvas on PDF pages: read back with poppler-utils (pdftotext for the text and the word
// boxes, pdftoppm for the pixels).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/qt/QtCanvas.h"
#include "tests/support/QtTestApp.h"

using namespace kvd;
using kvd::qt::TQtCanvas;

namespace {

std::string Shell(const std::string& Cmd) {
    std::string out;
    FILE* p = popen(Cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

struct TWord {
    std::string Text;
    double XMin, YMin, XMax;
};

class QtPdfTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::test::QtTestApp();
        kvd::qt::InstallQtCanvasSupport();
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath("page.pdf").toStdString();
    }
    // One A4 page at 600 dpi without margins, drawn by Draw.
    void Print(const std::function<void(TQtCanvas&)>& Draw) {
        QPdfWriter writer(QString::fromStdString(Path));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TQtCanvas canvas(&writer);
        canvas.Brush().Style = bsClear;
        Draw(canvas);
    }
    std::string Text() const { return Shell("pdftotext -q -raw '" + Path + "' -"); }
    std::vector<TWord> Words() const {
        const std::string out = Shell("pdftotext -q -bbox '" + Path + "' -");
        static const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
        std::vector<TWord> words;
        for (std::sregex_iterator it(out.begin(), out.end(), word), end; it != end; ++it)
            words.push_back({(*it)[4], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
        return words;
    }
    // The page at 60 dpi: one pixel for ten of the canvas's.
    QImage Pixels() const {
        const std::string png = Dir.filePath("page").toStdString();
        Shell("pdftoppm -q -r 60 -singlefile -png '" + Path + "' '" + png + "'");
        return QImage(QString::fromStdString(png + ".png"));
    }
    QTemporaryDir Dir;
    std::string Path;
};

// Each text is drawn twice: by the canvas, and below it by Qt's own text layout with the same font. The
// words must come out the same and at the same places: the canvas writes its glyphs itself on PDF pages.
TEST_F(QtPdfTextTest, TextSitsWhereQtsTextLayoutPutsIt) {
    const std::u16string texts[] = {
        u"The quick brown fox jumps over the lazy dog.",
        u"Two  spaces, three   spaces and a tab-free line",
        u" a leading and a trailing space ",
        u"a b c d e f g",
        u"Gr\u00FC\u00DFe, \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u2013 "
        u"\u041A\u0438\u0440\u0438\u043B\u043B\u0438\u0446\u0430 \u201Cquoted\u201D 5 \u20AC",
    };
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(QString::fromStdU16String(text).toStdString());
        Print([&](TQtCanvas& c) {
            c.Font().Name = "Arial";
            c.Font().SetSize(10);
            c.TextOut(600, 600, text);
            QPainter& p = c.Painter();
            p.setFont(kvd::qt::MakeQFont(c.Font()));
            p.setPen(Qt::black);
            p.drawText(QPointF(600, 1200 + QFontMetrics(p.font()).ascent()), QString::fromStdU16String(text));
        });
        const std::vector<TWord> words = Words();
        ASSERT_FALSE(words.empty());
        ASSERT_EQ(words.size() % 2, 0u);
        const size_t half = words.size() / 2;
        for (size_t i = 0; i < half; ++i) {
            const TWord &ours = words[i], &qts = words[half + i];
            EXPECT_EQ(ours.Text, qts.Text);
            EXPECT_NEAR(ours.XMin, qts.XMin, 0.01) << ours.Text;
            EXPECT_NEAR(ours.XMax, qts.XMax, 0.01) << ours.Text;
            EXPECT_NEAR(ours.YMin + 72.0, qts.YMin, 0.01) << ours.Text;  // 600 pixels = 72 points lower
        }
        // The extracted lines, spaces included, are the same.
        const std::string all = Text();
        const size_t eol = all.find('\n');
        ASSERT_NE(eol, std::string::npos);
        EXPECT_EQ(all.substr(0, eol), all.substr(eol + 1, all.find('\n', eol + 1) - eol - 1));
    }
}

// Characters the font lacks come from another font, through Qt's text layout, and still read back as
// themselves (Liberation Sans has neither Georgian nor the lira and per-ten-thousand signs, which need no
// shaping); so does text in a font whose decorations the layout draws.
TEST_F(QtPdfTextTest, TextTheFontCannotDrawAloneKeepsItsCharacters) {
    Print([](TQtCanvas& c) {
        c.Font().Name = "Arial";
        c.Font().SetSize(12);
        c.TextOut(600, 600, u"Tbilisi \u10D7\u10D1\u10D8\u10DA\u10D8\u10E1\u10D8 city");
        c.TextOut(600, 750, u"Price 5 \u20BA, rate 3 \u2031");
        c.Font().Style = fsUnderline;
        c.TextOut(600, 900, u"Underlined words");
    });
    const std::string text = Text();
    EXPECT_NE(text.find("Tbilisi \u10D7\u10D1\u10D8\u10DA\u10D8\u10E1\u10D8 city"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Price 5 \u20BA, rate 3 \u2031"), std::string::npos) << text;
    EXPECT_NE(text.find("Underlined words"), std::string::npos) << text;
}

// Text on a PDF page is drawn under a scale of its own; whatever is drawn next, and the clip, are in the
// canvas's pixels again.
TEST_F(QtPdfTextTest, ShapesAndClipsAfterTextKeepTheCanvasScale) {
    TRect before{}, afterText{}, afterClippedText{};
    int underlined = 0;
    Print([&](TQtCanvas& c) {
        c.Font().Name = "Arial";
        c.Font().SetSize(10);
        before = c.ClipRect();
        c.TextOut(600, 300, u"Some text");
        afterText = c.ClipRect();
        c.Brush() = TBrush{clRed, bsSolid};
        c.FillRect(Rect(600, 600, 1200, 1200));
        c.Brush().Style = bsClear;
        const TRect clip = Rect(600, 1500, 3000, 1700);
        c.ExtTextOut(600, 1500, etoClipped, &clip, u"Clipped text", nullptr);
        c.Brush() = TBrush{clBlue, bsSolid};
        c.FillRect(Rect(1800, 600, 2400, 1200));
        c.Brush().Style = bsClear;
        c.SaveClip();
        c.IntersectClipRect(Rect(600, 2000, 4000, 2400));
        c.TextOut(600, 2100, u"Inside a clip");
        c.RestoreClip();
        afterClippedText = c.ClipRect();
        c.TextOut(600, 2700, u"More text");
        c.Brush() = TBrush{clLime, bsSolid};
        c.FillRect(Rect(3000, 600, 3600, 1200));
        // The underline of a decorated font is drawn by the text layout, across the spaces too.
        c.Brush().Style = bsClear;
        c.Font().SetSize(24);
        c.Font().Style = fsUnderline;
        underlined = c.TextWidth(u"Underlined  words");
        c.TextOut(600, 4000, u"Underlined  words");
    });
    EXPECT_EQ(afterText, before);
    EXPECT_EQ(afterClippedText, before);
    const QImage page = Pixels();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(90, 90) & 0xFFFFFF, 0xFF0000u);   // the red square's centre
    EXPECT_EQ(page.pixel(210, 90) & 0xFFFFFF, 0x0000FFu);  // the blue one
    EXPECT_EQ(page.pixel(330, 90) & 0xFFFFFF, 0x00FF00u);  // the green one
    EXPECT_EQ(page.pixel(55, 90) & 0xFFFFFF, 0xFFFFFFu);   // left of the squares
    EXPECT_EQ(page.pixel(150, 90) & 0xFFFFFF, 0xFFFFFFu);  // between them
    EXPECT_EQ(page.pixel(400, 90) & 0xFFFFFF, 0xFFFFFFu);  // right of them
    // A row under the underlined text that is dark from its start to its end (at 60 dpi, rows 400 to 440).
    bool underline = false;
    for (int y = 400; y < 440 && !underline; ++y) {
        underline = true;
        for (int x = 61; x < 60 + underlined / 10 - 1; ++x)
            if (qGray(page.pixel(x, y)) > 128) underline = false;
    }
    EXPECT_GT(underlined, 1000);
    EXPECT_TRUE(underline);
    const std::string text = Text();
    for (const char* line : {"Some text", "Clipped text", "Inside a clip", "More text"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
}

}  // namespace
