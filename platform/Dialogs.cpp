/*
 * Sends every file dialog, print dialog, input box and message box through one installed
 * TDialogService, kept in a function-local static. DialogService raises when nothing is installed,
 * so SetDialogService must run before any dialog is shown. The free InputNewPassword loops over
 * the service's two-field prompt until both texts match, and it wipes every copy it rejects. The
 * exception handlers turn errors into message boxes and fall back to standard error when no box
 * can be shown.
 */
#include "platform/Dialogs.h"

#include <cstdio>

#include "platform/Exceptions.h"

namespace kvd {

namespace {
std::unique_ptr<TDialogService>& CurrentService() {
    static std::unique_ptr<TDialogService> service;
    return service;
}
std::string& Title() {
    static std::string title;
    return title;
}
}  // namespace

bool TOpenDialog::Execute() { return DialogService().ExecuteFileDialog(*this); }

bool TPrintDialog::Execute() {
    // Cleared before the service runs, so a service with no file field leaves it false instead of
    // keeping an earlier answer.
    PrintFileChosen = false;
    return DialogService().ExecutePrintDialog(*this);
}

std::vector<TFilterEntry> ParseFilter(const std::string& Filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t bar = Filter.find('|', start);
        // A filter with no bar yields one part, the whole string.
        parts.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<TFilterEntry> entries;
    // Example: "A|*.a|B" splits into A, *.a and B, which gives one entry; the unpaired B is
    // dropped. An empty filter yields no entries.
    if (Filter.empty()) return entries;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

TDialogService& DialogService() {
    if (!CurrentService()) throw EInvalidOperation("No dialog service is installed");
    return *CurrentService();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service) {
    // The old service is moved out first; the result is null when none was installed.
    std::unique_ptr<TDialogService> previous = std::move(CurrentService());
    CurrentService() = std::move(Service);
    return previous;
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value, bool Password) {
    // The service writes into a copy, so Value is left untouched when the user cancels.
    std::string typed = Value;
    if (!DialogService().InputQuery(Caption, Prompt, typed, Password)) return false;
    Value = std::move(typed);
    return true;
}

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default,
                     bool Password) {
    std::string value = Default;
    return InputQuery(Caption, Prompt, value, Password) ? value : Default;
}

int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
               const std::string& Detail) {
    return DialogService().MessageBox(Text, Caption, Flags, Detail);
}

bool TDialogService::InputNewPassword(const std::string& Caption, const std::string& Prompt,
                                      std::string& Password, std::string& Confirmation) {
    // Name lookup inside the class finds this service's own virtual InputQuery, not the free
    // function. Because of the &&, the confirmation is asked only when the first box was
    // confirmed.
    return InputQuery(Caption, Prompt, Password, true) &&
           InputQuery(Caption, kConfirmPasswordPrompt, Confirmation, true);
}

namespace {

// Overwrites a password copy before it is freed (volatile: the stores must not be optimised away).
void Wipe(std::string& S) {
    volatile char* p = S.data();
    for (size_t i = 0; i < S.size(); ++i) p[i] = 0;
    S.clear();
}

}  // namespace

bool InputNewPassword(const std::string& Caption, const std::string& Prompt, std::string& Password) {
    for (;;) {
        std::string typed, confirmation;
        const bool confirmed = DialogService().InputNewPassword(Caption, Prompt, typed, confirmation);
        // Compared before any wipe, since Wipe empties the strings.
        const bool same = typed == confirmation;
        Wipe(confirmation);
        if (!confirmed) {
            Wipe(typed);
            Password.clear();
            return false;
        }
        if (same) {
            Password = std::move(typed);
            return true;
        }
        // The rejected text is wiped before the warning. The loop then asks again with both fields
        // starting empty, because typed and confirmation are new strings on each pass.
        Wipe(typed);
        // A mistyped password would lock the user out of their own document.
        MessageBox(kPasswordsDiffer, "", MB_OK | MB_ICONWARNING);
    }
}

void ShowMessage(const std::string& Text) { MessageBox(Text, ApplicationTitle(), MB_OK); }

// Empty until SetApplicationTitle is called.
const std::string& ApplicationTitle() { return Title(); }

void SetApplicationTitle(std::string Title_) { Title() = std::move(Title_); }

void ShowException(const std::exception& E) {
    try {
        // MessageBox may itself throw, for example EInvalidOperation when no service is installed.
        MessageBox(E.what(), ApplicationTitle(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Nowhere left to show it: the program must keep running.
        std::fprintf(stderr, "%s\n", E.what());
    }
}

void HandleCurrentException() {
    try {
        // Rethrows the exception currently being handled; called outside a catch block, this ends
        // the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        // An exception not derived from std::exception has no message to show, so a generic one is
        // used.
        ShowException(Exception("An unexpected error occurred"));
    }
}

}  // namespace kvd
