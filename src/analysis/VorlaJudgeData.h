#pragma once

// The tumour-response judging of one visit: five RECIST targets measured by
// a multiple distance, five non-target lesions marked by an arrow with their
// response, one new lesion measured by a distance and five WHO targets
// measured by axes, each present or not, on one image, and the visit's
// modified flag.

#include "annotation/AntShape.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class VorlaTarget {
public:
    // The responses of a non-target lesion.
    static constexpr int kCR = 2;
    static constexpr int kNonCRNonPD = 3;
    static constexpr int kPD = 4;

    VorlaTarget() = default;
    VorlaTarget(const VorlaTarget&) = delete;
    VorlaTarget& operator=(const VorlaTarget&) = delete;

    bool exists() const { return exists_; }
    // The image the measurement lies on (SOP instance UID and frame).
    bool isOnImage(const std::string& sopInstanceUid, int frame) const
    {
        return exists_ && sopInstanceUid == sopInstanceUid_ && frame == frame_;
    }
    AntShape* getAnnotation() const { return annotation_.get(); }
    int getResponse() const { return response_; }
    void setResponse(int response) { response_ = response; }
    const std::string& getResult() const { return result_; }

    // A new measurement annotation of the colour (0x00BBGGRR).
    void startMultiDistance(std::uint32_t color) { start(28, color); }
    void startMultiAxis(std::uint32_t color) { start(33, color); }
    void startArrow(std::uint32_t color) { start(18, color); }
    void startDistance(std::uint32_t color) { start(28, color); }
    // The measurement now lies on the image and its result is taken.
    void updateResult(const std::string& sopInstanceUid, int frame, double spacing);
    // Nothing measured any more.
    void clear();

private:
    void start(int tool, std::uint32_t color);

    bool exists_ = false;
    std::string sopInstanceUid_;
    int frame_ = 0;
    std::unique_ptr<AntShape> annotation_;
    int response_ = 0;
    std::string result_;
};

class VorlaJudgeData {
public:
    std::array<VorlaTarget, 5> recist;
    std::array<VorlaTarget, 5> nonTargets;
    VorlaTarget newLesion;
    std::array<VorlaTarget, 5> who;
    bool modified = false;
};
