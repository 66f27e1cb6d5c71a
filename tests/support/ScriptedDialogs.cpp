/*
 * Answers each dialog from the queue for its kind and records what the caller had set on it. Every
 * Execute method first builds a TShownDialog and hands it to Take. Take appends it to the shown
 * list, then pops the next queued answer. A queued std::nullopt is a planned cancel, while an
 * empty queue also adds the dialog to the unexpected list. Only an answer that was taken and holds
 * a value is written back, so a cancelled dialog keeps every field the caller set.
 */
#include "tests/support/ScriptedDialogs.h"

namespace kvd::test {

template <class T>
bool TScriptedDialogs::Take(std::deque<T>& Queue, T& Out, const TShownDialog& Shown) {
    // Recorded before the queue is checked, so Shown() also lists the dialogs that found nothing
    // queued.
    FShown.push_back(Shown);
    if (Queue.empty()) {
        FUnexpected.push_back(Shown);
        return false;
    }
    // Moved out before pop_front, which destroys the front element.
    Out = std::move(Queue.front());
    Queue.pop_front();
    return true;
}

std::vector<TShownDialog> TScriptedDialogs::Shown(TShownKind Kind) const {
    std::vector<TShownDialog> out;
    for (const TShownDialog& d : FShown)
        if (d.Kind == Kind) out.push_back(d);
    return out;
}

std::vector<std::string> TScriptedDialogs::Messages() const {
    std::vector<std::string> out;
    for (const TShownDialog& d : FShown)
        if (d.Kind == skMessage) out.push_back(d.Text);
    return out;
}

size_t TScriptedDialogs::PendingAnswers() const {
    // Planned cancels count too: each one sits in its queue as an empty optional.
    return FOpen.size() + FSave.size() + FPrint.size() + FInput.size() + FMessage.size();
}

void TScriptedDialogs::Clear() {
    FOpen.clear();
    FSave.clear();
    FPrint.clear();
    FInput.clear();
    FMessage.clear();
    FShown.clear();
    FUnexpected.clear();
}

bool TScriptedDialogs::ExecuteFileDialog(TOpenDialog& Dialog) {
    TShownDialog shown{Dialog.IsSaveDialog() ? skSave : skOpen};
    shown.Caption = Dialog.Title;
    shown.Filter = Dialog.Filter;
    shown.DefaultExt = Dialog.DefaultExt;
    shown.FileName = Dialog.FileName;
    shown.FilterIndex = Dialog.FilterIndex;
    shown.Options = Dialog.Options;
    std::optional<TFile> answer;
    // Save and open dialogs have separate queues, picked by IsSaveDialog. False comes both from an
    // empty queue and from a queued cancel.
    if (!Take(Dialog.IsSaveDialog() ? FSave : FOpen, answer, shown) || !answer) return false;
    Dialog.FileName = answer->FileName;
    Dialog.FilterIndex = answer->FilterIndex;
    return true;
}

bool TScriptedDialogs::ExecutePrintDialog(TPrintDialog& Dialog) {
    TShownDialog shown{skPrint};
    shown.PrintOptions = Dialog.Options;
    shown.MinPage = Dialog.MinPage;
    shown.MaxPage = Dialog.MaxPage;
    shown.FromPage = Dialog.FromPage;
    shown.ToPage = Dialog.ToPage;
    shown.FileName = Dialog.PrintFileName;
    std::optional<TPrint> answer;
    if (!Take(FPrint, answer, shown) || !answer) return false;
    Dialog.PrintRange = answer->Range;
    // Only a page-number range sets the pages; for any other range the dialog keeps the FromPage
    // and ToPage it was shown with.
    if (answer->Range == prPageNums) {
        Dialog.FromPage = answer->FromPage;
        Dialog.ToPage = answer->ToPage;
    }
    Dialog.Copies = answer->Copies;
    Dialog.Collate = answer->Collate;
    // An empty PrintFile leaves PrintFileName and PrintFileChosen as the caller set them.
    if (!answer->PrintFile.empty()) {
        Dialog.PrintFileName = answer->PrintFile;
        Dialog.PrintFileChosen = true;
    }
    return true;
}

bool TScriptedDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                                  bool Password) {
    TShownDialog shown{skInput};
    shown.Caption = Caption;
    shown.Text = Prompt;
    shown.Value = Value;
    shown.Password = Password;
    std::optional<std::string> answer;
    if (!Take(FInput, answer, shown) || !answer) return false;
    // On a cancel or an empty queue, Value keeps what the caller passed in.
    Value = *answer;
    return true;
}

int TScriptedDialogs::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
                                 const std::string& Detail) {
    TShownDialog shown{skMessage};
    shown.Caption = Caption;
    shown.Text = Text;
    shown.Flags = Flags;
    shown.Detail = Detail;
    int result = 0;
    // A box with one button has one answer: it takes nothing from the queue, which holds the answers of
    // boxes that offer a choice.
    if ((Flags & MB_BUTTONMASK) == MB_OK) {
        FShown.push_back(shown);
        return IDOK;
    }
    // Only boxes that offer a choice get here. Take has already recorded a box that found an empty
    // queue as unexpected.
    if (Take(FMessage, result, shown)) return result;
    // Unplanned: the box's default answer, as Esc would give.
    switch (Flags & MB_BUTTONMASK) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

TScriptedDialogsScope::TScriptedDialogsScope() {
    auto dialogs = std::make_unique<TScriptedDialogs>();
    // The pointer is kept before ownership moves to the service, so the scope can still reach the
    // scripted service it installed.
    FDialogs = dialogs.get();
    FPrevious = SetDialogService(std::move(dialogs));
}

TScriptedDialogsScope::~TScriptedDialogsScope() { SetDialogService(std::move(FPrevious)); }

}  // namespace kvd::test
