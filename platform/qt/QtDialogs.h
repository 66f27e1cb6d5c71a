#pragma once
// The dialog service of the Qt window system layer: file dialogs, the print dialog, input boxes and
// message boxes, all modal to the active window.
#include <QString>
#include <QStringList>

#include "platform/Dialogs.h"

namespace kvd::qt {

// A filter "desc|mask|..." as Qt's name filters "desc (patterns)"; a description that already ends with
// its patterns in parentheses is kept as it is.
QStringList TranslateFilter(const std::string& Filter);
// The 1-based index of NameFilter among Filters; 0 when it is not one of them.
int FilterIndexOf(const QStringList& Filters, const QString& NameFilter);

class TQtDialogs : public TDialogService {
public:
    bool ExecuteFileDialog(TOpenDialog& Dialog) override;
    bool ExecutePrintDialog(TPrintDialog& Dialog) override;
    bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value,
                    bool Password) override;
    int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags,
                   const std::string& Detail) override;
    // One dialog with both masked fields.
    bool InputNewPassword(const std::string& Caption, const std::string& Prompt, std::string& Password,
                          std::string& Confirmation) override;
};

}  // namespace kvd::qt
