#pragma once

// The tag viewer: a modeless, resizable dialog listing every element of the
// object behind the image the user looks at (the meta group, then the data
// set, sequence items indented). A filter edit above the list keeps the
// matching rows; the list's context menu copies the tag, the meaning or the
// value of the selected row. It follows the document: a change of the
// stack's focus image or of the series selected in the thumbnail list, the
// accordion or the palette reloads it. The meaning and value column widths
// and the window rectangle persist in section TAGVIEW.

#include "ui/base/Observer.h"

#include <QDialog>

#include <memory>
#include <string>

class IniFile;
class QLineEdit;
class QMenu;
class SizingDlgUtil;
class TagListCtrl;
class TagViewDocument;
class TagViewFrame;
class TagViewImage;

class TagViewDlg : public QDialog, public Observer {
    Q_OBJECT
public:
    static constexpr int kDialogId = 663;
    static constexpr int kFilterEditId = 2887;
    static constexpr int kListId = 4545;
    static constexpr int kMenuId = 168;
    static constexpr int kSubMenuIndex = 9;
    static constexpr int kCopyTagCommand = 33043;
    static constexpr int kCopyMeaningCommand = 33034;
    static constexpr int kCopyValueCommand = 33045;
    static constexpr const char* kSection = "TAGVIEW";

    // Sources of the image shown.
    enum Source { kStack = 0, kThumbnailList = 1, kAccordion = 2, kPalette = 3 };

    // settings: the user's previous-value ini (column widths, rectangle);
    // frame may be null until the main frame exists.
    TagViewDlg(QWidget* parent, TagViewDocument* document, int source, TagViewFrame* frame, IniFile* settings);
    ~TagViewDlg() override;

    bool createDialog();
    // Refreshes, shows the window and repaints it at once.
    void showDialog();
    void refresh();

    // The document's notifications (see the source for the codes).
    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;
    using QDialog::update;

    // The commands of the list's context menu.
    bool executeCommand(int id);
    // The context menu: the three copy commands in order, each action
    // carrying its command id.
    std::unique_ptr<QMenu> createContextMenu();

    int getSource() const { return source; }
    TagViewImage* getImage() const { return image; }
    TagListCtrl* getList() const { return list; }
    QLineEdit* getFilterEdit() const { return filterEdit; }

protected:
    bool OnInitDialog();
    void OnSize();
    void OnDestroy();
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onContextMenu(const QPoint& position);

    QWidget* parent;
    TagViewDocument* document;
    Subject* observed = nullptr;  // the document's subject, until it is destroyed
    TagViewFrame* frame;
    IniFile* settings;
    TagViewImage* image = nullptr;
    QLineEdit* filterEdit = nullptr;
    TagListCtrl* list = nullptr;
    std::unique_ptr<SizingDlgUtil> sizer;
    int source;
    std::string title;
    bool created = false;
    bool destroyed = false;
};
