/*
 * Files after the first go to separate viewer processes through the replaceable starter, and the
 * first file then opens in this window. A start that fails shows one error box naming its file,
 * and the loop goes on with the rest.
 */
#include "app/CommandLineFiles.h"

#include <QDir>
#include <QProcess>

#include "app/Unit1.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

namespace kvd::app {

bool StartDetachedProcess(const QString& Program, const QStringList& Arguments) {
    // The viewer starts in this process's current folder, so relative names from the command line
    // still resolve there.
    return QProcess::startDetached(Program, Arguments, QDir::currentPath());
}

QStringList ViewerArguments(const QString& FileName) { return {"--", FileName}; }

void OpenCommandLineFiles(TForm1& Form, const QStringList& Files, const QString& Program,
                          const TProcessStarter& Start) {
    if (Files.isEmpty()) return;
    // The other viewers first: they need not wait for a password prompt of the first file.
    for (qsizetype i = 1; i < Files.size(); ++i)
        if (!Start(Program, ViewerArguments(Files[i])))
            MessageBox(
                Format("Another viewer could not be started for \"%s\".", Files[i].toStdString().c_str()), "",
                MB_OK | MB_ICONERROR);
    Form.OpenFromOutside(Files.first());
}

}  // namespace kvd::app
