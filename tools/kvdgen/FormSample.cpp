// examples/form.kvd: a small form to fill in. Each feature that documents can carry adds its own section
// below (one function per section, called in order from BuildFormSample), so the sample grows with the
// viewer without the sections getting in each other's way.
#include <memory>
#include <string>

#include "model/RVItem.h"
#include "platform/CheckBox.h"
#include "platform/CompoundFile.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "tools/kvdgen/Samples.h"

namespace kvd::samples {

namespace {

// Appends items to Data in call order. NextTabOrder numbers each control that is a TWinControl 0,
// 1, 2 and so on as it is added. One builder runs through all sections, so the Tab order follows
// the order the sections are called in.
struct TFormBuilder {
    TCustomRVData& Data;
    int NextTabOrder = 0;

    void Para(int ParaNo, int StyleNo, const std::string& Text) {
        Data.AppendText(Text, StyleNo, ParaNo, TRVTag());
    }
    // ParaNo -1 adds Text to the paragraph in progress instead of starting a new one.
    void More(int StyleNo, const std::string& Text) { Para(-1, StyleNo, Text); }
    // A list paragraph: its marker, then its text.
    void ListItem(int ListNo, int Level, const std::string& Text) {
        // The marker opens the list paragraph, and More then keeps the text in that same
        // paragraph.
        Data.AppendItem("", std::make_unique<TRVMarkerItemInfo>(&Data, ListNo, Level, 1, false));
        More(tsNormal, Text);
    }

