/*
 * Implements the platform canvas over a QPainter. Fonts are turned into QFonts and cached as
 * realized fonts, most recently used first and at most eight, keyed by every measuring attribute
 * plus the character spacing; each keeps per-code-unit advances in 1/64 pixel, so text of unshaped
 * characters is measured by summing while other text goes to Qt's shaping. Text goes out as raw
 * glyph runs on PDF devices and through drawText otherwise; the text scale a glyph run sets is
 * undone by LeaveTextScale before any other drawing, clipping or mapping change. TQtRasterCanvas
 * paints into a premultiplied copy of a raster image and writes it back when destroyed.
 */
#include "platform/qt/QtCanvas.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Classes.h"
#include "platform/MulDiv.h"
#include "platform/qt/QtMetafile.h"
#include "platform/qt/QtPdfText.h"

namespace kvd::qt {

namespace {

QString ToQString(std::u16string_view Text) {
    // QChar and char16_t are both UTF-16 code units; the QString holds its own copy.
    return QString(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
}

QColor ToQColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

bool HasRightToLeft(const QString& s) {
    for (QChar c : s) {
        // Embedding, override and isolate controls that open right-to-left count too, so text
        // holding only such a control still takes the prefix-measuring path of CharExtents.
        auto d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO ||
            d == QChar::DirRLI)
            return true;
    }
    return false;
}

}  // namespace

QString ResolveFontFamily(const std::string& FaceName) {
    // The faces documents name most, and the installed faces with the same character widths.
    static const std::pair<const char*, const char*> kAliases[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"MS Serif", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // Comparison ignores case; a face that is not in the table is passed on unchanged.
    for (auto& [from, to] : kAliases)
        if (SameText(FaceName, from)) return QString::fromLatin1(to);
    return QString::fromStdString(FaceName);
}

QFont MakeQFont(const TCanvasFont& Font) {
    QFont f;
    QString family = ResolveFontFamily(Font.Name);
    // The alias comes first and the requested name follows as a fallback family.
    f.setFamilies({family, QString::fromStdString(Font.Name)});
    int px;
    // A negative Height is the pixel size itself; 0 means 10 points at the font's resolution, 13
    // px at 96 ppi by MulDiv(10, 96, 72).
    if (Font.Height < 0) {
        px = -Font.Height;
    } else if (Font.Height == 0) {
        px = MulDiv(10, Font.PixelsPerInch > 0 ? Font.PixelsPerInch : 96, 72);
    } else {
        // A positive height is the cell height (ascent + descent): find the em size that gives it.
        QFont probe = f;
        probe.setPixelSize(1000);
        QFontMetricsF fm(probe);
        qreal cell = fm.ascent() + fm.descent();
        // Example: when the probe at 1000 px has ascent plus descent 1150, a Height of 23 gives
        // lround(23 * 1000 / 1150) = 20 px.
        px = cell > 0 ? static_cast<int>(std::lround(Font.Height * 1000.0 / cell)) : Font.Height;
    }
    f.setPixelSize(std::max(1, px));
    f.setWeight(Font.Bold() ? QFont::Bold : QFont::Normal);
    f.setItalic(Font.Italic());
    f.setUnderline(Font.Underline());
    f.setStrikeOut(Font.StrikeOut());
    // Device text output places characters by their advance widths alone.
    f.setKerning(false);
    // ... and without ligatures or other substitutions where the script does not need them, so that the
    // width of a text is the sum of its characters' widths, as the measurement assumes.
    f.setStyleStrategy(QFont::PreferNoShaping);
    if (Font.Pitch == fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    // Width is the wanted average character width: with a natural average of 8 px a Width of 6
    // gives a stretch of 75; the clamp keeps the stretch within Qt's 1..4000.
    if (Font.Width > 0) {
        int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0) f.setStretch(std::clamp(Font.Width * 100 / natural, 1, 4000));
    }
    return f;
}

// ---------------------------------------------------------------------------------------------------

TQtCanvas::TQtCanvas(QPainter& Painter, int PPIX, int PPIY) : FPainter(&Painter) {
    // The save here is paired with the restore in the destructor, so state this canvas sets on the
    // caller's painter does not outlive the canvas.
    FPainter->save();
    Init(PPIX, PPIY);
}

// The owned painter begins painting on Device when constructed and is ended by EndPaint or the
// destructor.
TQtCanvas::TQtCanvas(QPaintDevice* Device) : FOwnedPainter(std::make_unique<QPainter>(Device)) {
    FPainter = FOwnedPainter.get();
    Init(0, 0);
}

TQtCanvas::~TQtCanvas() {
    // The text scale goes first so the restore or end leaves the painter with the canvas's own
    // transform.
    LeaveTextScale();
    if (FOwnedPainter)
        EndPaint();
    else
        FPainter->restore();
}

void TQtCanvas::EndPaint() {
    LeaveTextScale();
    if (FOwnedPainter && FOwnedPainter->isActive()) FOwnedPainter->end();
}

void TQtCanvas::Init(int PPIX, int PPIY) {
    QPaintDevice* dev = FPainter->device();
    // A resolution of zero or less is asked of the device, and 96 is used without a device.
    FPPIX = PPIX > 0 ? PPIX : (dev ? dev->logicalDpiX() : 96);
    FPPIY = PPIY > 0 ? PPIY : (dev ? dev->logicalDpiY() : 96);
    // SetMapping composes every mapping onto this transform, so mappings replace each other
    // instead of accumulating.
    FBaseTransform = FPainter->worldTransform();
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setRenderHint(QPainter::TextAntialiasing, true);
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The canvas font starts at the device's vertical resolution with size 10.
    FFont.PixelsPerInch = FPPIY;
    FFont.SetSize(10);
}

TSize TQtCanvas::DeviceSize() const {
    QPaintDevice* dev = FPainter->device();
    // Without a device the size is empty.
    return dev ? TSize{dev->width(), dev->height()} : TSize{};
}

namespace {

// Fonts differing only in colour measure and shape alike.
bool SameMeasure(const TCanvasFont& A, const TCanvasFont& B) {
    // Colour is left out, so a change of colour alone reuses the same realized font.
    return A.Height == B.Height && A.PixelsPerInch == B.PixelsPerInch && A.Style == B.Style &&
           A.Charset == B.Charset && A.Pitch == B.Pitch && A.Width == B.Width && A.Name == B.Name;
}

constexpr size_t kMaxRealizedFonts = 8;
// Advances are kept in 1/64 pixel; these two values lie far below any real advance and mark a unit
// not yet looked up and one that must be shaped.
constexpr int32_t kUnknownAdvance = INT32_MIN;
constexpr int32_t kNeedsShaping = INT32_MIN + 1;

}  // namespace

// Code units that Qt lays out without shaping (the font asks for no shaping where the script does not
// need it) and that stand for one glyph each: their widths add up. Controls, tabs, soft hyphens, combining
// marks, format characters, surrogates and the complex scripts are left to the text layout.
bool NeedsNoShaping(char16_t c) {
    // Anything outside the listed ranges is shaped: 'A' is summed, U+0301 (a combining acute) and
    // U+00AD (soft hyphen) are not.
    if (c < 0x20) return false;
    if (c < 0x7F) return true;
    if (c < 0xA0) return false;
    if (c < 0x300) return c != 0xAD;
    if (c < 0x370) return false;                  // combining diacritical marks
    if (c < 0x483) return true;                   // Greek and Coptic, Cyrillic letters
    if (c < 0x48A) return false;                  // Cyrillic combining marks
    if (c < 0x530) return true;                   // the rest of Cyrillic
    if (c >= 0x1E00 && c < 0x2000) return true;   // Latin Extended Additional, Greek Extended
    if (c >= 0x200B && c <= 0x200D) return true;  // zero-width space and joiners (soft hyphens shown so)
    if (c >= 0x2010 && c < 0x2028) return true;   // dashes, quotes, bullets, ellipsis
    if (c >= 0x2030 && c < 0x205F) return true;
    if (c >= 0x20A0 && c < 0x20C0) return true;  // currency signs
    return c == 0x2060 || c == 0x2122;
}

TQtCanvas::TRealizedFont::TRealizedFont() = default;
TQtCanvas::TRealizedFont::~TRealizedFont() = default;

int32_t TQtCanvas::TRealizedFont::Advance(char16_t C) {
    // 256 pages of 256 advances, indexed by the high byte and allocated only when a unit of that
    // page is asked for, so text in one script costs about 1 KB.
    if (AdvancePages.empty()) AdvancePages.resize(256);
    std::unique_ptr<int32_t[]>& page = AdvancePages[C >> 8];
    if (!page) {
        page = std::make_unique<int32_t[]>(256);
        std::fill_n(page.get(), 256, kUnknownAdvance);
    }
    int32_t& v = page[C & 0xFF];
    if (v == kUnknownAdvance) {
        if (!NeedsNoShaping(C)) {
            v = kNeedsShaping;
        } else {
            // The text layout gives zero-width characters no letter spacing.
            const bool zeroWidth = (C >= 0x200B && C <= 0x200D) || C == 0x2060;
            // Example: a 7.5 px advance with CharExtra 1 is stored as lround(480) + 64 = 544.
            v = static_cast<int32_t>(std::lround(MetricsF->horizontalAdvance(QChar(C)) * 64)) +
                (zeroWidth ? 0 : CharExtra * 64);
        }
    }
    return v;
}

// Width64 is written only on success; false comes as soon as any unit needs shaping.
bool TQtCanvas::TRealizedFont::SimpleWidth(std::u16string_view Text, int64_t& Width64) {
    int64_t w = 0;
    if (AdvancePages.empty()) AdvancePages.resize(256);
    // Cached advances are read straight from the pages and Advance is called only for units not
    // looked up yet.
    for (char16_t c : Text) {
        const int32_t* page = AdvancePages[c >> 8].get();
        int32_t a = page ? page[c & 0xFF] : kUnknownAdvance;
        if (a == kUnknownAdvance) a = Advance(c);
        if (a == kNeedsShaping) return false;
        w += a;
    }
    Width64 = w;
    return true;
}

// Keeps the last measured text with its running sums, so measuring prefixes, substrings or
// extensions of the same buffer, as line breaking does, costs only a compare. Text must not be
// empty, since the width is read from RunSum[from + n - 1]; TextExtent returns early for empty
// text.
bool TQtCanvas::TRealizedFont::RunWidth(std::u16string_view Text, int64_t& Width64) {
    const size_t n = Text.size();
    if (AdvancePages.empty()) AdvancePages.resize(256);
    // Appends the running sums of Text[From..] to the run; false (the run as it was) when a code unit needs
    // shaping.
    auto append = [&](size_t From) {
        const size_t kept = RunText.size();
        int64_t w = kept ? RunSum[kept - 1] : 0;
        RunText.append(Text.substr(From));
        RunSum.resize(kept + (n - From));
        // The pointer is offset so that sum[i] is RunSum[kept + i - From]: Text[From] lands right
        // after the kept run.
        int64_t* sum = RunSum.data() + kept - From;
        for (size_t i = From; i < n; ++i) {
            const char16_t c = Text[i];
            const int32_t* page = AdvancePages[c >> 8].get();
            int32_t a = page ? page[c & 0xFF] : kUnknownAdvance;
            if (a == kUnknownAdvance) a = Advance(c);
            if (a == kNeedsShaping) {
                // On failure the run is trimmed back, so the cache still describes only units that
                // were measured.
                RunText.resize(kept);
                RunSum.resize(kept);
                return false;
            }
            w += a;
            sum[i] = w;
        }
        return true;
    };
    // Comparing code units is many times cheaper than looking up their advances again.
    const char16_t* runEnd = RunAddress + RunText.size();
    // Text must begin inside the cached run or at its end; the address test finds the same buffer
    // measured again, and the memcmp below checks that its contents have not changed.
    if (RunAddress && Text.data() >= RunAddress && Text.data() <= runEnd) {
        const size_t from = static_cast<size_t>(Text.data() - RunAddress);
        // Example: with run "hello" at address A, Text "ello w" at A + 1 has from 1 and known 4;
        // after the compare, append(4) adds " w" and the width is RunSum[6] minus RunSum[0].
        const size_t known = std::min(n, RunText.size() - from);
        if (std::memcmp(Text.data(), RunText.data() + from, known * sizeof(char16_t)) == 0) {
            if (known < n && !append(known)) return false;
            Width64 = RunSum[from + n - 1] - (from ? RunSum[from - 1] : 0);
            return true;
        }
    }
    // A new run starts from this text; RunAddress is set only after it measured, so a failure
    // leaves no run behind.
    RunAddress = nullptr;
    RunText.clear();
    RunSum.clear();
    if (!append(0)) return false;
    RunAddress = Text.data();
    Width64 = RunSum[n - 1];
    return true;
}

TQtCanvas::TRealizedFont& TQtCanvas::Realize() {
    auto matches = [&](const std::unique_ptr<TRealizedFont>& rf) {
        return rf->CharExtra == FCharExtra && SameMeasure(rf->Key, FFont);
    };
    // The list is ordered by last use, so repeated use with the same font finds it at the front
    // without a search.
    if (!FRealized.empty() && matches(FRealized.front())) return *FRealized.front();
    for (size_t i = 1; i < FRealized.size(); ++i)
        if (matches(FRealized[i])) {
            // rotate moves the hit to the front and keeps the others in order; the realized fonts
            // themselves do not move.
            std::rotate(FRealized.begin(), FRealized.begin() + static_cast<long>(i),
                        FRealized.begin() + static_cast<long>(i) + 1);
            return *FRealized.front();
        }
    auto rf = std::make_unique<TRealizedFont>();
    rf->Key = FFont;
    rf->CharExtra = FCharExtra;
    rf->Font = MakeQFont(FFont);
    // Letter spacing on the QFont makes shaped measurement and drawText include CharExtra, as
    // Advance does.
    if (FCharExtra != 0) rf->Font.setLetterSpacing(QFont::AbsoluteSpacing, FCharExtra);
    QPaintDevice* dev = FPainter->device();
    // The metrics belong to the painter's device, so measurement uses its resolution.
    rf->Metrics.emplace(rf->Font, dev);
    rf->MetricsF.emplace(rf->Font, dev);
    rf->CellHeight = rf->Metrics->ascent() + rf->Metrics->descent();
    // The least recently used font is dropped at eight; a reference from Realize stays valid only
    // until a later Realize adds a font.
    if (FRealized.size() >= kMaxRealizedFonts) FRealized.pop_back();
    FRealized.insert(FRealized.begin(), std::move(rf));
    return *FRealized.front();
}

int TQtCanvas::ShapedWidth(TRealizedFont& Font, std::u16string_view Text) {
    // Qt's shaped width is rounded to whole pixels.
    return static_cast<int>(std::lround(Font.MetricsF->horizontalAdvance(ToQString(Text))));
}

// --- Text -------------------------------------------------------------------------------------------

TSize TQtCanvas::TextExtent(std::u16string_view Text) {
    TRealizedFont& rf = Realize();
    const int h = rf.CellHeight;
    if (Text.empty()) return {0, h};
    int64_t w64;
    // Adding 32 before the shift rounds 1/64 pixel to the nearest pixel: 544 becomes (544 + 32) >>
    // 6 = 9.
    if (rf.RunWidth(Text, w64)) return {static_cast<int>((w64 + 32) >> 6), h};
    return {ShapedWidth(rf, Text), h};
}

// Out[i] is the pixel width of Text[0..i].
void TQtCanvas::CharExtents(std::u16string_view Text, std::vector<int>& Out) {
    TRealizedFont& rf = Realize();
    const size_t n = Text.size();
    Out.assign(n, 0);
    if (n == 0) return;
    int64_t total;
    if (rf.SimpleWidth(Text, total)) {
        int64_t w = 0;
        for (size_t i = 0; i < n; ++i) {
            // SimpleWidth cached every advance, so this only reads; each running sum is rounded on
            // its own, so advances of 544 and 544 give 9 and 17 instead of piling up rounding
            // errors.
            w += rf.Advance(Text[i]);
            Out[i] = static_cast<int>((w + 32) >> 6);
        }
        return;
    }
    QString s = ToQString(Text);
    if (HasRightToLeft(s)) {
        // Visual positions do not give logical prefix widths for mixed directions: measure prefixes.
        for (size_t i = 0; i < n; ++i)
            Out[i] = static_cast<int>(std::lround(rf.MetricsF->horizontalAdvance(s.left(qsizetype(i + 1)))));
    } else {
        // One unwrapped line forced left-to-right, so cursorToX(i + 1) is the x after the first i
        // + 1 units.
        QTextLayout layout(s, rf.Font, FPainter->device());
        QTextOption opt;
        opt.setWrapMode(QTextOption::NoWrap);
        opt.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(opt);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        for (size_t i = 0; i < n; ++i) Out[i] = static_cast<int>(std::lround(line.cursorToX(int(i + 1))));
    }
    // A surrogate pair or a cluster is measured whole: its first units report its end.
    for (size_t i = n - 1; i-- > 0;)
        if (QChar::isHighSurrogate(Text[i]) && QChar::isLowSurrogate(Text[i + 1])) Out[i] = Out[i + 1];
    // Extents are made non-decreasing, so a unit inside a cluster never reports less than the unit
    // before it.
    for (size_t i = 1; i < n; ++i) Out[i] = std::max(Out[i], Out[i - 1]);
}

TTextMetric TQtCanvas::TextMetrics() {
    TRealizedFont& rf = Realize();
    const QFontMetrics& fm = *rf.Metrics;
    TTextMetric m;
    m.tmAscent = fm.ascent();
    m.tmDescent = fm.descent();
    m.tmHeight = m.tmAscent + m.tmDescent;
    // Internal leading is the cell height minus the em size, never negative.
    m.tmInternalLeading = std::max(0, m.tmHeight - rf.Font.pixelSize());
    m.tmExternalLeading = std::max(0, fm.leading());
    m.tmAveCharWidth = fm.averageCharWidth();
    m.tmMaxCharWidth = fm.maxWidth();
    // The weight is only ever 700 or 400.
    m.tmWeight = FFont.Bold() ? 700 : 400;
    m.tmItalic = FFont.Italic();
    m.tmUnderlined = FFont.Underline();
    m.tmStruckOut = FFont.StrikeOut();
    m.tmCharSet = FFont.Charset;
    return m;
}

bool TQtCanvas::OutlineMetrics(TOutlineMetric& Out) {
    TRealizedFont& rf = Realize();
    const QFontMetrics& fm = *rf.Metrics;
    Out.UnderscorePosition = -fm.underlinePos();
    // Line thicknesses are at least one pixel.
    Out.UnderscoreSize = std::max(1, fm.lineWidth());
    Out.StrikeoutPosition = fm.strikeOutPos();
    Out.StrikeoutSize = std::max(1, fm.lineWidth());
    return true;
}

void TQtCanvas::FillCell(int X, int Y, int Width) {
    if (FBrush.Style == bsClear || FBrush.Color == clNone || Width <= 0) return;
    LeaveTextScale();
    TRealizedFont& rf = Realize();
    // The fill covers one cell height from Y, the top of the text line.
    FPainter->fillRect(QRect(X, Y, Width, rf.CellHeight), ToQColor(FBrush.Color));
}

void TQtCanvas::EnterTextScale(qreal Scale) {
    // A scale of 0 means no text scale is set; asking for the scale already set does nothing, so
    // consecutive PDF runs share one transform.
    if (FTextScale == Scale) return;
    LeaveTextScale();
    FTextSavedTransform = FPainter->worldTransform();
    // The scale is applied before the saved transform, so glyph positions are given in scaled
    // units of the canvas's coordinates; LeaveTextScale puts the saved transform back.
    FPainter->setWorldTransform(QTransform::fromScale(Scale, Scale) * FTextSavedTransform);
    FTextScale = Scale;
}

void TQtCanvas::LeaveTextScale() const {
    // const so that const ClipRect can drop the scale before reading the transform.
    if (FTextScale == 0) return;
    FPainter->setWorldTransform(FTextSavedTransform);
    FTextScale = 0;
}

bool TQtCanvas::DrawPdfGlyphs(TRealizedFont& Font, int X, int Baseline, std::u16string_view Text) {
    // Each realized font tries once; a font unusable for PDF text is not tried again.
    if (!Font.PdfTextTried) {
        Font.PdfTextTried = true;
        auto pdf = std::make_unique<TPdfTextFont>(Font.Font);
        if (pdf->Usable()) Font.PdfText = std::move(pdf);
    }
    // Positions in 1/64 pixel stay well inside Qt's fixed-point range.
    constexpr int kMaxCoordinate = 1 << 20;
    // Any of these sends the run back to DrawRun's drawText path.
    if (!Font.PdfText || Font.CharExtra != 0 || std::abs(X) > kMaxCoordinate ||
        std::abs(Baseline) > kMaxCoordinate)
        return false;
    TPdfTextFont& pdf = *Font.PdfText;
    FGlyphs.clear();
    FGlyphPositions.clear();
    // Positions are kept in the 1/64-pixel units of Advance.
    const qreal y = qreal(Baseline) * 64;
    int64_t x = int64_t(X) * 64;
    const size_t n = Text.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = Text[i];
        const quint32 glyph = pdf.Glyph(c);
        // A unit without a glyph or one needing shaping abandons the whole run before anything is
        // drawn.
        const int32_t advance = glyph ? Font.Advance(c) : kNeedsShaping;
        if (advance == kNeedsShaping || advance < 0) return false;
        FGlyphs.push_back(glyph);
        FGlyphPositions.emplace_back(qreal(x), y);
        x += advance;
    }
    if (FGlyphs.empty()) return true;
    EnterTextScale(TPdfTextFont::kScale);
    QGlyphRun run;
    run.setRawFont(pdf.RunFont());
    run.setRawData(FGlyphs.data(), FGlyphPositions.data(), static_cast<int>(FGlyphs.size()));
    // The positions are absolute, so the run is drawn at the origin.
    FPainter->drawGlyphRun(QPointF(0, 0), run);
    return true;
}

void TQtCanvas::DrawRun(int X, int Y, std::u16string_view Text, bool Rtl, const int* Dx) {
    if (Text.empty()) return;
    TRealizedFont& rf = Realize();
    // Y is the top of the cell; text is drawn on the baseline one ascent lower.
    const int baseline = Y + rf.Metrics->ascent();
    // Only left-to-right runs without explicit advances on the PDF engine try raw glyphs.
    if (!Dx && !Rtl && FPainter->paintEngine() && FPainter->paintEngine()->type() == QPaintEngine::Pdf) {
        // The pen carries the colour; setPen leaves the page alone when it does not change.
        FPainter->setPen(FFont.Color == clNone ? QPen(Qt::NoPen) : QPen(ToQColor(FFont.Color)));
        if (DrawPdfGlyphs(rf, X, baseline, Text)) return;
    }
    LeaveTextScale();
    FPainter->setFont(rf.Font);
    FPainter->setPen(FFont.Color == clNone ? QPen(Qt::NoPen) : QPen(ToQColor(FFont.Color)));
    // The direction is set for this run only; TextOut and ExtTextOut put it back to left-to-right
    // afterwards.
    FPainter->setLayoutDirection(Rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QString s = ToQString(Text);
    if (!Dx) {
        FPainter->drawText(QPointF(X, baseline), s);
        return;
    }
    // Explicit advances: every grapheme cluster at its own position; right-to-left reading places the
    // first cluster at the right end.
    long long total = 0;
    // total is the sum of Dx over all code units.
    for (size_t i = 0; i < Text.size(); ++i) total += Dx[i];
    QTextBoundaryFinder bf(QTextBoundaryFinder::Grapheme, s);
    qsizetype start = 0;
    long long before = 0;
    while (start < s.size()) {
        qsizetype end = bf.toNextBoundary();
        // When the finder reports no further boundary the last cluster ends at the text's end, so
        // the loop always moves on.
        if (end <= start) end = s.size();
        long long advance = 0;
        for (qsizetype i = start; i < end; ++i) advance += Dx[i];
        // Example: Dx {5, 5, 6} in three clusters with X 10 gives x 10, 15, 20 left-to-right and
        // 21, 16, 10 right-to-left, where total is 16.
        long long x = Rtl ? X + total - before - advance : X + before;
        FPainter->drawText(QPointF(static_cast<qreal>(x), baseline), s.mid(start, end - start));
        before += advance;
        start = end;
    }
}

void TQtCanvas::TextOut(int X, int Y, std::u16string_view Text) {
    // The background is filled across the measured width before the text is drawn.
    if (FBrush.Style != bsClear && FBrush.Color != clNone) FillCell(X, Y, TextExtent(Text).cx);
    DrawRun(X, Y, Text, FRtlReading, nullptr);
    FPainter->setLayoutDirection(Qt::LeftToRight);
}

void TQtCanvas::ExtTextOut(int X, int Y, unsigned Options, const TRect* Rect, std::u16string_view Text,
                           const int* Dx) {
    // Clipping needs a rectangle as well as etoClipped.
    bool clipped = (Options & etoClipped) && Rect;
    // The opaque fill ignores the brush style: only clNone or an empty rectangle keeps it from
    // filling the whole Rect.
    if ((Options & etoOpaque) && Rect && FBrush.Color != clNone && !Rect->IsEmpty()) {
        LeaveTextScale();
        FPainter->fillRect(QRect(Rect->Left, Rect->Top, Rect->Width(), Rect->Height()),
                           ToQColor(FBrush.Color));
    }
    if (clipped) {
        LeaveTextScale();
        // save and restore keep the clip to this call.
        FPainter->save();
        // The clip is intersected with the current one, or replaces it when there is none.
        FPainter->setClipRect(QRect(Rect->Left, Rect->Top, Rect->Width(), Rect->Height()),
                              FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // Without etoOpaque a non-clear brush fills only the text's cell, wide as the sum of Dx or the
    // measured extent.
    if (!(Options & etoOpaque) && FBrush.Style != bsClear && FBrush.Color != clNone) {
        int width = 0;
        if (Dx)
            for (size_t i = 0; i < Text.size(); ++i) width += Dx[i];
        else
            width = TextExtent(Text).cx;
        FillCell(X, Y, width);
    }
    DrawRun(X, Y, Text, (Options & etoRtlReading) || FRtlReading, Dx);
    FPainter->setLayoutDirection(Qt::LeftToRight);
    if (clipped) {
        // The saved state has the canvas's transformation: the text scale must not outlive the restore.
        LeaveTextScale();
        FPainter->restore();
    }
}

// --- Shapes -----------------------------------------------------------------------------------------

QPen TQtCanvas::MakePen() const {
    // A clear style or clNone gives no pen at all.
    if (FPen.Style == psClear || FPen.Color == clNone) return QPen(Qt::NoPen);
    QPen p(ToQColor(FPen.Color));
    // The width is at least one pixel.
    p.setWidth(std::max(1, FPen.Width));
    switch (FPen.Style) {
        case psDash:
            p.setStyle(Qt::DashLine);
            break;
        case psDot:
            p.setStyle(Qt::DotLine);
            break;
        case psDashDot:
            p.setStyle(Qt::DashDotLine);
            break;
        case psDashDotDot:
            p.setStyle(Qt::DashDotDotLine);
            break;
        default:
            p.setStyle(Qt::SolidLine);
            break;
    }
    // Wider pens get round ends and joins; one-pixel pens keep square caps and mitre joins.
    p.setCapStyle(FPen.Width > 1 ? Qt::RoundCap : Qt::SquareCap);
    p.setJoinStyle(FPen.Width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return p;
}

QBrush TQtCanvas::MakeBrush() const {
    // Pattern styles map to Qt's patterns; any other style is solid.
    if (FBrush.Style == bsClear || FBrush.Color == clNone) return QBrush(Qt::NoBrush);
    Qt::BrushStyle st = Qt::SolidPattern;
    switch (FBrush.Style) {
        case bsHorizontal:
            st = Qt::HorPattern;
            break;
        case bsVertical:
            st = Qt::VerPattern;
            break;
        case bsFDiagonal:
            st = Qt::FDiagPattern;
            break;
        case bsBDiagonal:
            st = Qt::BDiagPattern;
            break;
        case bsCross:
            st = Qt::CrossPattern;
            break;
        case bsDiagCross:
            st = Qt::DiagCrossPattern;
            break;
        default:
            break;
    }
    return QBrush(ToQColor(FBrush.Color), st);
}

void TQtCanvas::UsePen(bool Fill) {
    FPainter->setPen(MakePen());
    // Without Fill the shape's interior is left unpainted.
    FPainter->setBrush(Fill ? MakeBrush() : QBrush(Qt::NoBrush));
}

void TQtCanvas::LineTo(int X, int Y) {
    LeaveTextScale();
    TPoint from = FPenPos;
    // The pen position moves even when nothing is drawn (a clear pen or zero length).
    FPenPos = {X, Y};
    QPen pen = MakePen();
    if (pen.style() == Qt::NoPen) return;
    FPainter->setPen(pen);
    int dx = X - from.X, dy = Y - from.Y;
    int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) return;
    if (FPen.Width > 1) {
        FPainter->drawLine(from.X, from.Y, X, Y);
        return;
    }
    // Thin lines leave out their end pixel, so a closed figure drawn line by line sets every pixel once.
    int ex = from.X + static_cast<int>(std::lround(double(dx) * (steps - 1) / steps));
    int ey = from.Y + static_cast<int>(std::lround(double(dy) * (steps - 1) / steps));
    if (ex == from.X && ey == from.Y)
        FPainter->drawPoint(from.X, from.Y);
    else
        FPainter->drawLine(from.X, from.Y, ex, ey);
}

void TQtCanvas::Rectangle(const TRect& R) {
    LeaveTextScale();
    if (R.IsEmpty()) return;
    QPen pen = MakePen();
    QBrush brush = MakeBrush();
    if (pen.style() == Qt::NoPen) {
        // Without a pen the fill leaves out the right column and bottom row: a 10 by 10 rectangle
        // fills 9 by 9.
        if (brush.style() != Qt::NoBrush && R.Width() > 1 && R.Height() > 1)
            FPainter->fillRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1), brush);
        return;
    }
    // With a pen the brush covers the whole rectangle and the frame is drawn over it.
    if (brush.style() != Qt::NoBrush) FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), brush);
    int w = std::max(1, FPen.Width);
    // Solid one-pixel and inside-frame pens draw four filled bands inside R; other pens draw a
    // rectangle one pixel smaller with the pen centred on its edges.
    if ((FPen.Style == psSolid && w == 1) || FPen.Style == psInsideFrame) {
        // The frame lies inside the rectangle: four bands of the pen's width.
        QColor c = pen.color();
        // Bands are clamped to R's size, so a rectangle thinner than the pen is filled completely.
        int bw = std::min(w, R.Width()), bh = std::min(w, R.Height());
        FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), bh), c);
        FPainter->fillRect(QRect(R.Left, R.Bottom - bh, R.Width(), bh), c);
        FPainter->fillRect(QRect(R.Left, R.Top, bw, R.Height()), c);
        FPainter->fillRect(QRect(R.Right - bw, R.Top, bw, R.Height()), c);
        return;
    }
    FPainter->setPen(pen);
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
}

