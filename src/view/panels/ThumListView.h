#pragma once

// The main frame's pane of the thumbnail list of the current study's series.

#include "view/panels/PaneListView.h"

class SeriesThumbList;
class StudyInfo;

class ThumListView : public PaneListView {
    Q_OBJECT
public:
    explicit ThumListView(QWidget* parent = nullptr);
    ~ThumListView() override;

    // Shows the study's series as thumbnails (null: none).
    void setStudy(StudyInfo* study);
    SeriesThumbList* getThumbList() const { return thumbs_; }

private:
    SeriesThumbList* thumbs_;
};
