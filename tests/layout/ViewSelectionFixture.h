#pragma once
// A view with selection allowed on a test window and a canvas of fixed character widths, for tests that
// drive the selection with synthesized mouse input.
#include <gtest/gtest.h>

#include "layout/RVRVData.h"
#include "layout/ZovaVave.h"
#include "platform/CodePages.h"
#include "platform/Streams.h"
#include "rvf/MainWindowSettings.h"
#include "tests/layout/ViewTestPeer.h"
#include "tests/support/TestCanvas.h"

namespace kvd::test {

constexpr int kCharWidth = 6;

class TViewSelectionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDocumentClasses();
        ApplyMainWindowStyleSheet(Style);
        Style.SelectionMode = rvsmChar;
        View.SetName("ZovaVave1");
        View.SetStyle(&Style);
        View.SetFormatCanvas(&Canvas);
        View.PaintThroughBuffer = false;
        View.SetOptions(View.Options() | RVSet(rvoAllowSelection));
        View.WindowCreated(&Peer);
        View.OnSelect = [this](TObject*) { ++Selects; };
    }
    void TearDown() override { View.WindowDestroying(); }

    void Add(const std::string& Text, bool NewPara = true) {
        View.RVData().AppendText(Text, 0, 0, TRVTag());
        if (!NewPara) View.RVData().GetItem(View.ItemCount() - 1)->ItemOptions |= rvifContinuePara;
    }
    const TRVDrawLines& Lines() { return View.RVData().DrawItems(); }
    // A client point inside character K (0-based, left half) of draw item D.
    TPoint At(int D, int K) {
        const TRVDrawLineInfo& d = Lines()[D];
        return {d.Left + K * kCharWidth + 1 - View.HPos(), d.Top + 3 - View.DocumentTop()};
    }
    void Drag(TPoint From, TPoint To, TShiftState Shift = 0) {
        View.MouseDown(mbLeft, Shift | ssLeft, From.X, From.Y);
        View.MouseMove(Shift | ssLeft, To.X, To.Y);
        View.MouseUp(mbLeft, Shift, To.X, To.Y);
    }
    std::string SelText() { return Utf16ToUtf8(View.GetSelText()); }
    // Reads Rvf (a copied selection) into Other, a view with the main window's settings and Sheet.
    static bool ReadBack(const std::string& Rvf, VAdudUrev& Other, TRVStyle& Sheet) {
        Other.SetStyle(&Sheet);
        Other.SetOptions(MainWindowViewOptions);
        Other.SetRVFOptions(MainWindowRVFOptions);
        TMemoryStream in(Rvf);
        return Other.LoadDocumentStream(in);
    }

    TRVStyle Style;
    TFixedMetricsCanvas Canvas{kCharWidth, 10, 3};
    TTestWindowPeer Peer{{300, 200}};
    VAdudUrev View;
    int Selects = 0;
};

}  // namespace kvd::test