void TQtCanvas::Ellipse(const TRect& R) {
    LeaveTextScale();
    if (R.IsEmpty()) return;
    UsePen(true);
    // An inside-frame pen insets the ellipse by half its extra width: width 5 gives an inset of 2.
    int inset = FPen.Style == psInsideFrame ? (std::max(1, FPen.Width) - 1) / 2 : 0;
    FPainter->drawEllipse(
        QRect(R.Left + inset, R.Top + inset, R.Width() - 1 - 2 * inset, R.Height() - 1 - 2 * inset));
}

void TQtCanvas::Polygon(const std::vector<TPoint>& Points) {
    LeaveTextScale();
    if (Points.empty()) return;
    UsePen(true);
    QPolygon poly;
    for (const TPoint& p : Points) poly << QPoint(p.X, p.Y);
    // Odd-even filling leaves the overlapping parts of a self-crossing polygon unfilled.
    FPainter->drawPolygon(poly, Qt::OddEvenFill);
}

void TQtCanvas::Polyline(const std::vector<TPoint>& Points) {
    LeaveTextScale();
    if (Points.size() < 2) return;
    UsePen(false);
    QPolygon poly;
    for (const TPoint& p : Points) poly << QPoint(p.X, p.Y);
    FPainter->drawPolyline(poly);
}

