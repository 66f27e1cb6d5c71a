#pragma once
// A source view and a print component on the test printer. The print component converts with a screen
// resolution equal to the printer's (600 dpi), so style lengths are device pixels and the numbers in the
// tests are those of the fixed-metrics canvas: 8 pixels per character, lines 13 pixels high.
#include <memory>
#include <string>
#include <vector>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "model/RVItem.h"
#include "platform/CodePages.h"
#include "print/PtblRV.h"
#include "tests/support/TestPrinter.h"

namespace kvd::test {

struct TPrintEvent {
    int Page;
    TRVPrintingStep Step;
    bool operator==(const TPrintEvent&) const = default;
};

class TPrintEnv {
public:
    // A printable area of Width x Height pixels without margins: 80 characters and 10 lines per page.
    explicit TPrintEnv(int Width = 640, int Height = 130) {
        auto p = std::make_unique<TTestPrinter>();
        p->Paper = {Width, Height};
        Prn = p.get();
        Scope = std::make_unique<TPrinterScope>(std::move(p));
        RVPrintScreenPPIOverride() = 600;
        Source.SetStyle(&Style);
        Source.LeftMargin = Source.RightMargin = Source.TopMargin = Source.BottomMargin = 0;
        Print.SetLeftMarginMM(0);
        Print.SetRightMarginMM(0);
        Print.SetTopMarginMM(0);
        Print.SetBottomMarginMM(0);
        Print.OnFormatting = [this](TCustomZovaVave*, int Page, TRVPrintingStep Step) {
            Formatting.push_back({Page, Step});
        };
        Print.OnSendingToPrinter = [this](TCustomZovaVave*, int Page, TRVPrintingStep Step) {
            Sending.push_back({Page, Step});
        };
    }
    ~TPrintEnv() { RVPrintScreenPPIOverride() = 0; }

    TParaInfo& Para(int No) {
        while (Style.ParaStyles().Count() <= No) Style.ParaStyles().Add();
        return Style.ParaStyles()[No];
    }
    // A paragraph of one line in paragraph style ParaNo.
    void Line(const std::string& Text, int ParaNo = 0) {
        Para(ParaNo);
        Source.RVData().AppendText(Text, 0, ParaNo, TRVTag(), true);
    }
    // A line that continues the last paragraph on a new line.
    void NewLine(const std::string& Text) {
        Source.RVData().AppendText(Text, 0, -1, TRVTag(), true);
        Source.RVData().GetItem(Source.RVData().ItemCount() - 1)->SetBR(true);
    }
    // Count one-line paragraphs "L<first>".. in paragraph style ParaNo.
    void Lines(int First, int Count, int ParaNo = 0) {
        for (int i = First; i < First + Count; ++i) Line("L" + std::to_string(i), ParaNo);
    }
    int Paginate() {
        Print.AssignSource(Source);
        return Print.FormatPages();
    }
    // Start draw items of the pages.
    std::vector<int> Starts() const {
        std::vector<int> r;
        const TRVPageCollection& pages = Print.rv().PrintableData().Pages;
        for (int i = 0; i < pages.Count(); ++i) r.push_back(pages[i].StartDrawItemNo);
        return r;
    }
    const TRVPageInfo& Page(int No) const { return Print.rv().PrintableData().Pages[No - 1]; }
    // The texts drawn on a sheet.
    static std::vector<std::string> Texts(const std::vector<TDrawCall>& Calls) {
        std::vector<std::string> r;
        for (const TDrawCall& c : Calls)
            if ((c.Op == "TextOut" || c.Op == "ExtTextOut") && !c.Text.empty())
                r.push_back(Utf16ToUtf8(c.Text));
        return r;
    }

    TTestPrinter* Prn = nullptr;
    std::unique_ptr<TPrinterScope> Scope;
    TRVStyle Style;
    VAdudUrev Source;
    TRVPrint Print;
    std::vector<TPrintEvent> Formatting, Sending;
};

}  // namespace kvd::test
