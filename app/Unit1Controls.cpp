// The main window's side of embedded controls: wiring what a document brings in, OLE activation, closing
// while an object is open, and the images controls print as.
#include <QCloseEvent>

#include "app/Unit1.h"
#include "platform/CheckBox.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "print/CtrlImg.h"

namespace kvd::app {

// The stored settings that wiring changes only for the screen. They go back into the control while it is
// saved, so Save as writes what the document held (and what the user filled in), not the window's looks.
struct TForm1::TDesignLook {
    std::u16string Caption, Hint;
    bool ShowHint = false, ParentShowHint = true, AutoSize = false, Ctl3D = true, ParentCtl3D = true;
    bool Transparent = false, AllowInPlace = true, AllowActiveDoc = true;
    TcxEditBorderStyle CheckBorder = ebsSingle;
    bool CheckTransparentBorder = true;
    uint32_t CheckAssigned = 0;

    void Take(TControl& C) {
        Caption = C.Text;
        Hint = C.Hint;
        ShowHint = C.ShowHint;
        ParentShowHint = C.ParentShowHint;
        AutoSize = C.AutoSize;
        if (auto* w = dynamic_cast<TWinControl*>(&C)) {
            Ctl3D = w->Ctl3D;
            ParentCtl3D = w->ParentCtl3D;
        }
        if (auto* x = dynamic_cast<TcxCheckBox*>(&C)) {
            Transparent = x->Transparent;
            CheckBorder = x->Style.BorderStyle;
            CheckTransparentBorder = x->Style.TransparentBorder;
            CheckAssigned = x->Style.AssignedValues;
        }
        if (auto* o = dynamic_cast<TOleContainer*>(&C)) {
            AllowInPlace = o->AllowInPlace;
            AllowActiveDoc = o->AllowActiveDoc;
        }
    }
    // Exchanges the kept settings with the control's (the text of a check box only: the others' texts are
    // the user's input).
    void Swap(TControl& C) {
        if (dynamic_cast<TcxCheckBox*>(&C)) std::swap(Caption, C.Text);
        std::swap(Hint, C.Hint);
        std::swap(ShowHint, C.ShowHint);
        std::swap(ParentShowHint, C.ParentShowHint);
        std::swap(AutoSize, C.AutoSize);
        if (auto* w = dynamic_cast<TWinControl*>(&C)) {
            std::swap(Ctl3D, w->Ctl3D);
            std::swap(ParentCtl3D, w->ParentCtl3D);
        }
        if (auto* x = dynamic_cast<TcxCheckBox*>(&C)) {
            std::swap(Transparent, x->Transparent);
            std::swap(CheckBorder, x->Style.BorderStyle);
            std::swap(CheckTransparentBorder, x->Style.TransparentBorder);
            std::swap(CheckAssigned, x->Style.AssignedValues);
        }
        if (auto* o = dynamic_cast<TOleContainer*>(&C)) {
            std::swap(AllowInPlace, o->AllowInPlace);
            std::swap(AllowActiveDoc, o->AllowActiveDoc);
        }
    }
};

namespace {
void ShowHints(TControl& C) {
    C.ShowHint = true;
    C.ParentShowHint = false;
}
}  // namespace

void TForm1::WireControl(TControl& C) {
    auto click = [this](TObject* Sender) { ControlClick(Sender); };
    auto mouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        ControlMouseDown(Sender, Button, Shift, X, Y);
    };
    if (auto* ole = dynamic_cast<TOleContainer*>(&C)) {
        ole->OnActivate = [this](TObject* Sender) { OleActivate(Sender); };
        ole->OnDeactivate = [this](TObject* Sender) { OleDeactivate(Sender); };
        ole->OnMouseDown = mouseDown;
        ole->Hint = u"Double Click to Activate";
        ShowHints(*ole);
    } else if (dynamic_cast<TButton*>(&C)) {
        C.OnClick = click;
        C.OnMouseDown = mouseDown;
    } else if (dynamic_cast<TEdit*>(&C)) {
        C.OnClick = click;
        C.OnMouseDown = mouseDown;
        ShowHints(C);
    } else if (auto* check = dynamic_cast<TcxCheckBox*>(&C)) {
        check->Text.clear();
        check->AutoSize = false;
        check->Style.SetBorderStyle(ebsFlat);
        check->Transparent = true;
        check->Style.SetTransparentBorder(false);
        check->Transparent = true;
        C.OnClick = click;
        C.OnMouseDown = mouseDown;
    } else if (auto* memo = dynamic_cast<TMemo*>(&C)) {
        memo->Ctl3D = false;
        memo->ParentCtl3D = false;
        C.OnClick = click;
        C.OnMouseDown = mouseDown;
        ShowHints(C);
    } else if (auto* combo = dynamic_cast<TComboBox*>(&C)) {
        // No mouse-down handler: a press opens the list, only a choice selects the item.
        C.OnClick = click;
        combo->SelLength = 0;
        ShowHints(C);
    } else {
        return;
    }
    C.Changed();
}