void TQtCanvas::FillRect(const TRect& R) {
    LeaveTextScale();
    QBrush brush = MakeBrush();
    // Nothing is filled for an empty rectangle or a clear brush.
    if (R.IsEmpty() || brush.style() == Qt::NoBrush) return;
    FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), brush);
}

void TQtCanvas::FrameRect(const TRect& R) {
    LeaveTextScale();
    // The frame is one pixel wide in the brush's colour; the pen is not used.
    if (R.IsEmpty() || FBrush.Style == bsClear || FBrush.Color == clNone) return;
    QColor c = ToQColor(FBrush.Color);
    FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
    FPainter->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
}

void TQtCanvas::DrawFocusRect(const TRect& R) {
    LeaveTextScale();
    if (R.Width() < 2 || R.Height() < 2) return;
    FPainter->save();
    QPen pen;
    pen.setWidth(1);
    pen.setDashPattern({1, 1});
    // On engines with raster operations the rectangle is XOR-drawn, so drawing it twice restores
    // the pixels; elsewhere it is plain gray.
    bool xorMode =
        FPainter->paintEngine() && FPainter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    if (xorMode) {
        FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        pen.setColor(Qt::white);
    } else {
        pen.setColor(Qt::gray);
    }
    FPainter->setPen(pen);
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
    // The restore takes back the composition mode, pen and brush.
    FPainter->restore();
}

