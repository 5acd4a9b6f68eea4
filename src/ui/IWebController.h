#pragma once

// The web page area of a dialog (the small browser window, the PDF document
// dialog, the report window's web panel): a text browser without scripts
// over a rectangle of the dialog. Local HTML and text files show in it; an
// XML file that names an XSL style sheet shows transformed; addresses outside
// (http, https, mail) and documents it cannot show go to the desktop's
// programs. Pages can never open windows of their own. When a page has
// loaded, the loaded message is posted to the dialog as an event of that
// type.

#include <QPointer>

#include <string>

class QKeyEvent;
class QRect;
class QTextBrowser;
class QUrl;
class QWidget;

class IWebController {
public:
    IWebController() = default;
    IWebController(const IWebController&) = delete;
    IWebController& operator=(const IWebController&) = delete;
    virtual ~IWebController();

    // Creates the browser, hidden, at rect in dialog. loadedMessage is a
    // custom event type (QEvent::User .. QEvent::MaxUser) or 0 for none.
    bool create(QWidget* dialog, const QRect& rect, unsigned loadedMessage);
    // Shows address (about:blank when empty); false without a browser or when
    // the address cannot be shown.
    bool navigate(const std::string& address);
    void show();
    void hide();
    // Offers a key to the page; true when it took it.
    bool translateAccelerator(QKeyEvent* event);

    // The output of the XSL style sheet that the XML file at path names, in
    // output; isHtml tells whether the sheet writes HTML. Without a style
    // sheet the file's own text. The transform reads no network resource and
    // writes no file. False, with error set, when the file or the sheet does
    // not parse.
    static bool renderXml(const std::string& path, std::string& output, bool& isHtml, std::string& error);

    QTextBrowser* browserWidget() const { return browser; }
    std::string currentAddress;
    std::string pageTitle;

private:
    bool showLocal(const std::string& path);
    void loaded();

    QPointer<QTextBrowser> browser;
    QPointer<QWidget> dialog;
    unsigned loadedMessage = 0;
};
