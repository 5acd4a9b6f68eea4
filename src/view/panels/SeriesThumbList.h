#pragma once

// The thumbnail strip of the shown study: one cell a series, its
// thumbnail image fitted into the cell with the series caption, in columns
// as high as the strip.

#include "ui/ThumListWnd.h"

#include <memory>
#include <vector>

class ImageDrawer;
class SeriesInfo;
class StudyInfo;

class SeriesThumbList : public ThumListWnd {
    Q_OBJECT
public:
    explicit SeriesThumbList(QWidget* parent = nullptr);
    ~SeriesThumbList() override;

    // The series of the study (null: none), the selection cleared.
    void setStudy(StudyInfo* study);
    StudyInfo* getStudy() const { return study_; }
    SeriesInfo* getSeriesAt(int index) const;

protected:
    int getItemCount() const override { return static_cast<int>(series_.size()); }
    void drawItem(QPainter& painter, int index, const QRect& cell) override;
    std::string getToolTipText(int index) const override;

private:
    StudyInfo* study_ = nullptr;
    std::vector<SeriesInfo*> series_;
    std::unique_ptr<ImageDrawer> drawer_;
};