// --- Pictures ---------------------------------------------------------------------------------------

QImage ToQImage(const TRasterImage& Image) {
    // An empty image gives a null QImage.
    if (Image.Empty()) return QImage();
    QImage img(Image.Width(), Image.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < Image.Height(); ++y)
        std::memcpy(img.scanLine(y), Image.Scanline(y), size_t(Image.Width()) * 4);
    return img;
}

TRasterImage FromQImage(const QImage& Image) {
    if (Image.isNull()) return TRasterImage();
    // Any format is converted to ARGB32 first so the row copy matches.
    QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    TRasterImage out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(out.Scanline(y), img.constScanLine(y), size_t(img.width()) * 4);
    return out;
}

namespace {

// The image's pixels seen by Qt without a copy: valid while Image lives, which is the drawing call.
QImage WrapRaster(const TRasterImage& Image) {
    // The stride of Width * 4 requires the raster's rows to lie back to back in Bits().
    return QImage(reinterpret_cast<const uchar*>(Image.Bits()), Image.Width(), Image.Height(),
                  qsizetype(Image.Width()) * 4, QImage::Format_ARGB32);
}

}  // namespace

void TQtCanvas::DrawRaster(int X, int Y, const TRasterImage& Image) {
    LeaveTextScale();
    if (Image.Empty()) return;
    // drawImage reads the wrapped pixels only during this call.
    FPainter->drawImage(QPoint(X, Y), WrapRaster(Image));
}

