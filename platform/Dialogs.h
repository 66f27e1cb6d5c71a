#pragma once
// Common dialogs, input boxes and message boxes. They all go through one dialog service: the window system
// layer installs its implementation at start (platform/qt/QtDialogs.h), tests install a scripted one that
// answers from queues and records what was shown. Texts and file names are UTF-8.
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace kvd {

// Options of the open and save dialogs (bits of TOpenOptions).
enum TOpenOption : unsigned {
    ofReadOnly = 1,
    ofOverwritePrompt = 2,
    ofHideReadOnly = 4,
    ofPathMustExist = 8,
    ofFileMustExist = 16,
    ofEnableSizing = 32,
};
using TOpenOptions = unsigned;

class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;
    // Shows the dialog; true when the user chose a file (FileName and FilterIndex then hold the choice).
    bool Execute();
    virtual bool IsSaveDialog() const { return false; }

    std::string Title;       // empty: the dialog's default title
    std::string DefaultExt;  // without the dot; added to a typed name that has no extension
    // Pairs of description and mask separated by vertical bars: "Documents (*.kvd)|*.kvd|All|*.*"; a mask
    // may hold several patterns separated by semicolons.
    std::string Filter;
    int FilterIndex = 1;  // 1-based
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    std::string FileName;
    std::string InitialDir;
};

class TSaveDialog : public TOpenDialog {
public:
    bool IsSaveDialog() const override { return true; }
};

// One entry of a dialog filter.
struct TFilterEntry {
    std::string Description;
    std::string Mask;
    friend bool operator==(const TFilterEntry&, const TFilterEntry&) = default;
};
// The entries of a filter string; a trailing description without a mask is dropped.
std::vector<TFilterEntry> ParseFilter(const std::string& Filter);

enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption : unsigned {
    poPrintToFile = 1,
    poPageNums = 2,
    poSelection = 4,
    poWarning = 8,
    poDisablePrintToFile = 16
};
using TPrintDialogOptions = unsigned;

class TPrintDialog {
public:
    // Shows the dialog; true when the user confirmed (the range, copies and collation then hold the
    // choice). With the print dialog the user may also choose another printer or its settings.
    bool Execute();

    TPrintDialogOptions Options = 0;
    int MinPage = 0, MaxPage = 0;
    int FromPage = 0, ToPage = 0;
    TPrintRange PrintRange = prAllPages;
    int Copies = 1;
    bool Collate = false;
    // For a printer that writes a file (the PDF printer): the file proposed before Execute; after a
    // confirmed Execute, PrintFileChosen tells whether the dialog itself let the user choose it (then
    // PrintFileName holds the choice). Dialogs without a file field leave PrintFileChosen false.
    std::string PrintFileName;
    bool PrintFileChosen = false;
};

// Message box flags: one button set, one icon.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_BUTTONMASK = 0x0F,
    MB_ICONMASK = 0xF0,
};
// Message box results.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class TDialogService {
public:
    virtual ~TDialogService() = default;
    virtual bool ExecuteFileDialog(TOpenDialog& Dialog) = 0;
    virtual bool ExecutePrintDialog(TPrintDialog& Dialog) = 0;
    // Value holds the initial text and receives the typed one when the user confirms. Password: the
    // typed characters are masked.
    virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                            bool Password) = 0;
    // Caption empty: the application's title. Detail (may be empty): a second, smaller text under the
    // main line, e.g. the file concerned and the reason of a failure.
    virtual int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
                           const std::string& Detail) = 0;
    // Asks for a new password to be typed twice (both masked). False when the user cancelled; otherwise
    // Password and Confirmation hold the two texts, which the caller compares. The default asks with two
    // input boxes, the second prompted kConfirmPasswordPrompt.
    virtual bool InputNewPassword(const std::string& Caption, const std::string& Prompt,
                                  std::string& Password, std::string& Confirmation);
};

// The installed service; raises EInvalidOperation when none is installed.
TDialogService& DialogService();
// Installs Service and returns the previous one.
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service);

// Asks for a text. False when the user cancelled (Value is then unchanged).
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                bool Password = false);
// Asks for a text; the typed text when the user confirms, Default when the user cancels.
std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                     bool Password = false);
int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
               const std::string& Detail = {});
// The prompt of the confirmation field of InputNewPassword.
inline constexpr const char* kConfirmPasswordPrompt = "Confirm Password.";
// Asks for a new password typed twice; a mismatch is reported (kPasswordsDiffer) and asked again. False
// when the user cancelled (Password is then empty); otherwise Password holds the confirmed text.
bool InputNewPassword(const std::string& Caption, const std::string& Prompt, std::string& Password);
inline constexpr const char* kPasswordsDiffer =
    "The two passwords differ. Type the same password in both fields.";
// An OK message box with the application's title.
void ShowMessage(const std::string& Text);

// The application's title: the caption of message boxes that have none of their own.
const std::string& ApplicationTitle();
void SetApplicationTitle(std::string Title);

// The default handler of exceptions that reach the event loop: an error message box with the exception's
// message and the application's title; the program goes on. When no box can be shown the message goes to
// standard error.
void ShowException(const std::exception& E);
// The same for the exception being handled (inside a catch block), of any type.
void HandleCurrentException();

}  // namespace kvd
