#pragma once
// The list of recently opened documents, newest first, kept between runs in the viewer's settings
// (QSettings). Each entry remembers the open dialog entry it was opened with, so it opens the same way again.
#include <QList>
#include <QString>

namespace kvd::app {

struct TRecentFile {
    QString FileName;  // absolute path
    int FilterIndex = 0;
    friend bool operator==(const TRecentFile&, const TRecentFile&) = default;
};

class TRecentFiles {
public:
    static constexpr int kMaxEntries = 8;

    // The stored list (at most kMaxEntries, entries without a name dropped).
    static QList<TRecentFile> Load();
    // Puts FileName first (moving it up when listed already) and drops what falls past kMaxEntries.
    static void Add(const QString& FileName, int FilterIndex);
    static void Remove(const QString& FileName);
    static void Clear();

private:
    static void Store(const QList<TRecentFile>& Entries);
};

}  // namespace kvd::app
