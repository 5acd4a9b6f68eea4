#pragma once

// The fat-area analysis of one image: its settings and results as keys,
// kept as they were given, and the body outline the fat tool places and
// edits. The outline's vertices are kept in display-scaled coordinates
// with the display scale they were taken at.

#include "util/WinTypes.h"

#include <map>
#include <string>
#include <vector>

class FatAnalize {
public:
    // The outline's settings, in the order of section [FAT].
    struct Settings {
        int count = 36;
        double fatLow = -160;
        double fatHigh = -60;
        int thick = 2;
        double bodyLow = -160;
        double bodyHigh = 1000;
        int distance = 5;
        int filterCount = 1;
    };
    // The measured result of the image: waist circumference in centimetres,
    // the body cross-section and the subcutaneous and visceral fat areas in
    // square centimetres.
    struct Result {
        double waist = 0;
        double bodyArea = 0;
        double subcutaneous = 0;
        double visceral = 0;
    };
    // A press within this many pixels of a vertex grabs it.
    static constexpr int kHitDistance = 10;

    FatAnalize() = default;
    virtual ~FatAnalize() = default;
    FatAnalize(const FatAnalize&) = delete;
    FatAnalize& operator=(const FatAnalize&) = delete;

    const std::map<std::string, std::string>& keys() const { return keys_; }
    void setKey(const std::string& key, std::string value) { keys_[key] = std::move(value); }

    bool hasPoints() const { return !outline_.empty(); }
    const std::vector<POINT>& outline() const { return outline_; }
    double getOutlineScale() const { return outlineScale_; }
    const Settings& getSettings() const { return settings_; }
    const Result& getResult() const { return result_; }
    void setResult(const Result& result) { result_ = result; }
    // The vertex within kHitDistance of the point (display-scaled), -1 for
    // none; the nearest when several are.
    int hitTestPoint(POINT point) const;
    // Rescales the outline to the display scale, then grabs the vertex.
    bool beginPointDrag(double displayScale, int index);
    void moveDraggedPoint(POINT point);
    int getDraggedPoint() const { return dragged_; }
    // A new outline of settings.count vertices on a circle of
    // settings.distance pixels times four about the pixel point, kept at the
    // display scale.
    void startOutline(POINT pixelPoint, double displayScale, const Settings& settings);

private:
    std::map<std::string, std::string> keys_;
    std::vector<POINT> outline_;
    double outlineScale_ = 1;
    int dragged_ = -1;
    Settings settings_;
    Result result_;
};