void TForm1::ZovaVave1ControlAction(TObject*, TRVControlAction ControlAction, int, TControl*& ctrl) {
    if (!ctrl) return;
    switch (ControlAction) {
        case rvcaAfterRVFLoad: {
            TDesignLook look;
            look.Take(*ctrl);
            WireControl(*ctrl);
            FDesignLooks[ctrl] = std::make_shared<TDesignLook>(look);
            break;
        }
        case rvcaBeforeRVFSave:
        case rvcaAfterRVFSave:
            // Into the control for the writer, back out afterwards.
            if (auto it = FDesignLooks.find(ctrl); it != FDesignLooks.end()) it->second->Swap(*ctrl);
            break;
        default:
            break;
    }
    if (ctrl == FActiveOle && (ControlAction == rvcaDestroy || ControlAction == rvcaMoveToUndoList ||
                               ControlAction == rvcaBeforeRVFSave))
        DeactivateOleObjects();
    if (ControlAction == rvcaDestroy) {
        FDesignLooks.erase(ctrl);
        if (ctrl == FRightClickedOle) FRightClickedOle = nullptr;
    }
}

void TForm1::ControlClick(TObject* Sender) { ZovaVave1.SelectControl(dynamic_cast<TControl*>(Sender)); }

void TForm1::ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
    FRightClickedOle = nullptr;
    auto* ole = dynamic_cast<TOleContainer*>(Sender);
    // Activation always opens the object in a window of its own.
    if (ole) {
        ole->AllowInPlace = false;
        ole->AllowActiveDoc = false;
    }
    if (Button == mbRight) FRightClickedOle = ole;
    if (Button == mbLeft) ZovaVave1.SelectControl(dynamic_cast<TControl*>(Sender));
}

void TForm1::OleActivate(TObject* Sender) {
    auto* ole = dynamic_cast<TOleContainer*>(Sender);
    if (!ole) return;
    if (ole != FActiveOle) DeactivateOleObjects();
    FActiveOle = ole;
    ole->AllowInPlace = false;
    ole->Modified = false;
}

void TForm1::OleDeactivate(TObject*) {
    if (FActiveOle) FActiveOle->UpdateObject();
}

void TForm1::DeactivateOleObjects() {
    if (TOleContainer* active = FActiveOle) {
        FActiveOle = nullptr;
        active->Close();
    }
    if (TOleContainer* pressed = FRightClickedOle) {
        FRightClickedOle = nullptr;
        pressed->Close();
    }
}

bool TForm1::FormCloseQuery() {
    if (FActiveOle) {
        FActiveOle->Close();
        if (FActiveOle && FActiveOle->State() != osLoaded) {
            MessageBox("OLE Object is active. Close that first", kApplicationTitle, MB_OK);
            return false;
        }
    }
    DeactivateOleObjects();
    return true;
}

void TForm1::closeEvent(QCloseEvent* Event) {
    // An object that cannot be closed raises; the default error handler shows why and the window stays.
    bool canClose = false;
    try {
        canClose = FormCloseQuery();
    } catch (...) {
        HandleCurrentException();
    }
    if (canClose)
        Event->accept();
    else
        Event->ignore();
}

void TForm1::RVPrint1PrintComponent(TCustomRVPrint*, TControl* PrintMe,
                                    std::unique_ptr<TBitmap>& ComponentImage, TCustomRVData*) {
    if (!PrintMe || PrintMe->Width() <= 0 || PrintMe->Height() <= 0) return;
    TRasterImage image(PrintMe->Width(), PrintMe->Height(), ColorToArgb(clWhite));
    {
        std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
        if (auto* edit = dynamic_cast<TCustomEdit*>(PrintMe)) {
            // Printed without the edit frame; the control keeps the border it had (it does not gain one
            // by being printed).
            const TBorderStyle border = edit->BorderStyle;
            edit->BorderStyle = bsNone;
            DrawControlSnapshot(*canvas, *PrintMe);
            edit->BorderStyle = border;
        } else if (auto* combo = dynamic_cast<TComboBox*>(PrintMe)) {
            // The text alone, in the box's font: no frame, no button.
            TCanvasFont font;
            font.Name = combo->Font.Name;
            font.PixelsPerInch = combo->Font.PixelsPerInch;
            font.Height = combo->Font.Height;
            font.Style = combo->Font.Style;
            font.Charset = combo->Font.Charset;
            font.Color = combo->Font.Color;
            canvas->SetFont(font);
            canvas->Brush().Style = bsClear;
            canvas->TextOut(0, 0, combo->Text);
        } else {
            DrawControlSnapshot(*canvas, *PrintMe);
        }
    }
    ComponentImage = std::make_unique<TBitmap>();
    ComponentImage->SetRaster(image);
}

}  // namespace kvd::app