void TQtCanvas::StretchDrawRaster(const TRect& R, const TRasterImage& Image) {
    LeaveTextScale();
    if (Image.Empty() || R.IsEmpty()) return;
    FPainter->drawImage(QRect(R.Left, R.Top, R.Width(), R.Height()), WrapRaster(Image));
}

void TQtCanvas::TileRaster(const TRect& R, const TRasterImage& Image, TPoint Origin, TSize TileSize) {
    LeaveTextScale();
    if (R.IsEmpty() || Image.Empty() || TileSize.cx <= 0 || TileSize.cy <= 0) return;
    // The brush's texture is a copy of the image.
    QBrush texture(ToQImage(Image));
    QTransform t;
    t.translate(Origin.X, Origin.Y);
    // One image is scaled to TileSize and the tiles are anchored at Origin: a 16 by 16 image with
    // TileSize 32 by 32 tiles at double size.
    t.scale(double(TileSize.cx) / Image.Width(), double(TileSize.cy) / Image.Height());
    texture.setTransform(t);
    FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), R.Height()), texture);
}

// --- Clipping and mapping ---------------------------------------------------------------------------

TRect TQtCanvas::ClipRect() const {
    // The device rectangle, cut to the update rectangle, is mapped back into canvas coordinates
    // with the inverse transform and cut to the painter's clip; the text scale goes first so the
    // inverse is that of the canvas's own transform.
    LeaveTextScale();
    TSize ds = DeviceSize();
    QRect device(0, 0, ds.cx, ds.cy);
    if (FUpdateRect)
        device &= QRect(FUpdateRect->Left, FUpdateRect->Top, FUpdateRect->Width(), FUpdateRect->Height());
    QRect r = FPainter->worldTransform().inverted().mapRect(device);
    if (FPainter->hasClipping()) r &= FPainter->clipBoundingRect().toAlignedRect();
    if (r.isEmpty()) return TRect{};
    // Width and height become exclusive right and bottom edges.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TQtCanvas::IntersectClipRect(const TRect& R) {
    LeaveTextScale();
    // Negative sizes become 0, so an inverted R clips everything away.
    FPainter->setClipRect(QRect(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height())),
                          FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TQtCanvas::ResetClip() {
    LeaveTextScale();
    FPainter->setClipping(false);
}

void TQtCanvas::SaveClip() {
    LeaveTextScale();
    // The transform is saved with the region because Qt keeps the region in the coordinates of the
    // transform in force at the time.
    FClipStack.push_back({FPainter->hasClipping(), FPainter->clipRegion(), FPainter->worldTransform()});
}

void TQtCanvas::RestoreClip() {
    LeaveTextScale();
    // Restoring with nothing saved does nothing.
    if (FClipStack.empty()) return;
    TSavedClip saved = std::move(FClipStack.back());
    FClipStack.pop_back();
    if (!saved.Enabled) {
        FPainter->setClipping(false);
        return;
    }
    QTransform current = FPainter->worldTransform();
    // The region is set again under its saved transform and the current one is put back, so the
    // clip covers the same device pixels even when the mapping changed since the save.
    FPainter->setWorldTransform(saved.Transform);
    FPainter->setClipRegion(saved.Region);
    FPainter->setWorldTransform(current);
}

void TQtCanvas::SetMapping(const TMapping& Mapping) {
    LeaveTextScale();
    TCanvas::SetMapping(Mapping);
    // An extent of zero gives a scale of 1; WindowExt 1000 and ViewportExt 96 give 0.096, and a
    // point x maps to ViewportOrg.X + (x - WindowOrg.X) * sx.
    double sx = Mapping.WindowExt.cx != 0 ? double(Mapping.ViewportExt.cx) / Mapping.WindowExt.cx : 1.0;
    double sy = Mapping.WindowExt.cy != 0 ? double(Mapping.ViewportExt.cy) / Mapping.WindowExt.cy : 1.0;
    QTransform m(sx, 0, 0, sy, Mapping.ViewportOrg.X - Mapping.WindowOrg.X * sx,
                 Mapping.ViewportOrg.Y - Mapping.WindowOrg.Y * sy);
    // Composing onto the base makes each SetMapping replace the one before.
    FPainter->setWorldTransform(m * FBaseTransform);
}

// --- Image canvases ---------------------------------------------------------------------------------

QImage* TQtRasterCanvas::Prepare(TQImageHolder& Holder, const TRasterImage& Image, int PPIX, int PPIY) {
    // An empty image is painted on a 1 by 1 placeholder so the painter has a device; the
    // destructor does not copy that result back.
    QImage img = Image.Empty() ? QImage(1, 1, QImage::Format_ARGB32) : ToQImage(Image);
    // Painting happens in the premultiplied format; FromQImage converts back to ARGB32.
    Holder.FImage = std::make_unique<QImage>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Dots per inch become dots per metre: 96 / 0.0254 rounds to 3780.
    Holder.FImage->setDotsPerMeterX(static_cast<int>(std::lround(PPIX / 0.0254)));
    Holder.FImage->setDotsPerMeterY(static_cast<int>(std::lround(PPIY / 0.0254)));
    return Holder.FImage.get();
}

TQtRasterCanvas::TQtRasterCanvas(TRasterImage& Image, int PPIX, int PPIY)
    : TQImageHolder(), TQtCanvas(Prepare(*this, Image, PPIX, PPIY)), FTarget(Image) {}

TQtRasterCanvas::~TQtRasterCanvas() {
    // Painting is ended before the pixels are copied back into the target.
    EndPaint();
    if (!FTarget.Empty()) FTarget = FromQImage(*FImage);
}

void InstallQtCanvasSupport() {
    // The primary screen's logical resolution is rounded to whole dots per inch.
    if (QScreen* s = QGuiApplication::primaryScreen())
        SetScreenPixelsPerInch(static_cast<int>(std::lround(s->logicalDotsPerInchX())),
                               static_cast<int>(std::lround(s->logicalDotsPerInchY())));
    // Raster canvases are created through this factory, so callers get a TQtRasterCanvas without
    // naming it.
    SetImageCanvasFactory([](TRasterImage& Image, int PPIX, int PPIY) -> std::unique_ptr<TCanvas> {
        return std::make_unique<TQtRasterCanvas>(Image, PPIX, PPIY);
    });
    InstallQtMetafilePlayer();
}

}  // namespace kvd::qt
