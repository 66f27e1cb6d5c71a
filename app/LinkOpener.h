#pragma once
// Opening a link target outside the document. A target is handed over as one URL to the desktop's URL
// handler (Qt's desktop services), never to a shell or a command line. Web and mail URLs open at once;
// anything else (a local file, a file: URL, another scheme) only after the user confirmed a question that
// names the target, so a document from anywhere cannot start a program with one click.
#include <QUrl>
#include <memory>
#include <string>

namespace kvd::app {

// Hands a URL to whatever opens it. Replaceable, so tests see what would have been opened.
class TLinkOpener {
public:
    virtual ~TLinkOpener() = default;
    // False when nothing could open it (not examined by the window: an unknown target fails silently).
    virtual bool OpenUrl(const QUrl& Url) = 0;
};

// Qt's desktop services.
class TDesktopLinkOpener : public TLinkOpener {
public:
    bool OpenUrl(const QUrl& Url) override;
};

// The installed opener (the desktop's by default); SetLinkOpener installs one and returns the previous.
TLinkOpener& LinkOpener();
std::unique_ptr<TLinkOpener> SetLinkOpener(std::unique_ptr<TLinkOpener> Opener);

// The URL of a link target: a target with a scheme as it is, "www." without one as an http address,
// anything else as a local file path, relative ones taken from BaseFolder (the document's folder).
// An empty or unusable target gives an invalid URL.
QUrl LinkTargetUrl(const QString& Target, const QString& BaseFolder);
// Web (http, https) and mail (mailto) URLs open without asking.
bool OpensWithoutAsking(const QUrl& Url);
// The question asked before opening any other URL; it names the target.
std::string LinkConfirmationText(const QUrl& Url);
inline constexpr const char* kLinkConfirmationCaption = "Open link";

}  // namespace kvd::app
