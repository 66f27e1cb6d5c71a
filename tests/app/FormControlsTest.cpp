// The main window with a form: every control of examples/form.kvd filled in through its widget, saved and
// opened again (values read back, also by the Free Pascal runtime's reader of component streams when it is
// installed), Tab order through the controls and out of the view, the wiring rules per class, the images
// controls print as, and closing the window while an OLE object is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Unit1.h"
#include "layout/RVRVData.h"
#include "model/RVItem.h"
#include "platform/CheckBox.h"
#include "platform/CompoundFile.h"
#include "platform/Graphics.h"
#include "platform/OleContainer.h"
#include "platform/StdCtrls.h"
#include "platform/Streams.h"
#include "platform/qt/QtControlPeers.h"
#include "platform/qt/QtOleObjectWindow.h"
#include "platform/qt/QtScrollerWidget.h"
#include "rvf/ComponentStream.h"
#include "tests/app/AppTestUtil.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using namespace kvd::app;

namespace {

const std::string kForm = std::string(KVD_SOURCE_DIR) + "/examples/form.kvd";

std::string ReadAll(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FormControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApp();
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Open(kForm);
    }
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(dialogs->Unexpected().empty());
    }
    std::string Path(const std::string& Name) const { return dir.path().toStdString() + "/" + Name; }
    void Open(const std::string& Name) {
        dialogs->QueueOpen(Name, 1);
        form->Open1->trigger();
        ASSERT_GT(form->ZovaVave1.ItemCount(), 0);
    }
    // The control named Name, of class T.
    template <class T>
    T& Control(const std::string& Name) {
        // Table cells included.
        for (const TRVControlItemRef& r : form->ZovaVave1.RVData().ControlItems())
            if (auto* ci = dynamic_cast<TRVControlItemInfo*>(r.Data->GetItem(r.ItemNo)))
                if (ci->Control() && ci->Control()->Name() == Name) return dynamic_cast<T&>(*ci->Control());
        throw std::runtime_error("no control " + Name);
    }
    template <class W>
    W* Widget(const TControl& C) {
        return dynamic_cast<W*>(qt::ControlWidget(C.ControlPeer()));
    }
    int ItemOf(const std::string& Name) {
        return form->ZovaVave1.RVData().FindControlItem(&Control<TControl>(Name)).ItemNo;
    }
    // Brings the control into the window and gives its widget the focus, as a click would.
    QWidget* Focus(TControl& C) {
        form->ZovaVave1.ScrollTo(form->ZovaVave1.DocumentTop() + static_cast<int>(C.Tag()) - 20);
        QWidget* w = qt::ControlWidget(C.ControlPeer());
        w->setFocus(Qt::MouseFocusReason);
        return w;
    }

    test::TScriptedDialogsScope dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(FormControlsTest, EveryControlHasItsWidgetShowingItsProperties) {
    auto* name = Widget<QLineEdit>(Control<TEdit>("NameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->toolTip().startsWith("Your full name"));
    auto* customer = Widget<QLineEdit>(Control<TEdit>("CustomerEdit"));
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->text(), "K-1024");
    EXPECT_TRUE(customer->isReadOnly());
    auto* pin = Widget<QLineEdit>(Control<TEdit>("PinEdit"));
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin->maxLength(), 6);
    auto* delivery = Widget<QComboBox>(Control<TComboBox>("DeliveryCombo"));
    ASSERT_NE(delivery, nullptr);
    EXPECT_FALSE(delivery->isEditable());
    EXPECT_EQ(delivery->count(), 3);
    EXPECT_EQ(delivery->currentIndex(), 0);
    EXPECT_TRUE(Widget<QComboBox>(Control<TComboBox>("CountryCombo"))->isEditable());
    auto* notes = Widget<QPlainTextEdit>(Control<TMemo>("NotesMemo"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->toPlainText(), "Please ring twice.");
    EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* gift = Widget<QCheckBox>(Control<TcxCheckBox>("GiftCheck"));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Widget<QPushButton>(Control<TButton>("SubmitButton"))->text(), "Submit");
    QWidget* terms = qt::ControlWidget(Control<TOleContainer>("TermsObject").ControlPeer());
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->toolTip(), "Double Click to Activate");
    // Placed where their items are, in the view's window.
    const TEdit& e = Control<TEdit>("NameEdit");
    EXPECT_EQ(name->geometry(), QRect(e.Left(), e.Top(), e.Width(), e.Height()));
    EXPECT_TRUE(name->isVisible());
}

