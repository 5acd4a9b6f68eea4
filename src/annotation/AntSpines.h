#pragma once

// The spine label annotation ("spine"): a label text and a point in patient
// space per vertebra, in label order. Stored as LABEL:n and PTPOS:n
// ("x,y,z") from n = 1 without gaps, beside the keys the object was read
// with. The drawing and editing of the labels come with the shape itself;
// this is what the document's label sets read and save.

#include "annotation/AntObject.h"
#include "util/dPoint.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SpineSphereData;

class AntSpines : public AntObject {
public:
    struct Label {
        std::string text;
        dPoint point{0, 0, 0};
    };
    // A label as the label sets take it: a new sphere of its point, and its text.
    using CollectedLabel = std::pair<std::shared_ptr<SpineSphereData>, std::string>;

    AntSpines() : AntObject("spine") {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntSpines>(*this); }

    void setLabels(std::vector<Label> labels) { labels_ = std::move(labels); }
    const std::vector<Label>& getLabels() const { return labels_; }
    // Appends one label per vertebra, each with a new sphere at its point.
    void collectSpineLabels(std::vector<CollectedLabel>& out) const;

    // The labels up to the first missing or empty LABEL:n; a missing or
    // malformed PTPOS:n reads as (0, 0, 0).
    bool load(const IniFile& ini, const std::string& section) override;
    bool save(IniFile& ini, const std::string& section) const override;

protected:
    explicit AntSpines(std::string typeName) : AntObject(std::move(typeName)) {}

private:
    std::vector<Label> labels_;
};
