#include "view/dialogs/ReSeriesDlg.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/ReSeriesListCtrl.h"
#include "view/windows/ImageSaveRequests.h"

#include <QGridLayout>
#include <QPushButton>

#include <string>

namespace {

constexpr int kReSeriesStudyKeyColumn = 0;

} // namespace

ReSeriesDlg::ReSeriesDlg(QWidget* parent, StudyInfo* study) : QDialog(parent), study_(study)
{
    setObjectName(QStringLiteral("c631"));
    setWindowTitle(QString::fromUtf8("シリーズ構成の変更"));
    auto* layout = new QGridLayout(this);
    list_ = new ReSeriesListCtrl(this);
    list_->setMinimumSize(480, 120);
    layout->addWidget(list_, 0, 0, 1, 4);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);
    auto* restore = new QPushButton(QString::fromUtf8("元に戻す"), this);
    restore->setObjectName(QStringLiteral("c2237"));
    auto* save = new QPushButton(QString::fromUtf8("保存"), this);
    save->setObjectName(QStringLiteral("c1"));
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("c2"));
    for (QPushButton* b : {restore, save, cancel})
        b->setAutoDefault(false);
    layout->addWidget(restore, 1, 0);
    layout->addWidget(save, 1, 2);
    layout->addWidget(cancel, 1, 3);
    connect(restore, &QPushButton::clicked, this, &ReSeriesDlg::onRestore);
    connect(save, &QPushButton::clicked, this, &ReSeriesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ReSeriesDlg::reject);
    list_->setStudy(study_);
    if (IMainFrame* frame = ViewContext::mainFrame())
        frame->placePopup(this);
}

ReSeriesDlg::~ReSeriesDlg() = default;

bool ReSeriesDlg::saveImageSeries(StudyInfo& study, ImageInfo& image)
{
    VMkRequester* requester = study.getServer(false);
    if (!requester) {
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::NotConnectedServer_948, std::string());
        return false;
    }
    const std::string params = "file=ReSeriesSave.sql&exam_id=" + requester->encodeValue(study.getValue(kReSeriesStudyKeyColumn, 0)) +
                               "&sop_iuid=" + requester->encodeValue(image.getAttr(ImageAttr::SopInstanceUid)) +
                               "&reseries=" + image.getAttr(ImageAttr::ReseriesNo);
    return runServerTemplate(*requester, params, msg::FailedToSaveTheSeriesConfiguration_2664);
}

void ReSeriesDlg::accept()
{
    StudyInfo* working = list_->workingStudy();
    if (!working || !study_)
        return;
    for (int index = 0; index < working->getChildCount(); ++index) {
        SeriesInfo* series = working->getSeries(index);
        if (!series)
            continue;
        const std::string place = std::to_string(index + 1);
        for (ImageInfo* image : series->getImageList()) {
            image->setAttrString(ImageAttr::ReseriesNo, place);
            if (!saveImageSeries(*study_, *image))
                return;
        }
    }
    QDialog::accept();
}

void ReSeriesDlg::onRestore()
{
    list_->restoreOrder();
}