    // Puts Control into the text: continuing the paragraph (ParaNo -1) or starting one.
    template <class T>
    T& Control(std::unique_ptr<T> Control, const std::string& Name, int ParaNo = -1) {
        // The reference is taken before ownership moves into the item, so the caller can still set
        // the control's properties after it is placed.
        T& c = *Control;
        c.SetName(Name);
        // The form's own face instead of the system's dialog font.
        c.ParentFont = false;
        c.Font.Name = "Arial";
        c.Font.SetSize(9);
        // Controls that are not TWinControl get no tab position and use up no number.
        if (auto* w = dynamic_cast<TWinControl*>(&c)) w->TabOrder = NextTabOrder++;
        auto item = std::make_unique<TRVControlItemInfo>(nullptr, std::move(Control), 1);
        // ParaNo is set after the item is built, to -1 or the style the caller asked for.
        item->ParaNo = ParaNo;
        Data.AppendItem(Name, std::move(item));
        return c;
    }
};

// ---- Section: embedded form controls --------------------------------------------------------------------

void AddFormControls(TFormBuilder& b) {
    b.Para(psLeft, tsSubheading, "Your details");

    // Each label paragraph is continued by its control, so label and box share a line.
    b.Para(psLeft, tsNormal, "Name: ");
    TEdit& name = b.Control(std::make_unique<TEdit>(), "NameEdit");
    name.SetWidth(220);
    name.Hint = u"Your full name, as it should appear on the invoice";

    b.Para(psLeft, tsNormal, "Customer number: ");
    TEdit& number = b.Control(std::make_unique<TEdit>(), "CustomerEdit");
    number.Text = u"K-1024";
    // The given customer number is shown read-only on a grey background.
    number.ReadOnly = true;
    number.Color = 0xEEEEEE;
    b.More(tsEmphasis, "  (given, cannot be changed)");

    b.Para(psLeft, tsNormal, "PIN (up to 6 digits): ");
    TEdit& pin = b.Control(std::make_unique<TEdit>(), "PinEdit");
    pin.SetWidth(80);
    // Typed characters are masked with '*', and MaxLength holds the PIN to six characters.
    pin.PasswordChar = '*';
    pin.MaxLength = 6;

    b.Para(psLeft, tsSubheading, "Your order");
    b.Para(psLeft, tsNormal, "Delivery: ");
    TComboBox& delivery = b.Control(std::make_unique<TComboBox>(), "DeliveryCombo");
    delivery.Style = csDropDownList;
    for (const char* s : {"Standard (3 to 5 days)", "Express (next day)", "Collect in person"})
        delivery.Items.List.Add(s);
    // ItemIndex and Text both name the first entry, so the list's choice and its shown text agree.
    delivery.ItemIndex = 0;
    delivery.Text = u"Standard (3 to 5 days)";
    delivery.SetWidth(180);

    b.Para(psLeft, tsNormal, "Country: ");
    // Unlike the delivery list, no drop-down-list style is set here, which fits the hint about
    // typing another country.
    TComboBox& country = b.Control(std::make_unique<TComboBox>(), "CountryCombo");
    for (const char* s : {"Austria", "Belgium", "Denmark", "France", "Germany", "Italy", "Netherlands"})
        country.Items.List.Add(s);
    country.Hint = u"Choose a country or type another";

    b.Para(psLeft, tsNormal, "Notes for the delivery:");
    // The memo opens its own indented paragraph under its label instead of continuing it.
    TMemo& notes = b.Control(std::make_unique<TMemo>(), "NotesMemo", psIndented);
    notes.SetBounds(0, 0, 320, 70);
    notes.ScrollBars = ssVertical;
    notes.Lines.List.Add("Please ring twice.");

    // Each check box opens a paragraph, and its caption follows as ordinary text.
    TcxCheckBox& newsletter = b.Control(std::make_unique<TcxCheckBox>(), "NewsletterCheck", psLeft);
    newsletter.Text = u"Newsletter";  // the viewer shows check boxes without their caption
    newsletter.SetBounds(0, 0, 21, 21);
    b.More(tsNormal, " Send me the newsletter");

    TcxCheckBox& gift = b.Control(std::make_unique<TcxCheckBox>(), "GiftCheck", psLeft);
    gift.SetBounds(0, 0, 21, 21);
    gift.Properties.AllowGrayed = true;
    gift.State = cbsGrayed;
    b.More(tsNormal, " Gift wrap (a third state: not decided yet)");

    b.Para(psLeft, tsSubheading, "Terms");
    b.Para(psLeft, tsNormal, "The terms of delivery, packaged as a text file (double-click to open): ");
    TOleContainer& terms = b.Control(std::make_unique<TOleContainer>(), "TermsObject");
    terms.SetBounds(0, 0, 120, 64);
    const std::string text =
        "Terms of delivery\r\n\r\n"
        "1. Goods are delivered to the address given in the form.\r\n"
        "2. Express orders placed before noon leave the same day.\r\n"
        "3. Goods may be returned within 14 days.\r\n";
    // The terms travel inside the document as a packaged file with a name, a path and the text
    // above as its contents.
    terms.SetObjectData(MakePackagedFileObject({"terms.txt", "C:\\Forms\\terms.txt", text}));

    // An empty paragraph for the button to continue, so Submit starts a line of its own.
    b.Para(psLeft, tsNormal, "");
    TButton& submit = b.Control(std::make_unique<TButton>(), "SubmitButton");
    submit.Text = u"Submit";
    submit.SetWidth(90);
    b.More(tsEmphasis, "  Fill in the form, then keep it with File, Save as.");
}

// ---- Section: lists ---------------------------------------------------------------------------------------

void AddHowToOrder(TFormBuilder& b) {
    b.Para(psLeft, tsSubheading, "How to order");
    b.ListItem(lsNumbered, 0, "Fill in your details.");
    b.ListItem(lsNumbered, 0, "Choose the delivery:");
    b.ListItem(lsNumbered, 1, "standard delivery takes three to five days;");
    b.ListItem(lsNumbered, 1, "express orders placed before noon leave the same day.");
    b.ListItem(lsNumbered, 0, "Press Submit.");
    b.Para(psLeft, tsNormal, "Good to know:");
    b.ListItem(lsBulleted, 0, "Orders can be changed until they leave the warehouse.");
    b.ListItem(lsBulleted, 0, "Goods may be returned within 14 days.");
}

}  // namespace

// Sections are written in call order: heading, introduction, lists, controls, closing line. Moving
// a call moves its section and changes the Tab order of the controls.
void BuildFormSample(TCustomRVData& Data) {
    TFormBuilder b{Data};
    b.Para(psCentered, tsHeading, "An order form");
    b.Para(psLeft, tsNormal,
           "This form holds live controls: type into the boxes, choose from the lists, tick the boxes and "
           "save the filled-in form again. Tab moves from control to control.");
    AddHowToOrder(b);
    AddFormControls(b);
    b.Para(psCentered, tsEmphasis, "End of the form.");
}

}  // namespace kvd::samples
