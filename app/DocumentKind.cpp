/*
 * Tells a document's kind from its first four bytes and its extension: a container signature picks
 * the compressed or the secure-text-message branch, and anything else picks the plain one.
 */
#include "app/DocumentKind.h"

#include <cstring>
#include <fstream>

#include "platform/Classes.h"

namespace kvd::app {

const char* const kOpenDialogFilter =
    "Kelvo Documents (*.kvd)|*.kvd|Compressed Kelvo Document (*.ckv)|*.ckv|Secure Text Message "
    "(*.stm)|*.stm|All Kelvo Documents (*.kvd;*.ckv;*.stm)|*.kvd;*.ckv;*.stm";

namespace {

// Containers begin with one of the two header layouts' signatures.
bool StartsWithContainerSignature(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    char sig[4] = {};
    // A file shorter than four bytes, or one that cannot be opened, fails the read and counts as
    // no container.
    if (!in.read(sig, sizeof sig)) return false;
    return std::memcmp(sig, "AACS", 4) == 0 || std::memcmp(sig, "EHFS", 4) == 0;
}

bool HasStmExtension(const std::string& FileName) {
    // Only the part after the last slash is examined, so a dot in a folder name is never taken for
    // an extension; for example, "/a.stm/doc" has none.
    const size_t slash = FileName.rfind('/');
    const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && SameText(name.substr(dot), ".stm");
}

}  // namespace

TOpenFilterIndex DetectDocumentKind(const std::string& FileName) {
    if (!StartsWithContainerSignature(FileName)) return ofiPlainDocument;
    return HasStmExtension(FileName) ? ofiSecureTextMessage : ofiCompressedDocument;
}

}  // namespace kvd::app
