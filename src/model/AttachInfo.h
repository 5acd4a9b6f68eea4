#pragma once

// One attachment of a study (a scanned form, a photograph, a file of any
// type kept with the study): nine text columns and, once drawn, its
// thumbnail picture.
//
// Columns: 0 study instance UID, 1 attachment number, 2 label, 3 file
// extension with its dot, 4 update date, 5 and 6 server values, 7 size in
// bytes, 8 visibility ("" everyone, "<general>" level 3 and above, "U:" and
// a user ID that user and level 4 and above).

#include "ui/base/TreeItem.h"

#include <memory>
#include <string>

class QImage;
class QPainter;
class QRect;
class StudyInfo;

class AttachInfo : public TreeItem {
public:
    static constexpr int kColumnCount = 9;

    explicit AttachInfo(StudyInfo* study);
    ~AttachInfo() override;

    int getLevel() const override { return 4; }
    StudyInfo* getStudy() const { return study_; }

    // The new label on the study's store (server or local database); false
    // and column 2 unchanged when that fails, or for any other source.
    bool rename(const std::string& label);
    // Draws the thumbnail fitted and centred into the rectangle, keeping its
    // aspect, fetching it first when none is held (from the server, the
    // local database or the attachment folder). False without a thumbnail;
    // a failed fetch is tried again next time. A failed server request
    // throws VMkReadException.
    bool drawThumbnail(QPainter& painter, const QRect& rect);
    const QImage* getThumbnail() const { return thumbnail_.get(); }
    // The picture from its bytes (BMP or any format Qt reads, within Qt's
    // allocation limit); false leaves no thumbnail.
    bool setThumbnailData(const std::string& bytes);

private:
    bool fetchThumbnail();
    bool loadThumbnailFile(const std::string& path);

    StudyInfo* study_;
    std::unique_ptr<QImage> thumbnail_;
};
