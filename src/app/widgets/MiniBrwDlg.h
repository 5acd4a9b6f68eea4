#pragma once

// The small browser window of the main frame: one window that shows local
// documents (HTML without scripts, text, XML through its style sheet,
// images) and takes the next address in the same window. The caption is
// the page's title, "Untitled" for a page without one.

#include <QDialog>

#include <memory>
#include <string>

class IWebController;

class MiniBrwDlg : public QDialog {
public:
    explicit MiniBrwDlg(QWidget* parent = nullptr);
    ~MiniBrwDlg() override;

    // Shows the document (a local path or file: address); false when it
    // cannot be shown here.
    bool navigate(const std::string& address);
    std::string pageText() const;
    std::string pageTitle() const;
    const std::string& currentAddress() const;
    // The address last asked for, shown or not.
    const std::string& requestedAddress() const { return requested_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<IWebController> web_;
    std::string requested_;
};
