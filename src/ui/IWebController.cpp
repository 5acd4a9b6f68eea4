#include "ui/IWebController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRect>
#include <QTextBrowser>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Largest XML file shown.
constexpr std::uintmax_t kMaxXmlSize = 64u << 20;

xmlExternalEntityLoader previousLoader = nullptr;

// Style sheets and documents may only pull in local files.
xmlParserInputPtr localOnlyLoader(const char* url, const char* id, xmlParserCtxtPtr context)
{
    if (url && std::strstr(url, "://") && std::strncmp(url, "file://", 7) != 0)
        return nullptr;
    return previousLoader ? previousLoader(url, id, context) : nullptr;
}

class LoaderScope {
public:
    LoaderScope()
    {
        previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(localOnlyLoader);
    }
    ~LoaderScope() { xmlSetExternalEntityLoader(previousLoader); }
};

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct SheetFree {
    void operator()(xsltStylesheetPtr sheet) const { xsltFreeStylesheet(sheet); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct ContextFree {
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};

bool isOutsideAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return !scheme.isEmpty() && scheme != QLatin1String("file") && scheme.size() > 1;
}

} // namespace

IWebController::~IWebController()
{
    delete browser.data();
}

bool IWebController::create(QWidget* parent, const QRect& rect, unsigned message)
{
    if (!parent || browser)
        return false;
    auto* view = new QTextBrowser(parent);
    view->setObjectName(QStringLiteral("IWebController"));
    view->setGeometry(rect);
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->hide();
    QObject::connect(view, &QTextBrowser::anchorClicked, view, [this](const QUrl& url) {
        navigate(url.isRelative() && browser ? browser->source().resolved(url).toString().toStdString()
                                             : url.toString().toStdString());
    });
    browser = view;
    dialog = parent;
    loadedMessage = message;
    return true;
}

bool IWebController::navigate(const std::string& address)
{
    if (!browser)
        return false;
    bool shown = true;
    if (address.empty() || address == "about:blank") {
        browser->clear();
        browser->setSource(QUrl());
    } else {
        const QString text = QString::fromStdString(address);
        const QUrl url(text);
        if (text.startsWith(QLatin1Char('/')))
            shown = showLocal(address);
        else if (url.isLocalFile())
            shown = showLocal(QFile::encodeName(url.toLocalFile()).toStdString());
        else if (isOutsideAddress(url)) {
            // Outside pages go to the desktop's browser; this page stays.
            if (!QDesktopServices::openUrl(url))
                return false;
            currentAddress = address;
            return true;
        } else
            shown = showLocal(address);
    }
    if (!shown)
        return false;
    currentAddress = address;
    loaded();
    return true;
}

bool IWebController::showLocal(const std::string& path)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    const QFileInfo info(name);
    if (!info.isFile())
        return false;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xml")) {
        std::string output;
        std::string error;
        bool isHtml = false;
        if (!renderXml(path, output, isHtml, error)) {
            browser->setPlainText(QString::fromStdString(error));
            return false;
        }
        if (isHtml)
            browser->setHtml(QString::fromUtf8(output.data(), static_cast<qsizetype>(output.size())));
        else
            browser->setPlainText(QString::fromUtf8(output.data(), static_cast<qsizetype>(output.size())));
        return true;
    }
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("txt")) {
        browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        return true;
    }
    // Documents the browser cannot show (PDF among them) open in the
    // desktop's program for them.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void IWebController::loaded()
{
    pageTitle.clear();
    pageTitle = browser->documentTitle().toStdString();
    if (dialog && loadedMessage >= QEvent::User && loadedMessage <= QEvent::MaxUser)
        QCoreApplication::postEvent(dialog, new QEvent(static_cast<QEvent::Type>(loadedMessage)));
}

void IWebController::show()
{
    if (browser)
        browser->show();
}

void IWebController::hide()
{
    if (browser)
        browser->hide();
}

bool IWebController::translateAccelerator(QKeyEvent* event)
{
    if (!browser || !event)
        return false;
    QCoreApplication::sendEvent(browser->viewport(), event);
    return event->isAccepted();
}

bool IWebController::renderXml(const std::string& path, std::string& output, bool& isHtml, std::string& error)
{
    output.clear();
    isHtml = false;
    error.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxXmlSize) {
        error = "cannot read " + path;
        return false;
    }

    LoaderScope loader;
    // No network, no entity substitution, no DTD loading for the document.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                          XML_PARSE_NOWARNING));
    if (!doc) {
        error = "not well-formed XML: " + path;
        return false;
    }
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    if (!prefs) {
        error = "no memory";
        return false;
    }
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);

    std::unique_ptr<xsltStylesheet, SheetFree> sheet(xsltLoadStylesheetPI(doc.get()));
    if (!sheet) {
        // Without a style sheet the document shows as its text.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        output = text.str();
        return true;
    }
    std::unique_ptr<xsltTransformContext, ContextFree> context(xsltNewTransformContext(sheet.get(), doc.get()));
    if (!context || xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0) {
        error = "cannot transform " + path;
        return false;
    }
    std::unique_ptr<xmlDoc, DocFree> result(
        xsltApplyStylesheetUser(sheet.get(), doc.get(), nullptr, nullptr, nullptr, context.get()));
    if (!result || context->state != XSLT_STATE_OK) {
        error = "the style sheet failed on " + path;
        return false;
    }
    xmlChar* bytes = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&bytes, &length, result.get(), sheet.get()) != 0) {
        error = "cannot write the transformed text";
        return false;
    }
    if (bytes) {
        output.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        xmlFree(bytes);
    }
    const xmlChar* method = sheet->method;
    isHtml = (method && (xmlStrcmp(method, BAD_CAST "html") == 0 || xmlStrcmp(method, BAD_CAST "xhtml") == 0)) ||
             (!method && result->type == XML_HTML_DOCUMENT_NODE);
    return true;
}
