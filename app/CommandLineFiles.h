#pragma once
// Several files named on the command line: the viewer shows one document per window, so the first file
// opens in this window and every other one in a viewer of its own.
#include <QString>
#include <QStringList>
#include <functional>

namespace kvd::app {

class TForm1;

// Starts Program with Arguments as a process of its own (never through a shell); false when it could not
// be started.
using TProcessStarter = std::function<bool(const QString& Program, const QStringList& Arguments)>;
bool StartDetachedProcess(const QString& Program, const QStringList& Arguments);

// The arguments of a viewer started for one file: the file after "--", so that a name starting with a
// dash stays a file name.
QStringList ViewerArguments(const QString& FileName);

// Starts a viewer (this program, Program) for each of Files after the first, then opens the first in Form
// (kind detected, as a file named from outside). A viewer that cannot be started is reported in an error
// message naming its file.
void OpenCommandLineFiles(TForm1& Form, const QStringList& Files, const QString& Program,
                          const TProcessStarter& Start = StartDetachedProcess);

}  // namespace kvd::app
