#pragma once

// The thumbnails of the stereo pairing dialog: one cell per image of the
// dialog's list, each loaded when it is first drawn.

#include "ui/ThumListWnd.h"

#include <memory>

class ImageDrawer;
class ImageInfo;
class ImageInfoList;

class PareStereoList : public ThumListWnd {
    Q_OBJECT
public:
    PareStereoList(ImageInfoList& images, QWidget* parent);
    ~PareStereoList() override;

    // The image at the index with its pixels loaded (a server or local-store
    // study's image; a failed load is kept in the record and not tried
    // again); null outside the list.
    ImageInfo* getImage(int index) const;

protected:
    void drawItem(QPainter& painter, int index, const QRect& cell) override;
    int getItemCount() const override;

private:
    ImageInfoList& images_;
    std::unique_ptr<ImageDrawer> drawer_;
};