TEST_F(FormControlsTest, FilledInValuesSurviveSaveAsAndReopen) {
    QTest::keyClicks(Focus(Control<TEdit>("NameEdit")), "Ada Lovelace");
    QTest::keyClicks(Focus(Control<TEdit>("CustomerEdit")), "X");  // read-only
    QTest::keyClicks(Focus(Control<TEdit>("PinEdit")), "12345678");
    QTest::keyClick(Focus(Control<TComboBox>("DeliveryCombo")), Qt::Key_Down);
    QWidget* country = Focus(Control<TComboBox>("CountryCombo"));
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : country, "Italy");
    QWidget* notes = Focus(Control<TMemo>("NotesMemo"));
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, "Leave it at the door");
    Focus(Control<TcxCheckBox>("NewsletterCheck"));
    QTest::mouseClick(Widget<QCheckBox>(Control<TcxCheckBox>("NewsletterCheck")), Qt::LeftButton);
    Focus(Control<TcxCheckBox>("GiftCheck"));
    QTest::mouseClick(Widget<QCheckBox>(Control<TcxCheckBox>("GiftCheck")), Qt::LeftButton);

    // Written into the properties at once.
    EXPECT_EQ(Control<TEdit>("NameEdit").Text, u"Ada Lovelace");
    EXPECT_EQ(Control<TEdit>("CustomerEdit").Text, u"K-1024");
    EXPECT_EQ(Control<TEdit>("PinEdit").Text, u"123456");
    EXPECT_EQ(Control<TComboBox>("DeliveryCombo").ItemIndex, 1);
    EXPECT_EQ(Control<TComboBox>("DeliveryCombo").Text, u"Express (next day)");
    EXPECT_EQ(Control<TComboBox>("CountryCombo").Text, u"Italy");
    EXPECT_EQ(Control<TComboBox>("CountryCombo").ItemIndex, 5);
    EXPECT_EQ(Control<TMemo>("NotesMemo").Lines.List.Items(),
              (std::vector<std::string>{"Please ring twice.", "Leave it at the door"}));
    EXPECT_EQ(Control<TcxCheckBox>("NewsletterCheck").State, cbsChecked);
    EXPECT_EQ(Control<TcxCheckBox>("GiftCheck").State, cbsUnchecked);

    const std::string saved = Path("filled.kvd");
    dialogs->QueueSave(saved, 1);
    form->Saveas1->trigger();
    ASSERT_FALSE(ReadAll(saved).empty());

    form = std::make_unique<TForm1>();
    form->show();
    Open(saved);
    EXPECT_EQ(Control<TEdit>("NameEdit").Text, u"Ada Lovelace");
    EXPECT_EQ(Widget<QLineEdit>(Control<TEdit>("NameEdit"))->text(), "Ada Lovelace");
    EXPECT_EQ(Control<TEdit>("PinEdit").Text, u"123456");
    EXPECT_EQ(Control<TComboBox>("DeliveryCombo").ItemIndex, 1);
    EXPECT_EQ(Widget<QComboBox>(Control<TComboBox>("DeliveryCombo"))->currentIndex(), 1);
    EXPECT_EQ(Control<TComboBox>("CountryCombo").Text, u"Italy");
    EXPECT_EQ(Control<TMemo>("NotesMemo").Lines.List.Count(), 2);
    EXPECT_EQ(Control<TcxCheckBox>("NewsletterCheck").State, cbsChecked);
    EXPECT_EQ(Widget<QCheckBox>(Control<TcxCheckBox>("NewsletterCheck"))->checkState(), Qt::Checked);
    EXPECT_EQ(Control<TcxCheckBox>("GiftCheck").State, cbsUnchecked);
}

