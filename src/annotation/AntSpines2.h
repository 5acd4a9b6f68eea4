#pragma once

// The second spine label annotation ("spine2"): the labels of "spine" with
// the drawing values FONTSIZE, ARROW, LINEWIDTH and ARROWLENGTH.

#include "annotation/AntSpines.h"

class ImageInfo;

class AntSpines2 : public AntSpines {
public:
    struct DrawValues {
        int fontSize = 120;
        int arrow = 0;
        int lineWidth = 0;
        int arrowLength = 0;
    };

    AntSpines2() : AntSpines("spine2") {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntSpines2>(*this); }

    // The labels with their points for the image (the stored points: the
    // labels are placed in patient space).
    void collectSpineLabels(std::vector<CollectedLabel>& out, const ImageInfo* image) const;
    void getDrawInfo(DrawValues& out) const { out = draw_; }
    void setDrawInfo(const DrawValues& values) { draw_ = values; }

    bool load(const IniFile& ini, const std::string& section) override;
    bool save(IniFile& ini, const std::string& section) const override;

private:
    DrawValues draw_;
};
