#pragma once
// A dialog service for tests: each kind of dialog answers from its own queue, and every dialog shown is
// recorded with what it showed (titles, captions, prompts, texts, filters). A dialog shown with nothing
// queued for it is answered with Cancel (a message box with its Esc answer) and also listed in
// Unexpected(), so a test can tell an unplanned dialog from a planned cancel. A message box with only an
// OK button answers IDOK by itself; QueueMessageResult is for boxes that offer a choice. A new password
// (InputNewPassword) is asked with the service's two input boxes: queue the password and its confirmation.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace kvd::test {

enum TShownKind { skOpen, skSave, skPrint, skInput, skMessage };

struct TShownDialog {
    TShownKind Kind;
    std::string Caption;  // title of a file dialog, caption of an input or message box
    std::string Text;     // prompt of an input box, text of a message box
    // File dialogs, as set when shown.
    std::string Filter, DefaultExt, FileName;
    int FilterIndex = 0;
    TOpenOptions Options = 0;
    // Input boxes.
    std::string Value;
    bool Password = false;
    // Message boxes.
    unsigned Flags = 0;
    std::string Detail;
    // Print dialog (FileName: the proposed print file).
    TPrintDialogOptions PrintOptions = 0;
    int MinPage = 0, MaxPage = 0, FromPage = 0, ToPage = 0;
};

class TScriptedDialogs : public TDialogService {
public:
    // Answers, taken in order per kind.
    void QueueOpen(std::string FileName, int FilterIndex = 1) {
        FOpen.push_back(TFile{std::move(FileName), FilterIndex});
    }
    void QueueOpenCancel() { FOpen.push_back(std::nullopt); }
    void QueueSave(std::string FileName, int FilterIndex = 1) {
        FSave.push_back(TFile{std::move(FileName), FilterIndex});
    }
    void QueueSaveCancel() { FSave.push_back(std::nullopt); }
    // PrintFile: the file chosen in the dialog for a printer that writes one (empty: none chosen there).
    void QueuePrint(TPrintRange Range, int FromPage = 0, int ToPage = 0, int Copies = 1, bool Collate = false,
                    std::string PrintFile = {}) {
        FPrint.push_back(TPrint{Range, FromPage, ToPage, Copies, Collate, std::move(PrintFile)});
    }
    void QueuePrintCancel() { FPrint.push_back(std::nullopt); }
    void QueueInput(std::string Value) { FInput.push_back(std::move(Value)); }
    void QueueInputCancel() { FInput.push_back(std::nullopt); }
    void QueueMessageResult(int Result) { FMessage.push_back(Result); }

    const std::vector<TShownDialog>& Shown() const { return FShown; }
    std::vector<TShownDialog> Shown(TShownKind Kind) const;
    // Texts of the message boxes shown, in order.
    std::vector<std::string> Messages() const;
    const std::vector<TShownDialog>& Unexpected() const { return FUnexpected; }
    // Answers still queued (a test that planned more dialogs than were shown).
    size_t PendingAnswers() const;
    void Clear();

    bool ExecuteFileDialog(TOpenDialog& Dialog) override;
    bool ExecutePrintDialog(TPrintDialog& Dialog) override;
    bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                    bool Password) override;
    int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
                   const std::string& Detail) override;

private:
    struct TFile {
        std::string FileName;
        int FilterIndex;
    };
    struct TPrint {
        TPrintRange Range;
        int FromPage, ToPage, Copies;
        bool Collate;
        std::string PrintFile;
    };
    template <class T>
    bool Take(std::deque<T>& Queue, T& Out, const TShownDialog& Shown);

    std::deque<std::optional<TFile>> FOpen, FSave;
    std::deque<std::optional<TPrint>> FPrint;
    std::deque<std::optional<std::string>> FInput;
    std::deque<int> FMessage;
    std::vector<TShownDialog> FShown, FUnexpected;
};

// Installs a scripted dialog service for the scope and puts the previous one back afterwards.
class TScriptedDialogsScope {
public:
    TScriptedDialogsScope();
    ~TScriptedDialogsScope();
    TScriptedDialogsScope(const TScriptedDialogsScope&) = delete;
    TScriptedDialogsScope& operator=(const TScriptedDialogsScope&) = delete;
    TScriptedDialogs& operator*() { return *FDialogs; }
    TScriptedDialogs* operator->() { return FDialogs; }

private:
    TScriptedDialogs* FDialogs;
    std::unique_ptr<TDialogService> FPrevious;
};

}  // namespace kvd::test
