#include "view/dialogs/IndexJumpDlg.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "ui/CEditEx.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

namespace {

constexpr int kJumpListId = 4341;
constexpr int kJumpEditId = 3258;
constexpr int kJumpLabelId = 4579;

// The Instance Number as an integer, as a C atoi would read it.
int instanceNumber(const ImageInfo& image)
{
    const std::string& text = image.getAttr(ImageAttr::InstanceNumber);
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    int value = 0;
    std::from_chars(first, last, value);
    return value;
}

} // namespace

IndexJumpDlg::IndexJumpDlg(QWidget* parent, QXImageDoc* document) : DocumentToolWindow(parent, document, "RECT:IndexJump")
{
    setObjectName(QStringLiteral("c580"));
    setWindowTitle(QStringLiteral("インデックスジャンプ"));
    auto* layout = new QGridLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("c%1").arg(kJumpListId));
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    list_->setFont(fixed);
    label_ = new QLabel(QStringLiteral("直接指定"), this);
    label_->setObjectName(QStringLiteral("c%1").arg(kJumpLabelId));
    edit_ = new CEditEx(this);
    edit_->setObjectName(QStringLiteral("c%1").arg(kJumpEditId));
    edit_->setFormat("T:0123456789.-", 0);
    layout->addWidget(list_, 0, 0, 1, 2);
    layout->addWidget(label_, 1, 0);
    layout->addWidget(edit_, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    resize(300, 320);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { onLineDoubleClicked(list_->row(item)); });
}

IndexJumpDlg::~IndexJumpDlg() = default;

std::string IndexJumpDlg::lineText(const std::string& seriesNumber, int lowest, int highest,
                                   const std::string& protocol)
{
    char head[64];
    std::snprintf(head, sizeof head, "%5s(%4d-%4d) ", seriesNumber.c_str(), lowest, highest);
    return head + protocol;
}

void IndexJumpDlg::showDialog()
{
    refresh();
    show();
    raise();
    if (edit_->isEnabled()) {
        edit_->setFocus();
        edit_->selectAll();
    }
}

void IndexJumpDlg::refresh()
{
    QXImageDoc* doc = document();
    ImageModel* stack = doc ? doc->getActiveModel() : nullptr;
    const ImageInfo* focus = stack ? stack->getFocusImage() : nullptr;
    const StudyInfo* study = focus ? focus->getStudy() : nullptr;
    if (!study) {
        list_->clear();
        list_->setEnabled(false);
        edit_->setText("", false);
        edit_->setEnabled(false);
        listedStudy_ = nullptr;
        return;
    }
    list_->setEnabled(true);
    if (study != listedStudy_) {
        list_->clear();
        for (int i = 0; i < study->getChildCount(); ++i) {
            const SeriesInfo* series = study->getSeries(i);
            if (!series)
                continue;
            int lowest = 0, highest = 0;
            bool first = true;
            for (const ImageInfo* image : series->getImageList()) {
                if (!image)
                    continue;
                const int n = instanceNumber(*image);
                lowest = first ? n : std::min(lowest, n);
                highest = first ? n : std::max(highest, n);
                first = false;
            }
            auto* item = new QListWidgetItem(
                QString::fromStdString(lineText(series->getNumberKey(), lowest, highest, series->getValue(4, 0))), list_);
            item->setData(Qt::UserRole, QString::fromStdString(series->getNumberKey()));
        }
    }
    const std::string key = focus->getSeriesNumberKey();
    list_->setCurrentRow(-1);
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString().toStdString() == key) {
            list_->setCurrentRow(row);
            break;
        }
    }
    edit_->setText(key + "." + std::to_string(instanceNumber(*focus)), false);
    edit_->setEnabled(true);
    listedStudy_ = study;
}

bool IndexJumpDlg::jump(const std::string& seriesKey, const std::string& imageNumber)
{
    QXImageDoc* doc = document();
    ImageModel* stack = doc ? doc->getActiveModel() : nullptr;
    if (!stack)
        return false;
    const int index = stack->findImageBySeriesKey(seriesKey, imageNumber);
    if (index < 0)
        return false;
    QXImageDoc::PageRequest request;
    request.kind = ImageModel::kPageToIndex;
    request.count = index;
    doc->pageWithSync(request);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->redrawImageWindows(false);
    requestClose();
    return true;
}

void IndexJumpDlg::OnOK()
{
    const std::string text = edit_->getText(true);
    if (text.empty())
        return;
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == 0)
        jump("", text);
    else
        jump(text.substr(0, point), text.substr(point + 1));
}

void IndexJumpDlg::accept()
{
    OnOK();
}

void IndexJumpDlg::onLineDoubleClicked(int row)
{
    if (row < 0 || row >= list_->count())
        return;
    jump(list_->item(row)->data(Qt::UserRole).toString().toStdString(), "");
}

void IndexJumpDlg::onDocumentEvent(std::int32_t message)
{
    if (isFocusEvent(message))
        refresh();
}
