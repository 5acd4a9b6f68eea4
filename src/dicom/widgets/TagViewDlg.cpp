#include "dicom/widgets/TagViewDlg.h"

#include "dicom/SFDicomFile.h"
#include "dicom/widgets/TagListCtrl.h"
#include "dicom/widgets/TagViewHost.h"
#include "ui/CCoolMenu.h"
#include "ui/DialogUnits.h"
#include "ui/SizingDlgUtil.h"
#include "ui/WindowRectStore.h"
#include "ui/base/Subject.h"
#include "util/Messages.h"
#include "util/WinTypes.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cstdio>

namespace {

// The dialog template: caption, size and controls in dialog units.
constexpr const char* kCaption = "DICOM Tag";
constexpr int kWidthDlu = 198, kHeightDlu = 247;
struct ControlRect {
    int x, y, width, height;
};
constexpr ControlRect kEditRect{1, 1, 196, 12};
constexpr ControlRect kListRect{0, 16, 198, 230};

// The tag-display sub-menu of menu 168.
struct MenuItem {
    int command;
    const char* text;
    int column;
};
constexpr MenuItem kMenuItems[] = {
    {TagViewDlg::kCopyTagCommand, "タグをコピー (&T)", 0},
    {TagViewDlg::kCopyMeaningCommand, "意味をコピー (&M)", 3},
    {TagViewDlg::kCopyValueCommand, "値をコピー (&V)", 4},
};

std::string formatPosition(int index, int count)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", index + 1, count);
    return text;
}

int sourceMessage(int source)
{
    switch (source) {
    case TagViewDlg::kThumbnailList: return 3577;
    case TagViewDlg::kAccordion: return 3947;
    case TagViewDlg::kPalette: return 3948;
    default: return 3850;
    }
}

} // namespace

TagViewDlg::TagViewDlg(QWidget* parent_, TagViewDocument* document_, int source_, TagViewFrame* frame_,
                       IniFile* settings_)
    : QDialog(parent_), parent(parent_), document(document_), frame(frame_), settings(settings_), source(source_)
{
    setObjectName(QString("d%1").arg(kDialogId));
    if (document) {
        observed = &document->getSubject();
        observed->attach(this);
    }
}

TagViewDlg::~TagViewDlg()
{
    if (created && !destroyed)
        OnDestroy();
    if (observed)
        observed->detach(this);
}

bool TagViewDlg::createDialog()
{
    if (created)
        return true;
    setModal(false);
    setSizeGripEnabled(true);
    setFont(QFont("MS UI Gothic", 10));
    const DialogUnits units(font());
    resize(units.x(kWidthDlu), units.y(kHeightDlu));
    filterEdit = new QLineEdit(this);
    filterEdit->setObjectName(QString("c%1").arg(kFilterEditId));
    filterEdit->setGeometry(units.rect(kEditRect));
    list = new TagListCtrl(this);
    list->setObjectName(QString("c%1").arg(kListId));
    list->setGeometry(units.rect(kListRect));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(filterEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { list->setFilter(text.toStdString()); });
    connect(list, &QWidget::customContextMenuRequested, this, &TagViewDlg::onContextMenu);
    created = OnInitDialog();
    return created;
}

bool TagViewDlg::OnInitDialog()
{
    list->setupColumns();
    if (settings)
        list->loadColumnWidths(*settings, kSection);
    sizer = std::make_unique<SizingDlgUtil>(this);
    sizer->addControl(filterEdit, SizingDlgUtil::kStretchWidth, 0);
    sizer->addControl(list, SizingDlgUtil::kStretchWidth | SizingDlgUtil::kStretchHeight, 0);
    if (settings)
        MFCUtil::restoreWindowRect(*settings, this, kSection, false, RECT{});
    OnSize();
    title = kCaption;
    setWindowTitle(QString::fromStdString(title));
    return true;
}

void TagViewDlg::showDialog()
{
    refresh();
    show();
    repaint();
}

void TagViewDlg::OnSize()
{
    if (sizer)
        sizer->onSize(true);
}

void TagViewDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize();
}

void TagViewDlg::OnDestroy()
{
    destroyed = true;
    if (!settings)
        return;
    list->saveColumnWidths(*settings, kSection);
    MFCUtil::saveWindowRect(*settings, this, kSection);
}

void TagViewDlg::closeEvent(QCloseEvent* event)
{
    // A modeless dialog that is closed is done with: its settings are kept
    // now, as the window goes.
    if (created && !destroyed)
        OnDestroy();
    QDialog::closeEvent(event);
}

void TagViewDlg::refresh()
{
    if (!created)
        return;
    const int top = list->getTopIndex();
    image = nullptr;
    int index = 0, count = 0;
    if (source == kStack)
        image = document ? document->getFocusImage(index, count) : nullptr;
    else
        image = frame ? frame->getSelectedSeriesImage(source, index, count) : nullptr;
    const std::string position = image ? formatPosition(index, count) : std::string();
    const std::string caption = title + " (" + util::getMessage(sourceMessage(source)) + " " + position + ")";
    setWindowTitle(QString::fromStdString(caption));

    SFDicomFile* file = nullptr;
    if (image && !image->isStudyBlanked()) {
        file = image->getDicomFile();
        if (!file && image->loadDicomFile())
            file = image->getDicomFile();
    }
    list->setUpdatesEnabled(false);
    list->setDataSet(file);
    if (top > 0) {
        const int last = list->topLevelItemCount() - 1;
        list->ensureVisible(std::min(top + list->getCountPerPage(), last));
        list->ensureVisible(std::min(top, last));
    }
    list->setUpdatesEnabled(true);
}

void TagViewDlg::update(Subject* subject, std::int32_t message, std::intptr_t param)
{
    switch (message) {
    case Subject::kDestroyed:
        // The document is going: nothing more to follow, nothing to detach.
        if (subject == observed) {
            observed = nullptr;
            document = nullptr;
        }
        image = nullptr;
        if (list)
            list->setDataSet(nullptr);
        break;
    case 110: case 111: case 112: case 117: case 122: case 232:
        source = kStack;
        refresh();
        break;
    case 166:
        source = kThumbnailList;
        refresh();
        break;
    case 167:
        if (source == kThumbnailList)
            refresh();
        break;
    case 233:
        source = static_cast<int>(param);
        refresh();
        break;
    default:
        break;
    }
}

bool TagViewDlg::executeCommand(int id)
{
    for (const MenuItem& item : kMenuItems)
        if (item.command == id)
            return list && list->copyToClipboard(item.column);
    return false;
}

std::unique_ptr<QMenu> TagViewDlg::createContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    for (const MenuItem& item : kMenuItems) {
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        CCoolMenu::setCommandId(action, item.command);
        connect(action, &QAction::triggered, this, [this, id = item.command] { executeCommand(id); });
    }
    return menu;
}

void TagViewDlg::onContextMenu(const QPoint& position)
{
    const std::unique_ptr<QMenu> menu = createContextMenu();
    menu->exec(list->viewport()->mapToGlobal(position));
}
