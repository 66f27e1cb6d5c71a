/*
 * Keeps the recent-files list as a settings array of file and filter pairs. Every change loads the
 * whole list, edits it in memory and writes it back, so Add and Remove always work on what is
 * stored now.
 */
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

#include "app/ViewerSettings.h"

namespace kvd::app {

namespace {

constexpr const char* kGroup = "RecentFiles";

// Makes the path absolute so that the same file named two ways matches one entry.
QString Absolute(const QString& FileName) { return QFileInfo(FileName).absoluteFilePath(); }

}  // namespace

QList<TRecentFile> TRecentFiles::Load() {
    auto settings = OpenViewerSettings();
    QList<TRecentFile> result;
    const int n = settings->beginReadArray(kGroup);
    for (int i = 0; i < n && result.size() < kMaxEntries; ++i) {
        settings->setArrayIndex(i);
        TRecentFile entry{settings->value("file").toString(), settings->value("filter", 0).toInt()};
        if (!entry.FileName.isEmpty()) result.append(entry);
    }
    settings->endArray();
    return result;
}

void TRecentFiles::Store(const QList<TRecentFile>& Entries) {
    auto settings = OpenViewerSettings();
    // The old group is removed first, so entries past the new count do not remain from a longer
    // list.
    settings->remove(kGroup);
    settings->beginWriteArray(kGroup, int(Entries.size()));
    for (int i = 0; i < Entries.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue("file", Entries[i].FileName);
        settings->setValue("filter", Entries[i].FilterIndex);
    }
    settings->endArray();
}

void TRecentFiles::Add(const QString& FileName, int FilterIndex) {
    const QString name = Absolute(FileName);
    QList<TRecentFile> entries = Load();
    entries.removeIf([&](const TRecentFile& e) { return e.FileName == name; });
    entries.prepend({name, FilterIndex});
    while (entries.size() > kMaxEntries) entries.removeLast();
    Store(entries);
}

void TRecentFiles::Remove(const QString& FileName) {
    const QString name = Absolute(FileName);
    QList<TRecentFile> entries = Load();
    if (entries.removeIf([&](const TRecentFile& e) { return e.FileName == name; })) Store(entries);
}

void TRecentFiles::Clear() { Store({}); }

}  // namespace kvd::app
