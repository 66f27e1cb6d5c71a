#pragma once
// The kind of a document chosen without naming it (the "All Kelvo Documents" entry of the open dialog, the
// command line, a file dropped on the window), told from the file itself.
#include <string>

namespace kvd::app {

// Filter indexes of the open dialog; the first three name the branch of Open that reads the file.
enum TOpenFilterIndex : int {
    ofiPlainDocument = 1,
    ofiCompressedDocument = 2,
    ofiSecureTextMessage = 3,
    ofiAllDocuments = 4,
};

// The open dialog's filter: the three kinds, then the entry that detects the kind.
extern const char* const kOpenDialogFilter;

// A file that starts with a container signature is a compressed document, or a secure text message when its
// name ends in ".stm" in any letter case; any other file (also one that cannot be read) is read as a plain
// document, whose branch then reports what is wrong with it.
TOpenFilterIndex DetectDocumentKind(const std::string& FileName);

}  // namespace kvd::app
