/*
 * Turns a link target into a URL and decides whether it may open without a question. Opening goes
 * through one process-wide, replaceable opener, which starts as the desktop one.
 */
#include "app/LinkOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>

namespace kvd::app {

bool TDesktopLinkOpener::OpenUrl(const QUrl& Url) { return QDesktopServices::openUrl(Url); }

namespace {
std::unique_ptr<TLinkOpener>& Installed() {
    // Created on first use; SetLinkOpener never leaves it null.
    static std::unique_ptr<TLinkOpener> opener = std::make_unique<TDesktopLinkOpener>();
    return opener;
}
}  // namespace

TLinkOpener& LinkOpener() { return *Installed(); }

std::unique_ptr<TLinkOpener> SetLinkOpener(std::unique_ptr<TLinkOpener> Opener) {
    std::unique_ptr<TLinkOpener> old = std::move(Installed());
    // A null Opener puts the desktop opener back.
    Installed() = Opener ? std::move(Opener) : std::make_unique<TDesktopLinkOpener>();
    return old;
}

QUrl LinkTargetUrl(const QString& Target, const QString& BaseFolder) {
    const QString t = Target.trimmed();
    if (t.isEmpty()) return {};
    // A scheme is two or more letters before a colon (one letter would be a drive).
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    // Tolerant parsing, as a browser's address bar: a space becomes %20, nothing else changes.
    if (scheme.match(t).hasMatch()) return QUrl(t, QUrl::TolerantMode);
    if (t.startsWith("www.", Qt::CaseInsensitive)) return QUrl("http://" + t, QUrl::TolerantMode);
    // A relative path is joined to BaseFolder, and with no base folder it stays relative.
    // cleanPath then folds "." and ".." parts: "docs/../a.pdf" under "/home/u" becomes
    // "/home/u/a.pdf".
    const QString path = QDir::isAbsolutePath(t) || BaseFolder.isEmpty() ? t : QDir(BaseFolder).filePath(t);
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

bool OpensWithoutAsking(const QUrl& Url) {
    const QString s = Url.scheme().toLower();
    // An invalid URL, such as the one from a blank target, never counts as opening without asking.
    return Url.isValid() && (s == "http" || s == "https" || s == "mailto");
}

std::string LinkConfirmationText(const QUrl& Url) {
    const QString shown = Url.isLocalFile() ? Url.toLocalFile() : Url.toString();
    const QString what = Url.isLocalFile()
                             ? "This link opens a file with the program your desktop chooses for it:"
                             : "This link opens a target outside the document:";
    return (what + "\n\n" + shown + "\n\nOpen it only if you trust the document. Open it?").toStdString();
}

}  // namespace kvd::app
