/*
 * Implements the platform dialog service on Qt widgets. Each call builds a Qt dialog parented to
 * the active window and fills it from the caller's record or arguments. It runs the dialog with
 * exec and, only on acceptance, writes the user's choices back and returns true. Filter strings in
 * the "desc|mask" form pass through TranslateFilter to Qt name filters, and FilterIndexOf maps the
 * chosen name filter back to the caller's 1-based index. Message box flags and result codes are
 * translated between the MB_/ID constants and Qt's standard buttons.
 */
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/Printer.h"
#include "platform/qt/QtPrinter.h"

namespace kvd::qt {

namespace {

// Converts a std::string to QString as UTF-8 (fromStdString).
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Window title for a box: the caller's caption when given, else the application title, else the
// name Qt holds for the application.
QString CaptionOrTitle(const std::string& Caption) {
    if (!Caption.empty()) return Q(Caption);
    if (!ApplicationTitle().empty()) return Q(ApplicationTitle());
    return QApplication::applicationName();
}

}  // namespace

// For each entry ParseFilter yields, the mask's ';'-separated patterns are trimmed and joined with
// single spaces. For example, description "Text files" with mask "*.txt; *.log" becomes "Text
// files (*.txt *.log)". A description already ending in "(*.txt;*.log)" is rewritten to the same
// form instead of getting the patterns twice.
QStringList TranslateFilter(const std::string& Filter) {
    QStringList out;
    for (const TFilterEntry& e : ParseFilter(Filter)) {
        QStringList patterns;
        // SkipEmptyParts drops the empty pieces left by ";;" or a trailing ';'.
        for (const QString& p : Q(e.Mask).split(';', Qt::SkipEmptyParts)) patterns << p.trimmed();
        QString joined = patterns.join(' ');
        QString desc = Q(e.Description).trimmed();
        // Qt reads the patterns from the last parentheses of the text, separated by spaces: a description
        // that ends with the mask's patterns gets them in Qt's form, any other gets them appended.
        if (desc.endsWith(QLatin1Char(')'))) {
            // lastIndexOf, so parentheses earlier in the description are not taken as the pattern
            // list.
            qsizetype open = desc.lastIndexOf(QLatin1Char('('));
            if (open >= 0) {
                // The text strictly between the last '(' and the final ')': the length leaves out
                // both parentheses.
                QString inside = desc.mid(open + 1, desc.size() - open - 2);
                inside.replace(QLatin1Char(';'), QLatin1Char(' '));
                // simplified collapses the spaces left after turning ';' into ' ', so "*.txt;
                // *.log" compares equal to "*.txt *.log".
                if (inside.simplified() == joined) {
                    out << desc.left(open) + QLatin1Char('(') + joined + QLatin1Char(')');
                    continue;
                }
            }
        }
        // An empty description shows the patterns themselves, as "*.txt (*.txt)".
        out << (desc.isEmpty() ? joined : desc) + QStringLiteral(" (") + joined + QLatin1Char(')');
    }
    return out;
}

// Matches by exact string against the translated list. An empty list or an unknown filter gives 0,
// so the result can be tested as a condition.
int FilterIndexOf(const QStringList& Filters, const QString& NameFilter) {
    qsizetype i = Filters.indexOf(NameFilter);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

// Returns false when the user cancels or nothing is selected; otherwise it sets Dialog.FileName,
// and Dialog.FilterIndex when the chosen filter is one of the translated ones.
bool TQtDialogs::ExecuteFileDialog(TOpenDialog& Dialog) {
    const bool save = Dialog.IsSaveDialog();
    QFileDialog dlg(
        QApplication::activeWindow(),
        Dialog.Title.empty() ? (save ? QStringLiteral("Save As") : QStringLiteral("Open")) : Q(Dialog.Title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog with ofFileMustExist requires an existing file; save dialogs and other
    // open dialogs accept any name.
    dlg.setFileMode(!save && (Dialog.Options & ofFileMustExist) ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the question is turned off unless
    // ofOverwritePrompt asks for it.
    if (save && !(Dialog.Options & ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!Dialog.DefaultExt.empty()) dlg.setDefaultSuffix(Q(Dialog.DefaultExt));
    const QStringList filters = TranslateFilter(Dialog.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex is 1-based; a value outside 1..count (0, or 5 with three filters) selects
        // the first filter.
        int index = Dialog.FilterIndex >= 1 && Dialog.FilterIndex <= filters.size() ? Dialog.FilterIndex : 1;
        dlg.selectNameFilter(filters[index - 1]);
    }
    // decodeName turns the stored file-system bytes into a QString, the reverse of encodeName
    // below.
    if (!Dialog.InitialDir.empty()) dlg.setDirectory(QFile::decodeName(Dialog.InitialDir.c_str()));
    if (!Dialog.FileName.empty()) {
        QFileInfo fi(QFile::decodeName(Dialog.FileName.c_str()));
        // An explicit InitialDir wins; otherwise the proposed name's directory is used when it
        // exists, and only the bare name goes into the name field.
        if (Dialog.InitialDir.empty() && fi.dir().exists()) dlg.setDirectory(fi.absolutePath());
        dlg.selectFile(fi.fileName());
    }
    if (dlg.exec() != QDialog::Accepted) return false;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return false;
    // File names are the file system's bytes.
    Dialog.FileName = QFile::encodeName(files.first()).toStdString();
    // Written back only when nonzero, so a name filter outside the list leaves FilterIndex as it
    // was.
    if (int index = FilterIndexOf(filters, dlg.selectedNameFilter())) Dialog.FilterIndex = index;
    return true;
}

// Returns false on cancel. On acceptance it writes back the range, the page numbers of a page
// range, copies, collation and, for the PDF printer, the chosen file name.
bool TQtDialogs::ExecutePrintDialog(TPrintDialog& Dialog) {
    // The system printer's own settings are edited in place, so a printer or paper chosen here is the one
    // printed on; the PDF printer has nothing to choose but the range, copies and collation.
    QPrinter scratch(QPrinter::HighResolution);
    auto* system = dynamic_cast<TQtSystemPrinter*>(Printer());
    QPrinter& printer = system ? system->QtPrinter() : scratch;
    // The PDF printer shows as the dialog's "print to file" choice with its file name, so the user sees
    // where the pages go and can change it there.
    const bool toFile = !system && Printer() && Printer()->PrintsToFile();
    if (toFile) {
        scratch.setOutputFormat(QPrinter::PdfFormat);
        scratch.setOutputFileName(QFile::decodeName(Dialog.PrintFileName.c_str()));
    }
    // Copy counts below 1 become 1, here and when read back.
    printer.setCopyCount(Dialog.Copies < 1 ? 1 : Dialog.Copies);
    printer.setCollateCopies(Dialog.Collate);

    QPrintDialog dlg(&printer, QApplication::activeWindow());
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (Dialog.Options & poPageNums) options |= QAbstractPrintDialog::PrintPageRange;
    if (Dialog.Options & poSelection) options |= QAbstractPrintDialog::PrintSelection;
    if ((Dialog.Options & poPrintToFile) || toFile) options |= QAbstractPrintDialog::PrintToFile;
    options |= QAbstractPrintDialog::PrintCollateCopies;
    dlg.setOptions(options);
    // Limits are set only when either is positive, and a from-to pair only when it starts at 1 or
    // more and does not run backwards.
    if (Dialog.MinPage > 0 || Dialog.MaxPage > 0) dlg.setMinMax(Dialog.MinPage, Dialog.MaxPage);
    if (Dialog.FromPage > 0 && Dialog.ToPage >= Dialog.FromPage)
        dlg.setFromTo(Dialog.FromPage, Dialog.ToPage);
    // A PrintRange outside these three cases keeps the dialog's own default.
    switch (Dialog.PrintRange) {
        case prAllPages:
            dlg.setPrintRange(QAbstractPrintDialog::AllPages);
            break;
        case prSelection:
            dlg.setPrintRange(QAbstractPrintDialog::Selection);
            break;
        case prPageNums:
            dlg.setPrintRange(QAbstractPrintDialog::PageRange);
            break;
    }
    if (dlg.exec() != QDialog::Accepted) return false;
    // Qt's CurrentPage has no counterpart here and is reported as all pages; FromPage and ToPage
    // change only for a page range.
    switch (dlg.printRange()) {
        case QAbstractPrintDialog::Selection:
            Dialog.PrintRange = prSelection;
            break;
        case QAbstractPrintDialog::PageRange:
            Dialog.PrintRange = prPageNums;
            Dialog.FromPage = dlg.fromPage();
            Dialog.ToPage = dlg.toPage();
            break;
        case QAbstractPrintDialog::CurrentPage:
        case QAbstractPrintDialog::AllPages:
            Dialog.PrintRange = prAllPages;
            break;
    }
    Dialog.Copies = printer.copyCount() < 1 ? 1 : printer.copyCount();
    Dialog.Collate = printer.collateCopies();
    // An empty file name keeps the caller's PrintFileName and leaves PrintFileChosen unchanged.
    if (toFile && !scratch.outputFileName().isEmpty()) {
        Dialog.PrintFileName = QFile::encodeName(scratch.outputFileName()).toStdString();
        Dialog.PrintFileChosen = true;
    }
    return true;
}

// Value supplies the initial text and receives the edited text only on acceptance; Password masks
// the typed characters.
bool TQtDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                            bool Password) {
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(CaptionOrTitle(Caption));
    dlg.setLabelText(Q(Prompt));
    dlg.setTextValue(Q(Value));
    dlg.setTextEchoMode(Password ? QLineEdit::Password : QLineEdit::Normal);
    if (dlg.exec() != QDialog::Accepted) return false;
    Value = dlg.textValue().toStdString();
    return true;
}

// Both fields start empty, and on acceptance both texts are returned as typed, without checking
// that they match.
bool TQtDialogs::InputNewPassword(const std::string& Caption, const std::string& Prompt,
                                  std::string& Password, std::string& Confirmation) {
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName("NewPasswordDialog");
    dlg.setWindowTitle(CaptionOrTitle(Caption));
    // The layout, fields and buttons are children of dlg, so they are destroyed with it when the
    // function returns.
    auto* layout = new QFormLayout(&dlg);
    auto* first = new QLineEdit(&dlg);
    auto* second = new QLineEdit(&dlg);
    first->setObjectName("Password");
    second->setObjectName("Confirmation");
    first->setEchoMode(QLineEdit::Password);
    second->setEchoMode(QLineEdit::Password);
    layout->addRow(Q(Prompt), first);
    layout->addRow(Q(kConfirmPasswordPrompt), second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addRow(buttons);
    // These connections are what make OK and Cancel end exec with Accepted or Rejected.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return false;
    Password = first->text().toStdString();
    Confirmation = second->text().toStdString();
    return true;
}

// Icon or button flags not listed below fall back to no icon and a lone OK button.
int TQtDialogs::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
                           const std::string& Detail) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (Flags & MB_ICONMASK) {
        case MB_ICONERROR:
            icon = QMessageBox::Critical;
            break;
        case MB_ICONQUESTION:
            icon = QMessageBox::Question;
            break;
        case MB_ICONWARNING:
            icon = QMessageBox::Warning;
            break;
        case MB_ICONINFORMATION:
            icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The result reported for Esc or closing the window; a yes/no box reports No.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (Flags & MB_BUTTONMASK) {
        case MB_OKCANCEL:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MB_YESNOCANCEL:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MB_YESNO:
            buttons = QMessageBox::Yes | QMessageBox::No;
            escape = QMessageBox::No;
            break;
        default:
            break;
    }
    QMessageBox box(icon, CaptionOrTitle(Caption), Q(Text), buttons, QApplication::activeWindow());
    box.setEscapeButton(escape);
    // Plain text, so markup characters in Text are shown literally.
    box.setTextFormat(Qt::PlainText);
    // Detail appears as the informative text under the main message.
    if (!Detail.empty()) box.setInformativeText(Q(Detail));
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Ok:
            return IDOK;
        default:
            // Any other result maps to IDOK for an OK-only box and to IDCANCEL otherwise.
            return (Flags & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
    }
}

}  // namespace kvd::qt
