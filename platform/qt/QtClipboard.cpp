/*
 * Puts text and any extra formats onto the system clipboard as one Qt MIME data object built by
 * MakeMimeData.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kvd::qt {

QMimeData* MakeMimeData(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) {
    auto* data = new QMimeData;
    data->setText(QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
    // Each format is stored under its own MIME type, so a repeated type replaces the earlier data.
    for (const TClipboardFormat& f : Formats)
        data->setData(QString::fromStdString(f.MimeType),
                      QByteArray(f.Data.data(), static_cast<qsizetype>(f.Data.size())));
    return data;
}

void TQtClipboard::SetContents(const std::u16string& Text, const std::vector<TClipboardFormat>& Formats) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without an application clipboard, the contents are dropped silently.
    if (!clipboard) return;
    clipboard->setMimeData(MakeMimeData(Text, Formats));  // the clipboard takes ownership
}

}  // namespace kvd::qt
