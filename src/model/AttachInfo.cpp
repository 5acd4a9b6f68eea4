#include "model/AttachInfo.h"

#include "model/AttachInfoHandlers.h"
#include "model/AttachInfoList.h"
#include "model/StudyInfo.h"
#include "model/StudySources.h"
#include "server/http/ExecSQLHandler.h"
#include "server/http/VMkRequester.h"
#include "util/TextSearch.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRect>

#include <exception>

namespace {

std::unique_ptr<QImage> decodePicture(QImageReader& reader)
{
    auto image = std::make_unique<QImage>();
    if (!reader.read(image.get()) || image->isNull())
        return nullptr;
    return image;
}

} // namespace

AttachInfo::AttachInfo(StudyInfo* study) : TreeItem(kColumnCount, study), study_(study) {}

AttachInfo::~AttachInfo() = default;

bool AttachInfo::rename(const std::string& label)
{
    if (!study_)
        return false;
    const std::string& uid = study_->getValue(12, 0);
    switch (study_->getSourceKind()) {
    case StudyInfo::kSourceServer: {
        VMkRequester* requester = study_->getServer(false);
        if (!requester)
            return false;
        try {
            ExecSQLHandler handler;
            requester->request("redevodi",
                               "file=RenameAttach.sql&label=" + requester->encodeValue(label) +
                                   "&uid=" + requester->encodeValue(uid) +
                                   "&no=" + requester->encodeValue(getValue(1, 0)),
                               handler, -1);
        } catch (const std::exception&) {
            return false;
        }
        setValueString(2, label);
        return true;
    }
    case StudyInfo::kSourceLocalStore: {
        LocalStudyStore* store = study_->getLocalStore();
        if (!store || !store->renameAttachFile(uid, util::leadingInt(getValue(1, 0)), label))
            return false;
        setValueString(2, label);
        return true;
    }
    default:
        return false;
    }
}

bool AttachInfo::setThumbnailData(const std::string& bytes)
{
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, bytes.starts_with("BM") ? QByteArray("bmp") : QByteArray());
    thumbnail_ = decodePicture(reader);
    return thumbnail_ != nullptr;
}

bool AttachInfo::loadThumbnailFile(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    thumbnail_ = decodePicture(reader);
    return thumbnail_ != nullptr;
}

bool AttachInfo::fetchThumbnail()
{
    if (!study_)
        return false;
    switch (study_->getSourceKind()) {
    case StudyInfo::kSourceServer: {
        VMkRequester* requester = study_->getServer(false);
        if (!requester)
            return false;
        AttachInfoHandler handler(*this);
        requester->request("getAttThum",
                           "studyIUID=" + requester->encodeValue(study_->getValue(12, 0)) +
                               "&number=" + requester->encodeValue(getValue(1, 0)),
                           handler, -1);
        return thumbnail_ != nullptr;
    }
    case StudyInfo::kSourceLocalStore: {
        LocalStudyStore* store = study_->getLocalStore();
        if (!store)
            return false;
        return loadThumbnailFile(store->getAttachFilePath(*study_, util::leadingInt(getValue(1, 0)), ".BMP"));
    }
    case StudyInfo::kSourceMedia: {
        const std::string& folder = study_->getAttachFolder();
        if (folder.empty())
            return false;
        const std::filesystem::path file = AttachInfoList::resolveMediaFile(folder, getValue(1, 0) + ".BMP");
        return !file.empty() && loadThumbnailFile(file.string());
    }
    default:
        return false;
    }
}

bool AttachInfo::drawThumbnail(QPainter& painter, const QRect& rect)
{
    if (!thumbnail_ && !fetchThumbnail())
        return false;
    if (!thumbnail_ || rect.isEmpty())
        return thumbnail_ != nullptr;
    const QSize fitted = thumbnail_->size().scaled(rect.size(), Qt::KeepAspectRatio);
    const QRect target(rect.x() + (rect.width() - fitted.width()) / 2,
                       rect.y() + (rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, *thumbnail_);
    painter.restore();
    return true;
}