// The bodies in the saved file, read by the Free Pascal runtime's ObjectBinaryToText: an implementation of
// the component stream that shares no code with ours.
TEST_F(FormControlsTest, SavedControlBodiesReadBackWithAnIndependentReader) {
    if (std::system("command -v fpc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    QTest::keyClicks(Focus(Control<TEdit>("NameEdit")), "Grace Hopper");
    QTest::mouseClick(Widget<QCheckBox>(Control<TcxCheckBox>("NewsletterCheck")), Qt::LeftButton);
    const std::string saved = Path("bodies.kvd");
    dialogs->QueueSave(saved, 1);
    form->Saveas1->trigger();
    const std::string bytes = ReadAll(saved);

    namespace fs = std::filesystem;
    const fs::path tool = fs::path(KVD_BINARY_DIR) / "tests" / "app" / "objbin2text";
    if (!fs::exists(tool)) {
        const std::string cmd = "fpc -v0 -FE'" + dir.path().toStdString() + "' -o'" + tool.string() + "' '" +
                                KVD_SOURCE_DIR + "/tests/rvf/tools/objbin2text.pas' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // Every body is a 32-bit length and a "TPF0" stream.
    std::string text;
    for (size_t at = bytes.find("TPF0"); at != std::string::npos; at = bytes.find("TPF0", at + 4)) {
        ASSERT_GE(at, 4u);
        const uint32_t len = uint8_t(bytes[at - 4]) | uint8_t(bytes[at - 3]) << 8 |
                             uint8_t(bytes[at - 2]) << 16 | uint32_t(uint8_t(bytes[at - 1])) << 24;
        ASSERT_LE(at + len, bytes.size());
        // A table's own stream holds its cells as custom data, which a generic reader cannot decode; the
        // controls inside the cells are checked as bodies of their own.
        if (bytes.compare(at + 4, 11, "\x0ATRVTableSW") == 0) continue;
        const std::string in = Path("body.bin"), out = Path("body.txt");
        std::ofstream(in, std::ios::binary) << bytes.substr(at, len);
        const std::string cmd = "'" + tool.string() + "' '" + in + "' '" + out + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        text += ReadAll(out);
    }
    EXPECT_NE(text.find("object NameEdit: TEdit"), std::string::npos) << text;
    EXPECT_NE(text.find("Text = 'Grace Hopper'"), std::string::npos) << text;
    EXPECT_NE(text.find("State = cbsChecked"), std::string::npos) << text;
    // The check box keeps the caption the document gave it: the window shows it without, but saves it.
    EXPECT_NE(text.find("Caption = 'Newsletter'"), std::string::npos) << text;
    EXPECT_NE(text.find("'Please ring twice.'"), std::string::npos) << text;
}

TEST_F(FormControlsTest, SavingAnUntouchedFormKeepsEveryControlAsTheDocumentHadIt) {
    auto bodies = [](TCustomZovaVave& View) {
        std::vector<std::string> out;
        for (const TRVControlItemRef& r : View.RVData().ControlItems()) {
            TControl& c = *static_cast<TRVControlItemInfo*>(r.Data->GetItem(r.ItemNo))->Control();
            // Where the view placed it is no setting of the document.
            c.SetTag(0);
            c.SetBounds(0, 0, c.Width(), c.Height());
            TMemoryStream s;
            WriteComponent(s, c);
            out.push_back(s.ToString());
        }
        return out;
    };
    TForm1 plain;  // read without a window's wiring
    ASSERT_TRUE(plain.ZovaVave1.LoadDocumentFile(kForm));
    const std::string saved = Path("untouched.kvd");
    dialogs->QueueSave(saved, 1);
    form->Saveas1->trigger();
    TForm1 again;
    again.ZovaVave1.OnControlAction = nullptr;
    ASSERT_TRUE(again.ZovaVave1.LoadDocumentFile(saved));
    plain.ZovaVave1.OnControlAction = nullptr;
    TForm1 original;
    original.ZovaVave1.OnControlAction = nullptr;
    ASSERT_TRUE(original.ZovaVave1.LoadDocumentFile(kForm));
    EXPECT_EQ(bodies(again.ZovaVave1), bodies(original.ZovaVave1));
}

TEST_F(FormControlsTest, TabGoesThroughTheControlsInDocumentOrderAndOutOfTheView) {
    form->ZovaVave1Window->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->ZovaVave1Window, Qt::Key_Tab);
    const char* const order[] = {"NameEdit",     "CustomerEdit", "PinEdit",         "DeliveryCombo",
                                 "CountryCombo", "NotesMemo",    "NewsletterCheck", "GiftCheck",
                                 "TermsObject",  "SubmitButton", "RemarkEdit"};  // the last in a table cell
    for (const char* name : order) {
        SCOPED_TRACE(name);
        TControl& c = Control<TControl>(name);
        EXPECT_TRUE(c.Focused());
        // The focused control is inside the window.
        EXPECT_GE(c.Top(), 0);
        EXPECT_LE(c.Top() + c.Height(), form->ZovaVave1.ClientHeight());
        EXPECT_EQ(form->ZovaVave1.RVData().FocusedItem.ItemNo, ItemOf(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Out of the view, to the next control of the window.
    QWidget* outside = QApplication::focusWidget();
    ASSERT_NE(outside, nullptr);
    EXPECT_FALSE(outside == form->ZovaVave1Window || form->ZovaVave1Window->isAncestorOf(outside));
    EXPECT_FALSE(form->ZovaVave1.RVData().FocusedItem.Found());
    // Shift+Tab comes back to the last control.
    QTest::keyClick(outside, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Control<TControl>("RemarkEdit").Focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Control<TControl>("SubmitButton").Focused());
}

// Records the regions the view's window is asked to repaint.
class TPaintRegions : public QObject {
public:
    explicit TPaintRegions(QWidget* W) { W->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) Region += static_cast<QPaintEvent*>(Event)->region();
        return false;
    }
    QRegion Region;
};

TEST_F(FormControlsTest, TheFocusFrameIsRepaintedAwayWhenItsControlLosesTheFocus) {
    form->ZovaVave1Window->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(form->ZovaVave1Window, Qt::Key_Tab);
    TControl& name = Control<TControl>("NameEdit");
    ASSERT_TRUE(name.Focused());
    QCoreApplication::processEvents();
    QWidget* edit = qt::ControlWidget(name.ControlPeer());
    // A point of the dotted frame: one pixel outside the item's box, which is the control plus its spacing.
    const int spacing = form->ZovaVave1.RVData()
                            .FocusedItem.Data->GetItem(form->ZovaVave1.RVData().FocusedItem.ItemNo)
                            ->GetBorderWidth();
    const QPoint framePoint(edit->geometry().left() - spacing - 1, edit->geometry().center().y());
    TPaintRegions painted(form->ZovaVave1Window->viewport());
    // The focus goes to a widget outside the view by a click, not by Tab.
    QWidget* outside = form->findChild<QTabBar*>();
    ASSERT_NE(outside, nullptr);
    outside->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_FALSE(name.Focused());
    EXPECT_TRUE(painted.Region.contains(framePoint));
}

TEST_F(FormControlsTest, WidgetsOutOfSightCatchUpWhenTheyComeIntoViewOrTheWindowGrows) {
    TControl& name = Control<TControl>("NameEdit");
    TControl& remark = Control<TControl>("RemarkEdit");
    QWidget* nameBox = qt::ControlWidget(name.ControlPeer());
    QWidget* remarkBox = qt::ControlWidget(remark.ControlPeer());
    QWidget* viewport = form->ZovaVave1Window->viewport();
    auto placed = [](const TControl& C, const QWidget* W) { return W->x() == C.Left() && W->y() == C.Top(); };
    // Down to the end and back up by small steps: every widget in sight stands where its control is.
    const int end = form->ZovaVave1.AreaHeight();
    for (int pos = end; pos >= 0; pos -= 7) {
        form->ZovaVave1.SetVPos(pos, true);
        for (auto [c, w] : {std::pair{&name, nameBox}, std::pair{&remark, remarkBox}}) {
            const bool inSight = w->geometry().intersects(viewport->rect()) ||
                                 QRect(c->Left(), c->Top(), 1, 1).intersects(viewport->rect());
            if (inSight) {
                ASSERT_TRUE(placed(*c, w)) << c->Name() << " at " << pos;
            }
        }
    }
    // A short window at the top shows the name box not yet; the window grows and shows it where it belongs.
    form->resize(form->width(), form->height() - 250);
    QCoreApplication::processEvents();
    form->ZovaVave1.ScrollTo(0);
    form->ZovaVave1.SetVPos(1, true);
    form->ZovaVave1.SetVPos(0, true);
    ASSERT_GT(name.Top(), viewport->height());
    form->resize(form->width(), form->height() + 300);
    QCoreApplication::processEvents();
    ASSERT_LT(name.Top(), viewport->height());
    EXPECT_TRUE(placed(name, nameBox));
}

TEST_F(FormControlsTest, TheWheelOverAControlScrollsTheDocumentAndTurnsOnlyAFocusedComboBox) {
    // The window shows part of the form only, so that it can scroll.
    form->resize(form->width(), 400);
    QApplication::processEvents();
    auto wheel = [&](QWidget* W) {
        const QPointF at(W->width() / 2, W->height() / 2);
        QWheelEvent e(at, W->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &e);
        QApplication::processEvents();
    };
    TEdit& name = Control<TEdit>("NameEdit");
    form->ZovaVave1.ScrollTo(form->ZovaVave1.DocumentTop() + static_cast<int>(name.Tag()) - 20);
    const int before = form->ZovaVave1.DocumentTop();
    wheel(Widget<QLineEdit>(name));
    EXPECT_GT(form->ZovaVave1.DocumentTop(), before);

    TComboBox& delivery = Control<TComboBox>("DeliveryCombo");
    auto* box = Widget<QComboBox>(delivery);
    form->ZovaVave1.ScrollTo(form->ZovaVave1.DocumentTop() + static_cast<int>(delivery.Tag()) - 20);
    const int above = form->ZovaVave1.DocumentTop();
    wheel(box);
    EXPECT_GT(form->ZovaVave1.DocumentTop(), above);
    EXPECT_EQ(box->currentIndex(), 0);  // scrolling past it changed nothing
    Focus(delivery);
    const int focusedAt = form->ZovaVave1.DocumentTop();
    wheel(box);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(form->ZovaVave1.DocumentTop(), focusedAt);
}

TEST_F(FormControlsTest, WiringFollowsTheClassOfEachControl) {
    const TcxCheckBox& check = Control<TcxCheckBox>("NewsletterCheck");
    EXPECT_TRUE(check.Text.empty());
    EXPECT_EQ(Widget<QCheckBox>(check)->text(), "");
    EXPECT_FALSE(check.AutoSize);
    EXPECT_EQ(check.Style.BorderStyle, ebsFlat);
    EXPECT_TRUE(check.Transparent);
    EXPECT_FALSE(check.Style.TransparentBorder);
    EXPECT_TRUE(check.OnClick && check.OnMouseDown);

    const TComboBox& combo = Control<TComboBox>("DeliveryCombo");
    EXPECT_TRUE(combo.OnClick);
    EXPECT_FALSE(combo.OnMouseDown);
    EXPECT_TRUE(combo.ShowHint);
    EXPECT_TRUE(Control<TEdit>("NameEdit").ShowHint);
    EXPECT_TRUE(Control<TMemo>("NotesMemo").ShowHint);
    EXPECT_FALSE(Control<TMemo>("NotesMemo").Ctl3D);
    EXPECT_TRUE(Control<TOleContainer>("TermsObject").ShowHint);
    EXPECT_FALSE(Control<TButton>("SubmitButton").ShowHint);  // as the document stored it

    // A press on the combo box selects nothing; choosing from it selects its item.
    const TRVControlItemRef& selected = form->ZovaVave1.RVData().SelectedItem;
    auto* box = Widget<QComboBox>(combo);
    QTest::mousePress(box, Qt::LeftButton);
    box->hidePopup();
    QTest::mouseRelease(box, Qt::LeftButton);
    EXPECT_FALSE(selected.Found());
    Focus(Control<TComboBox>("DeliveryCombo"));
    QTest::keyClick(box, Qt::Key_Down);
    box->activated(box->currentIndex());  // what choosing in the list reports
    EXPECT_EQ(selected.ItemNo, ItemOf("DeliveryCombo"));
    // A press on an edit box selects its item; so does a click on the check box.
    QTest::mousePress(Focus(Control<TEdit>("NameEdit")), Qt::LeftButton);
    EXPECT_EQ(selected.ItemNo, ItemOf("NameEdit"));
    Focus(Control<TcxCheckBox>("NewsletterCheck"));
    QTest::mouseClick(Widget<QCheckBox>(check), Qt::LeftButton);
    EXPECT_EQ(selected.ItemNo, ItemOf("NewsletterCheck"));
}

TEST_F(FormControlsTest, EveryControlPrintsAsAnImageOfItself) {
    // Filled in, so that edit boxes (printed without their frame) and combo boxes (their text alone) show
    // something.
    Control<TEdit>("NameEdit").Text = u"Ada";
    Control<TEdit>("PinEdit").Text = u"1234";
    Control<TComboBox>("CountryCombo").Text = u"Italy";
    for (const char* name : {"NameEdit", "PinEdit", "DeliveryCombo", "CountryCombo", "NotesMemo",
                             "NewsletterCheck", "GiftCheck", "TermsObject", "SubmitButton"}) {
        SCOPED_TRACE(name);
        TControl& c = Control<TControl>(name);
        std::unique_ptr<TBitmap> image;
        form->RVPrint1PrintComponent(&form->RVPrint1, &c, image, nullptr);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Width(), c.Width());
        ASSERT_EQ(image->Height(), c.Height());
        ASSERT_NE(image->Raster(), nullptr);
        const TRasterImage& pixels = *image->Raster();
        bool drawn = false;
        for (int y = 0; y < pixels.Height() && !drawn; ++y)
            for (int x = 0; x < pixels.Width() && !drawn; ++x)
                drawn = (pixels.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_TRUE(drawn) << "nothing drawn";
    }
}

TEST_F(FormControlsTest, PrintingAnEditKeepsTheBorderItHad) {
    TEdit& edit = Control<TEdit>("NameEdit");
    edit.BorderStyle = bsNone;
    std::unique_ptr<TBitmap> image;
    form->RVPrint1PrintComponent(&form->RVPrint1, &edit, image, nullptr);
    EXPECT_EQ(edit.BorderStyle, bsNone);
    edit.BorderStyle = bsSingle;
    form->RVPrint1PrintComponent(&form->RVPrint1, &edit, image, nullptr);
    EXPECT_EQ(edit.BorderStyle, bsSingle);
    // Printed without its frame either way: the corner shows the edit's colour, not a frame line.
    ASSERT_NE(image->Raster(), nullptr);
    const TRasterImage& pixels = *image->Raster();
    EXPECT_EQ(pixels.Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FormControlsTest, DoubleClickOpensTheObjectInItsWindowAndClosingTheWindowClosesItFirst) {
    TOleContainer& terms = Control<TOleContainer>("TermsObject");
    QWidget* box = Focus(terms);
    QTest::mouseDClick(box, Qt::LeftButton);
    ASSERT_EQ(terms.State(), osOpen);
    EXPECT_EQ(form->ActiveOle(), &terms);
    EXPECT_FALSE(terms.AllowInPlace);
    auto* window = form->findChild<QDialog*>("OleObjectWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith("terms.txt"));

    // The packaged file is saved through the save dialog, byte for byte.
    const std::string file = Path("terms-copy.txt");
    dialogs->QueueSave(file, 1);
    window->findChild<QPushButton*>("SaveFileButton")->click();
    EXPECT_EQ(ReadAll(file), ReadPackagedFile(terms.ObjectData())->Data);

    EXPECT_TRUE(form->close());
    EXPECT_EQ(terms.State(), osLoaded);
    EXPECT_EQ(form->ActiveOle(), nullptr);
    EXPECT_TRUE(dialogs->Messages().empty());
}

// How an object is activated follows its AutoActivate: on getting the focus (Tab or a click), on a double
// click, or only by Enter. The window getting the focus back (after the object's window closed) opens
// nothing.
TEST_F(FormControlsTest, AnObjectOpensAsItsAutoActivateSays) {
    struct TCase {
        TAutoActivate Mode;
        bool OnFocus, OnDoubleClick;
    };
    TOleContainer& terms = Control<TOleContainer>("TermsObject");
    QWidget* box = qt::ControlWidget(terms.ControlPeer());
    // Closes the object and gives the main window the focus back, as the user's return to it would.
    auto closeObject = [&] {
        form->DeactivateOleObjects();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get()) && terms.State() == osLoaded;
    };
    for (const TCase& k :
         {TCase{aaGetFocus, true, true}, TCase{aaDoubleClick, false, true}, TCase{aaManual, false, false}}) {
        SCOPED_TRACE(int(k.Mode));
        terms.AutoActivate = k.Mode;
        // Tab from the control before it.
        QTest::keyClick(Focus(Control<TControl>("GiftCheck")), Qt::Key_Tab);
        ASSERT_EQ(form->ZovaVave1.RVData().FocusedItem.ItemNo, ItemOf("TermsObject"));
        EXPECT_EQ(terms.State(), k.OnFocus ? osOpen : osLoaded);
        EXPECT_EQ(form->ActiveOle(), k.OnFocus ? &terms : nullptr);
        if (k.OnFocus) {
            // Its window closes; the main window, and with it the box, gets the focus back: it stays closed.
            auto* window = form->findChild<QDialog*>("OleObjectWindow");
            ASSERT_NE(window, nullptr);
            window->close();
            ASSERT_EQ(terms.State(), osLoaded);
            ASSERT_TRUE(closeObject());
            box->clearFocus();
            box->setFocus(Qt::ActiveWindowFocusReason);
            ASSERT_TRUE(box->hasFocus());
            EXPECT_EQ(terms.State(), osLoaded);
            // A click onto it opens it again.
            Focus(Control<TControl>("GiftCheck"));
            Focus(terms);
            EXPECT_EQ(terms.State(), osOpen);
        }
        ASSERT_TRUE(closeObject());
        // A double click on the box that has the focus.
        Focus(terms);
        ASSERT_TRUE(closeObject());
        ASSERT_TRUE(box->hasFocus());
        QTest::mouseDClick(box, Qt::LeftButton);
        EXPECT_EQ(terms.State(), k.OnDoubleClick ? osOpen : osLoaded);
        ASSERT_TRUE(closeObject());
        // Enter opens it whatever the mode.
        QTest::keyClick(Focus(terms), Qt::Key_Return);
        EXPECT_EQ(terms.State(), osOpen);
        EXPECT_EQ(form->ActiveOle(), &terms);
        ASSERT_TRUE(closeObject());
    }
}

TEST_F(FormControlsTest, AnObjectThatStaysOpenKeepsTheWindowOpen) {
    // A window that refuses to close, as a busy object server would.
    struct TStubborn : TOleObjectWindow {
        void Close() override {}
    };
    SetOleObjectWindowFactory([](TOleContainer&) { return std::make_unique<TStubborn>(); });
    TOleContainer& terms = Control<TOleContainer>("TermsObject");
    terms.DoVerb(ovPrimary);
    ASSERT_EQ(form->ActiveOle(), &terms);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"OLE Object is active. Close that first"});
    EXPECT_TRUE(form->isVisible());
    terms.ObjectWindowClosed();  // the server let go
    EXPECT_TRUE(form->close());
    qt::InstallQtOleObjectWindow();
}

TEST_F(FormControlsTest, ActivatingASecondObjectClosesTheFirst) {
    TOleContainer& first = Control<TOleContainer>("TermsObject");
    auto second = std::make_unique<TOleContainer>();
    second->SetObjectData(MakePackagedFileObject({"other.txt", "other.txt", "x"}));
    second->SetParent(&form->ZovaVave1);
    second->OnActivate = [this](TObject* s) { form->OleActivate(s); };
    first.DoVerb(ovPrimary);
    second->DoVerb(ovPrimary);
    EXPECT_EQ(first.State(), osLoaded);
    EXPECT_EQ(second->State(), osOpen);
    EXPECT_EQ(form->ActiveOle(), second.get());
    form->DeactivateOleObjects();
    EXPECT_EQ(second->State(), osLoaded);
}

}  // namespace
