#include "view/dialogs/PareStereoDlg.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoList.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "util/MessageIds.h"
#include "util/TextSearch.h"
#include "util/WinTypes.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/PareStereoList.h"
#include "view/windows/ImageSaveRequests.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kPairStudyKeyColumn = 0;

QPushButton* button(QDialog* dialog, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), dialog);
    b->setObjectName(QStringLiteral("c%1").arg(id));
    b->setAutoDefault(false);
    return b;
}

// Image order: series, then the instance number, then the object.
bool before(const ImageInfo* a, const ImageInfo* b)
{
    if (const int c = a->compareOrder(*b))
        return c < 0;
    const int na = util::leadingInt(a->getAttr(ImageAttr::InstanceNumber));
    const int nb = util::leadingInt(b->getAttr(ImageAttr::InstanceNumber));
    if (na != nb)
        return na < nb;
    return a->compareInstanceUID(*b) < 0;
}

} // namespace

PareStereoDlg::PareStereoDlg(QWidget* parent, StudyInfo* study) :
    QDialog(parent), study_(study), images_(std::make_unique<ImageInfoList>(true))
{
    setObjectName(QStringLiteral("c615"));
    setWindowTitle(QString::fromUtf8("ステレオ視画像指定"));
    if (study_)
        for (int i = 0; i < study_->getChildCount(); ++i)
            if (const SeriesInfo* series = study_->getSeries(i))
                for (ImageInfo* image : series->getImageList())
                    images_->push_back(image->clone(false));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("左目用の画像と右目用の画像を選択し、指定ボタンを押してください。"), this),
                      0, 0, 1, 4);
    list_ = new PareStereoList(*images_, this);
    list_->setObjectName(QStringLiteral("c%1").arg(kListId));
    list_->setColors(makeColorRef(0, 0, 0), makeColorRef(255, 255, 255), makeColorRef(208, 208, 208),
                     ThumListWnd::kPenSolid);
    list_->setItemSize(128, false);
    list_->setMinimumSize(400, 160);
    layout->addWidget(list_, 1, 0, 1, 4);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    QPushButton* specify = button(this, 4348, "指定");
    QPushButton* releaseAll = button(this, 2402, "すべて解除");
    QPushButton* ok = button(this, 1, "OK");
    QPushButton* cancel = button(this, 2, "キャンセル");
    layout->addWidget(specify, 2, 0);
    layout->addWidget(releaseAll, 2, 2);
    auto* closing = new QHBoxLayout;
    closing->addWidget(ok);
    closing->addWidget(cancel);
    layout->addLayout(closing, 2, 3);
    connect(specify, &QPushButton::clicked, this, &PareStereoDlg::onSpecify);
    connect(releaseAll, &QPushButton::clicked, this, &PareStereoDlg::onReleaseAll);
    connect(ok, &QPushButton::clicked, this, &PareStereoDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &PareStereoDlg::reject);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->placePopup(this);
}

PareStereoDlg::~PareStereoDlg() = default;

void PareStereoDlg::onSpecify()
{
    const std::vector<int> selected = list_->getSelection();
    const int count = static_cast<int>(images_->size());
    if (selected.size() != 2 || selected[0] < 0 || selected[0] >= count || selected[1] < 0 || selected[1] >= count ||
        selected[0] == selected[1])
        return;
    ImageInfo* left = (*images_)[static_cast<std::size_t>(selected[0])];
    ImageInfo* right = (*images_)[static_cast<std::size_t>(selected[1])];
    if (left->getPairedImage() || right->getPairedImage())
        return;
    images_->erase(images_->begin() + selected[1]);
    left->setPairedImage(right, true);
    const auto at = std::find(images_->begin(), images_->end(), left);
    list_->clear();
    list_->selectItem(static_cast<int>(at - images_->begin()), false, false);
    list_->redraw();
}

void PareStereoDlg::onReleaseAll()
{
    const std::size_t count = images_->size();
    for (std::size_t i = 0; i < count; ++i)
        if (ImageInfo* right = (*images_)[i]->takePairedImage())
            images_->push_back(right);
    std::stable_sort(images_->begin(), images_->end(), before);
    list_->clear();
    list_->redraw();
}

void PareStereoDlg::accept()
{
    VMkRequester* requester = study_ ? study_->getServer(false) : nullptr;
    if (!requester)
        return;
    const std::string exam = requester->encodeValue(study_->getValue(kPairStudyKeyColumn, 0));
    if (!runServerTemplate(*requester, "file=removeStereo.sql&exam=" + exam, msg::FailedToSaveTheValue_1865))
        return;
    for (const ImageInfo* left : *images_) {
        const ImageInfo* right = left->getPairedImage();
        if (!right)
            continue;
        const std::string params = "file=saveStereo.sql&exam=" + exam +
                                   "&uid1=" + requester->encodeValue(left->getAttr(ImageAttr::SopInstanceUid)) +
                                   "&uid2=" + requester->encodeValue(right->getAttr(ImageAttr::SopInstanceUid));
        if (!runServerTemplate(*requester, params, msg::FailedToSaveTheValue_1865))
            return;
    }
    QDialog::accept();
}
