#include "app/widgets/MiniBrwDlg.h"

#include "ui/IWebController.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace {

bool isImageSuffix(const QString& suffix)
{
    static const char* const kSuffixes[] = {"png", "jpg", "jpeg", "bmp", "gif"};
    for (const char* s : kSuffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

} // namespace

MiniBrwDlg::MiniBrwDlg(QWidget* parent) : QDialog(parent), web_(std::make_unique<IWebController>())
{
    setObjectName(QStringLiteral("MiniBrwDlg"));
    resize(800, 600);
    web_->create(this, rect(), 0);
    web_->show();
}

MiniBrwDlg::~MiniBrwDlg() = default;

bool MiniBrwDlg::navigate(const std::string& address)
{
    requested_ = address;
    bool shown = false;
    const QString name = QString::fromStdString(address);
    const QString local = name.startsWith(QLatin1String("file:")) ? QUrl(name).toLocalFile() : name;
    const QFileInfo info(local);
    if (info.isFile() && isImageSuffix(info.suffix().toLower())) {
        // A picture shows as a page of its own.
        if (QTextBrowser* browser = web_->browserWidget()) {
            browser->setHtml(QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(info.absoluteFilePath()).toString()));
            shown = true;
        }
    } else {
        shown = web_->navigate(address);
    }
    if (!shown)
        return false;
    const std::string title = pageTitle();
    setWindowTitle(QString::fromStdString(title));
    return true;
}

std::string MiniBrwDlg::pageText() const
{
    QTextBrowser* browser = web_->browserWidget();
    return browser ? browser->toPlainText().toStdString() : std::string();
}

std::string MiniBrwDlg::pageTitle() const
{
    QTextBrowser* browser = web_->browserWidget();
    const QString title = browser ? browser->documentTitle() : QString();
    return title.isEmpty() ? std::string("Untitled") : title.toStdString();
}

const std::string& MiniBrwDlg::currentAddress() const
{
    return web_->currentAddress;
}

void MiniBrwDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (QTextBrowser* browser = web_->browserWidget())
        browser->setGeometry(rect());
}
