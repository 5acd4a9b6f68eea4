// Opening a document: a local file of a known document type shows in the
// mini browser (with USE_MINIBRW off, in the desktop's program for it), an
// http(s) address in the desktop's browser. Nothing else is opened, never
// a program or a folder.

#include "app/MainFrame.h"
#include "app/MainFrameShowWindows.h"

#include "app/widgets/MiniBrwDlg.h"
#include "util/Logger.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// The document types that may be shown or handed to the desktop.
bool isKnownDocument(const QFileInfo& info)
{
    static const char* const kSuffixes[] = {"htm", "html", "txt", "xml", "pdf", "png", "jpg", "jpeg", "bmp", "gif"};
    const QString suffix = info.suffix().toLower();
    for (const char* s : kSuffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

} // namespace

bool MainFrame::openDocument(const std::string& pathOrUrl)
{
    const QString text = QString::fromStdString(pathOrUrl);
    const QUrl url(text);
    const ShowOptions options = readShowOptions();
    auto refuse = [&](const char* why) {
        if (logger_)
            logger_->write(Logger::kWarning, std::string("document not opened (") + why + "): " + pathOrUrl);
        return false;
    };
    auto toDesktop = [&](const QUrl& target) {
        if (showHooks_.openUrl)
            return showHooks_.openUrl(target.toString().toStdString());
        return QDesktopServices::openUrl(target);
    };
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return toDesktop(url);
    const QString local = url.isLocalFile() ? url.toLocalFile() : text;
    if (!local.startsWith(QLatin1Char('/')))
        return refuse("not a local path");
    const QFileInfo info(local);
    // A link may name anything: the target decides.
    const QFileInfo target(info.canonicalFilePath());
    if (!target.exists() || !target.isFile())
        return refuse("not a file");
    if (target.isExecutable() || !isKnownDocument(target))
        return refuse("not a document type");
    const QString path = target.absoluteFilePath();
    const bool browserShows = target.suffix().toLower() != QLatin1String("pdf");
    if (!options.useMiniBrowser || !browserShows)
        return toDesktop(QUrl::fromLocalFile(path));
    ShowWindows& windows = showWindows();
    if (!windows.miniBrowser)
        windows.miniBrowser = std::make_unique<MiniBrwDlg>(this);
    if (!windows.miniBrowser->navigate(path.toStdString()))
        return refuse("cannot be shown");
    windows.miniBrowser->show();
    return true;
}
