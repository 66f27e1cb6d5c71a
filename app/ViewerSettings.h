#pragma once
// The viewer's own settings (recent files, window geometry, zoom): one QSettings file of the user
// (~/.config/kvdviewer/kvdviewer.conf). Tests point QSettings at a directory of their own with
// QSettings::setPath before any window is made.
#include <QSettings>
#include <memory>

namespace kvd::app {

inline std::unique_ptr<QSettings> OpenViewerSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "kvdviewer",
                                       "kvdviewer");
}

}  // namespace kvd::app
