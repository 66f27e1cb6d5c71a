/*
 * Tests the dialog layer in three parts. First, filter strings in description|mask form are parsed
 * and turned into Qt name filters. Second, the free dialog functions run against a scripted
 * service that answers from per-kind queues and records each dialog it was asked to show. Third,
 * the real Qt dialogs are driven offscreen: a polling timer finds the modal dialog, reads its
 * settings and closes it. A final case checks that exceptions thrown from queued slots become
 * error boxes while the event loop keeps running.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtDialogs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedDialogs.h"

using namespace kvd;
using kvd::test::TScriptedDialogsScope;

namespace {

// Three description|mask pairs, each description already showing its pattern.
const char* const kOpenFilter =
    "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv|Secure Text Message (*.stm)|*.stm";

// --- Filters -------------------------------------------------------------------------------------

TEST(DialogFilterTest, ParsesDescriptionMaskPairs) {
    EXPECT_EQ(ParseFilter(kOpenFilter),
              (std::vector<TFilterEntry>{{"Kelvo Documents (*.kvd)", "*.kvd"},
                                         {"Compressed Kelvo Document (*.ckv)", "*.ckv"},
                                         {"Secure Text Message (*.stm)", "*.stm"}}));
    // An empty filter gives no entries.
    EXPECT_TRUE(ParseFilter("").empty());
    // A description without its mask is no entry.
    EXPECT_EQ(ParseFilter("Text|*.txt|Dangling"), (std::vector<TFilterEntry>{{"Text", "*.txt"}}));
}

// One TranslateFilter case: the filter string and the Qt name filters expected from it.
struct FilterCase {
    const char* Filter;
    std::vector<const char*> Qt;
};

class TranslateFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TranslateFilterTest, GivesQtNameFilters) {
    QStringList expected;
    // The expected QStringList is built from the UTF-8 literals of the case.
    for (const char* s : GetParam().Qt) expected << QString::fromUtf8(s);
    EXPECT_EQ(qt::TranslateFilter(GetParam().Filter), expected);
}

// In the last two cases an empty description takes its mask as its name, and an empty filter gives
// no name filters.
INSTANTIATE_TEST_SUITE_P(Filters, TranslateFilterTest,
                         ::testing::Values(
                             // Descriptions that already show their patterns stay as they are.
                             FilterCase{kOpenFilter,
                                        {"Kelvo Documents (*.kvd)", "Compressed Kelvo Document (*.ckv)",
                                         "Secure Text Message (*.stm)"}},
                             // Patterns are appended in Qt's space-separated form.
                             FilterCase{"Pictures|*.jpg;*.jpeg|All files|*.*",
                                        {"Pictures (*.jpg *.jpeg)", "All files (*.*)"}},
                             // Shown patterns with semicolons get Qt's separators.
                             FilterCase{"Pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg", {"Pictures (*.jpg *.jpeg)"}},
                             // Parentheses that are not the patterns are kept, the patterns follow.
                             FilterCase{"Letters (old style)|*.ltr", {"Letters (old style) (*.ltr)"}},
                             FilterCase{"|*.txt", {"*.txt (*.txt)"}}, FilterCase{"", {}}));

TEST(DialogFilterTest, SelectedFilterMapsBackToItsIndex) {
    QStringList filters = qt::TranslateFilter(kOpenFilter);
    // Indexes count from 1. A name that matches no filter gives 0.
    EXPECT_EQ(qt::FilterIndexOf(filters, "Kelvo Documents (*.kvd)"), 1);
    EXPECT_EQ(qt::FilterIndexOf(filters, "Secure Text Message (*.stm)"), 3);
    EXPECT_EQ(qt::FilterIndexOf(filters, "Something else (*.x)"), 0);
}

// --- The free functions over the scripted service --------------------------------------------------

TEST(ScriptedDialogsTest, AnswersEachKindFromItsOwnQueueAndRecordsWhatWasShown) {
    // Installs the scripted service. Each dialog kind takes answers from its own queue, so the
    // input answer queued first is not used by the open dialog.
    TScriptedDialogsScope dialogs;
    dialogs->QueueInput("secret");
    dialogs->QueueOpen("/tmp/a.ckv", 2);

    TOpenDialog open;
    open.Title = "Select File";
    open.Filter = kOpenFilter;
    open.DefaultExt = "kvd";
    open.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/a.ckv");
    EXPECT_EQ(open.FilterIndex, 2);

    std::string password;
    ASSERT_TRUE(InputQuery("This file is password protected.", "Enter Password.", password, true));
    EXPECT_EQ(password, "secret");
    // A one-button message needs no queued answer.
    MessageBox("Invalid password", "", MB_OK | MB_ICONERROR);

    const auto& shown = dialogs->Shown();
    // All three dialogs are recorded in the order they were shown, whatever their kind.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Kind, test::skOpen);
    EXPECT_EQ(shown[0].Caption, "Select File");
    EXPECT_EQ(shown[0].Filter, kOpenFilter);
    EXPECT_EQ(shown[0].Options, unsigned(ofHideReadOnly | ofPathMustExist | ofFileMustExist));
    EXPECT_EQ(shown[1].Kind, test::skInput);
    EXPECT_EQ(shown[1].Caption, "This file is password protected.");
    EXPECT_EQ(shown[1].Text, "Enter Password.");
    EXPECT_TRUE(shown[1].Password);
    EXPECT_EQ(shown[2].Kind, test::skMessage);
    EXPECT_EQ(shown[2].Flags, unsigned(MB_OK | MB_ICONERROR));
    // Messages holds only the message texts, not the other dialog kinds.
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{"Invalid password"});
    EXPECT_TRUE(dialogs->Unexpected().empty());
    // Every queued answer was used.
    EXPECT_EQ(dialogs->PendingAnswers(), 0u);
}

TEST(ScriptedDialogsTest, CancelledInputsKeepTheirValueOrGiveTheDefault) {
    TScriptedDialogsScope dialogs;
    // Two cancels, then a confirmed empty text, taken in that order by the three calls below.
    dialogs->QueueInputCancel();
    dialogs->QueueInputCancel();
    dialogs->QueueInput("");
    std::string value = "before";
    // A cancelled InputQuery returns false and leaves the value untouched.
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_EQ(value, "before");
    // A cancelled InputBox returns its default, here the empty string.
    EXPECT_EQ(InputBox("Password protect this file?", "Enter Password to enable protection.", "", true), "");
    // Confirming an empty text gives the empty text, not the default.
    EXPECT_EQ(InputBox("c", "p", "default"), "");
    EXPECT_TRUE(dialogs->Unexpected().empty());
}

TEST(ScriptedDialogsTest, UnplannedDialogsAreCancelledAndListed) {
    TScriptedDialogsScope dialogs;
    TSaveDialog save;
    save.FileName = "";
    // With nothing queued, the save dialog is cancelled and listed as unexpected.
    EXPECT_FALSE(save.Execute());
    // An unplanned question is answered with IDNO.
    EXPECT_EQ(MessageBox("Replace?", "Confirm", MB_YESNO | MB_ICONQUESTION), IDNO);
    dialogs->QueueMessageResult(IDYES);
    EXPECT_EQ(MessageBox("Done", "", MB_OK), IDOK);  // one button: nothing to plan, nothing taken
    EXPECT_EQ(MessageBox("Again?", "", MB_YESNO), IDYES);
    // The OK-only box is not listed, so only the save dialog and the first question count as
    // unexpected.
    ASSERT_EQ(dialogs->Unexpected().size(), 2u);
    EXPECT_EQ(dialogs->Unexpected()[0].Kind, test::skSave);
    EXPECT_EQ(dialogs->Unexpected()[1].Text, "Replace?");
}

TEST(ScriptedDialogsTest, PrintDialogAnswersRangeCopiesAndCollation) {
    TScriptedDialogsScope dialogs;
    // The arguments are range, from page, to page, copies and collate. The second answer gives
    // only a range and the third cancels.
    dialogs->QueuePrint(prPageNums, 2, 3, 2, true);
    dialogs->QueuePrint(prSelection);
    dialogs->QueuePrintCancel();
    TPrintDialog dlg;
    dlg.Options = poPageNums;
    dlg.MinPage = 1;
    dlg.MaxPage = 5;
    dlg.FromPage = 1;
    dlg.ToPage = 5;
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.PrintRange, prPageNums);
    EXPECT_EQ(dlg.FromPage, 2);
    EXPECT_EQ(dlg.ToPage, 3);
    EXPECT_EQ(dlg.Copies, 2);
    EXPECT_TRUE(dlg.Collate);
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.PrintRange, prSelection);
    // The queued cancel makes Execute return false.
    EXPECT_FALSE(dlg.Execute());
    auto shown = dialogs->Shown(test::skPrint);
    ASSERT_EQ(shown.size(), 3u);
    // The record keeps the settings the dialog was opened with.
    EXPECT_EQ(shown[0].MaxPage, 5);
    EXPECT_EQ(shown[0].PrintOptions, unsigned(poPageNums));
}

TEST(ScriptedDialogsTest, NoServiceIsAnError) {
    // SetDialogService hands back the previous service so it can be restored; while none is set,
    // any dialog call throws.
    std::unique_ptr<TDialogService> previous = SetDialogService(nullptr);
    EXPECT_THROW(ShowMessage("x"), EInvalidOperation);
    SetDialogService(std::move(previous));
}

// --- The Qt dialogs, driven offscreen ---------------------------------------------------------------

// Runs Action on the first modal dialog of type T once it is shown.
template <class T>
void WhenShown(std::function<void(T*)> Action) {
    // Polling is needed because the dialog only appears inside the blocking call that shows it.
    // The timer deletes itself after running Action once.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Action] {
        // qobject_cast yields null until a modal dialog of type T is on top.
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            // deleteLater rather than delete, since this code runs inside the timer's own timeout
            // handler.
            timer->deleteLater();
            Action(dlg);
        }
    });
    timer->start();
}

class QtDialogsTest : public ::testing::Test {
protected:
    // Every Qt test gets the application object from QtTestApp before any dialog is built.
    void SetUp() override { kvd::test::QtTestApp(); }
    qt::TQtDialogs dialogs;
};

TEST_F(QtDialogsTest, FileDialogShowsTheFilterIndexAndReturnsTheChosenOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TOpenDialog open;
    open.Title = "Select File";
    open.Filter = kOpenFilter;
    // FilterIndex counts from 1, so 2 preselects the second filter, as initialFilter shows below.
    open.FilterIndex = 2;
    open.InitialDir = dir.path().toStdString();
    QString title, initialFilter;
    // Must be armed before ExecuteFileDialog, which blocks in the dialog's modal loop until the
    // timer acts.
    WhenShown<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        initialFilter = d->selectedNameFilter();
        d->selectNameFilter("Secure Text Message (*.stm)");
        d->selectFile(dir.filePath("message.stm"));
        // The cast to QDialog reaches accept(), which is public there.
        static_cast<QDialog*>(d)->accept();  // through QDialog, where accept() is public
    });
    // The file does not exist: without ofFileMustExist any name is accepted.
    ASSERT_TRUE(dialogs.ExecuteFileDialog(open));
    EXPECT_EQ(title, "Select File");
    EXPECT_EQ(initialFilter, "Compressed Kelvo Document (*.ckv)");
    // Choosing the third name filter comes back as index 3.
    EXPECT_EQ(open.FilterIndex, 3);
    EXPECT_EQ(QString::fromStdString(open.FileName), dir.filePath("message.stm"));
}

TEST_F(QtDialogsTest, CancelledFileDialogChangesNothing) {
    TSaveDialog save;
    save.Filter = "Kelvo Documents (*.kvd)|*.kvd";
    save.FileName = "";
    WhenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs.ExecuteFileDialog(save));
    EXPECT_EQ(save.FileName, "");
    // Neither field is changed by the cancel.
    EXPECT_EQ(save.FilterIndex, 1);
}

// Runs the input test once with masking and once without.
class QtInputMaskTest : public QtDialogsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QtInputMaskTest, PasswordEntriesAreMasked) {
    const bool password = GetParam();
    QLineEdit::EchoMode mode = QLineEdit::NoEcho;
    QString caption, prompt;
    WhenShown<QInputDialog>([&](QInputDialog* d) {
        caption = d->windowTitle();
        prompt = d->labelText();
        // If no edit is found, mode stays NoEcho and the mode check below fails.
        if (auto* edit = d->findChild<QLineEdit*>()) {
            mode = edit->echoMode();
            edit->setText("typed");
        }
        d->accept();
    });
    std::string value;
    // The last argument asks for a masked field.
    ASSERT_TRUE(dialogs.InputQuery("This file is password protected.", "Enter Password.", value, password));
    EXPECT_EQ(value, "typed");
    EXPECT_EQ(caption, "This file is password protected.");
    EXPECT_EQ(prompt, "Enter Password.");
    EXPECT_EQ(mode, password ? QLineEdit::Password : QLineEdit::Normal);
}

INSTANTIATE_TEST_SUITE_P(Masking, QtInputMaskTest, ::testing::Bool());

TEST_F(QtDialogsTest, MessageBoxShowsTextIconAndTitleAndReportsTheButton) {
    QString caption, text, detail = "unset";
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenShown<QMessageBox>([&](QMessageBox* b) {
        caption = b->windowTitle();
        text = b->text();
        detail = b->informativeText();
        icon = b->icon();
        // Clicking the button ends the modal loop with that button as the result.
        b->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(
        dialogs.MessageBox("Error Loading File", "", MB_OK | MB_ICONERROR, "/tmp/a.kvd\nPermission denied"),
        IDOK);
    EXPECT_EQ(text, "Error Loading File");
    EXPECT_EQ(detail, "/tmp/a.kvd\nPermission denied");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(caption, QString::fromStdString(ApplicationTitle()));  // no caption of its own

    // The No button maps back to IDNO.
    WhenShown<QMessageBox>([](QMessageBox* b) { b->button(QMessageBox::No)->click(); });
    EXPECT_EQ(dialogs.MessageBox("Replace?", "Confirm", MB_YESNO | MB_ICONQUESTION, ""), IDNO);
}

// A new password is typed into two masked fields of one dialog; both texts come back for the caller to
// compare.
TEST_F(QtDialogsTest, NewPasswordDialogHasTwoMaskedFields) {
    QString caption;
    std::vector<QLineEdit::EchoMode> modes;
    WhenShown<QDialog>([&](QDialog* d) {
        caption = d->windowTitle();
        auto* first = d->findChild<QLineEdit*>("Password");
        auto* second = d->findChild<QLineEdit*>("Confirmation");
        // Rejecting when the named fields are missing makes the assertion below fail instead of
        // the test hanging.
        if (!first || !second) return d->reject();
        modes = {first->echoMode(), second->echoMode()};
        first->setText("one");
        second->setText("two");
        d->accept();
    });
    std::string password, confirmation;
    ASSERT_TRUE(dialogs.InputNewPassword("Password protect this file?",
                                         "Enter Password to enable protection.", password, confirmation));
    EXPECT_EQ(caption, "Password protect this file?");
    EXPECT_EQ(modes, (std::vector<QLineEdit::EchoMode>{QLineEdit::Password, QLineEdit::Password}));
    EXPECT_EQ(password, "one");
    EXPECT_EQ(confirmation, "two");

    // A rejected dialog returns false.
    WhenShown<QDialog>([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs.InputNewPassword("c", "p", password, confirmation));
}

TEST_F(QtDialogsTest, PrintDialogKeepsTheRangeCopiesAndCollationItWasGiven) {
    TPrintDialog dlg;
    dlg.Options = poPageNums;
    dlg.MinPage = 1;
    dlg.MaxPage = 5;
    dlg.FromPage = 2;
    dlg.ToPage = 3;
    dlg.PrintRange = prPageNums;
    dlg.Copies = 2;
    dlg.Collate = true;
    bool pageRangeOffered = false;
    WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        // poPageNums must switch on Qt's page range option.
        pageRangeOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(dialogs.ExecutePrintDialog(dlg));
    EXPECT_TRUE(pageRangeOffered);
    // Accepting without changes gives back the values that were passed in.
    EXPECT_EQ(dlg.PrintRange, prPageNums);
    EXPECT_EQ(dlg.FromPage, 2);
    EXPECT_EQ(dlg.ToPage, 3);
    EXPECT_EQ(dlg.Copies, 2);
    EXPECT_TRUE(dlg.Collate);

    WhenShown<QPrintDialog>([](QPrintDialog* d) { static_cast<QDialog*>(d)->reject(); });
    // A rejected print dialog returns false.
    EXPECT_FALSE(dialogs.ExecutePrintDialog(dlg));
}

// --- The default error handler -------------------------------------------------------------------

TEST(ErrorHandlerTest, ExceptionInASlotShowsAnErrorBoxAndTheLoopGoesOn) {
    kvd::test::QtTestApp();
    TScriptedDialogsScope dialogs;
    QObject receiver;
    QEventLoop loop;
    bool after = false;
    // The calls are queued so that each runs inside loop.exec(), where the default error handler
    // catches what the lambda throws.
    QMetaObject::invokeMethod(
        &receiver, [] { throw EConvertError("'1O' is not a valid integer value"); }, Qt::QueuedConnection);
    // A thrown value that is no exception class still gets a box, with a generic text.
    QMetaObject::invokeMethod(
        &receiver, [] { throw 42; }, Qt::QueuedConnection);
    // Queued last, so it only runs if the loop survived both throws, and it then ends the loop.
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
            after = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a hang fails below instead of blocking
    loop.exec();
    EXPECT_TRUE(after);
    const auto& shown = dialogs->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, "'1O' is not a valid integer value");
    EXPECT_EQ(shown[0].Caption, ApplicationTitle());
    EXPECT_EQ(shown[0].Flags, unsigned(MB_OK | MB_ICONERROR));
    // A thrown value that is no exception class gets the generic text.
    EXPECT_EQ(shown[1].Text, "An unexpected error occurred");
}

}  // namespace
