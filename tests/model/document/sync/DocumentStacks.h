#pragma once

// A document with synthetic stacks of real geometry: an axial CT of 20
// images 5 mm apart (position and slice location), an axial series of 10
// images 10 mm apart, a sagittal series of 15, a fused pair (an axial
// stack with an axial fusion child) and a registration pair. Every record
// belongs to one study; the stacks own their records.

#include "../stack/StackFixture.h"

#include "image/VMkImage.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/profile/ProfileData.h"
#include "ui/base/Observer.h"
#include "ui/base/Subject.h"
#include "util/TextUtil.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SlicePlane {
    dPoint position;
    dPoint row;
    dPoint column;
};

inline std::string tripleText(const dPoint& p)
{
    return util::formatG(p.x) + "\\" + util::formatG(p.y) + "\\" + util::formatG(p.z);
}

// One slice of size x size pixels of 1 mm; with pixels it can be drawn on.
inline std::unique_ptr<ImageInfo> makeSlice(const SlicePlane& plane, double location, const std::string& series,
                                            int instance, StudyInfo* study, bool pixels, int size = 64)
{
    auto r = std::make_unique<ImageInfo>(nullptr, false, false);
    r->setStudy(study);
    r->setAttrString(ImageAttr::SeriesNumber, series);
    r->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.826.0.1." + series);
    r->setAttrString(ImageAttr::SopInstanceUid, "1.2.826.0.1." + series + "." + std::to_string(instance));
    r->setAttrString(ImageAttr::InstanceNumber, std::to_string(instance));
    r->setAttrString(ImageAttr::Modality, "CT");
    r->setAttrString(ImageAttr::PixelSpacingRow, "1");
    r->setAttrString(ImageAttr::PixelSpacingColumn, "1");
    r->setAttrString(21, tripleText(plane.position));
    r->setAttrString(20, tripleText(plane.row) + "\\" + tripleText(plane.column));
    r->setAttrString(ImageAttr::SliceLocation, util::formatG(location));
    r->completeAttributes();
    if (ImageParam* p = r->getPrimaryParam()) {
        p->hasSliceLocation = true;
        p->sliceLocation = location;
    }
    if (pixels) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size * size), 0);
        const PixelFormat format{.size = {size, size}, .samplesPerPixel = 1, .bitsStored = 8, .bitsAllocated = 8,
                                 .isSigned = false};
        const PixelInput input{.data = bytes.data(), .length = bytes.size(), .maskHighBits = true};
        r->setPixelImage(VMkImage::create(1, format, PixelCompression::Native, input).release());
    }
    return r;
}

// Slices of a series: the i-th at offset start + step * i along the
// plane's normal (its slice location).
inline std::vector<std::unique_ptr<ImageInfo>> seriesOf(SlicePlane (*planeAt)(double), int count, double start,
                                                        double step, const std::string& series, StudyInfo* study,
                                                        bool pixels)
{
    std::vector<std::unique_ptr<ImageInfo>> out;
    for (int i = 0; i < count; ++i) {
        const double at = start + step * i;
        out.push_back(makeSlice(planeAt(at), at, series, i + 1, study, pixels));
    }
    return out;
}

// Axial slices at z0, z0 + step, ... (location z), 64 mm square about the
// patient axis.
inline std::vector<std::unique_ptr<ImageInfo>> axialSeries(int count, double z0, double step,
                                                           const std::string& series, StudyInfo* study,
                                                           bool pixels = false)
{
    return seriesOf([](double z) { return SlicePlane{{-32, -32, z}, {1, 0, 0}, {0, 1, 0}}; }, count, z0, step,
                    series, study, pixels);
}

// Sagittal slices at x0, x0 + step, ... (location x), spanning y and z.
inline std::vector<std::unique_ptr<ImageInfo>> sagittalSeries(int count, double x0, double step,
                                                              const std::string& series, StudyInfo* study,
                                                              bool pixels = false)
{
    return seriesOf([](double x) { return SlicePlane{{x, -32, 100}, {0, 1, 0}, {0, 0, -1}}; }, count, x0, step,
                    series, study, pixels);
}

inline void fill(ImageModel& model, std::vector<std::unique_ptr<ImageInfo>> records)
{
    giveImages(model, std::move(records));
}

// Records what it hears: the code and the subject that sent it.
class EventProbe : public Observer {
public:
    void update(Subject* subject, std::int32_t message, std::intptr_t) override
    {
        events.emplace_back(subject, message);
    }
    std::vector<std::int32_t> codesFrom(const Subject* subject) const
    {
        std::vector<std::int32_t> out;
        for (const auto& [s, code] : events)
            if (s == subject)
                out.push_back(code);
        return out;
    }
    std::vector<std::pair<Subject*, std::int32_t>> events;
};

struct DocumentStacks {
    enum : int { kCt = 0, kAxial10 = 1, kSagittal = 2, kFusedParent = 3, kFusedChild = 4, kRegA = 5, kRegB = 6 };
    static constexpr int kStacks = 7;

    explicit DocumentStacks(bool pixels = false) : study(1)
    {
        study.setValue(12, "1.2.826.0.1.100");
        fill(*model(kCt), axialSeries(20, 0, 5, "1", &study, pixels));
        fill(*model(kAxial10), axialSeries(10, 0, 10, "2", &study, pixels));
        fill(*model(kSagittal), sagittalSeries(15, -28, 4, "3", &study, pixels));
        fill(*model(kFusedParent), axialSeries(20, 0, 5, "4", &study, pixels));
        fill(*model(kFusedChild), axialSeries(20, 0, 5, "5", &study, pixels));
        fill(*model(kRegA), axialSeries(10, 0, 10, "6", &study, pixels));
        fill(*model(kRegB), axialSeries(10, 0, 10, "7", &study, pixels));
        model(kFusedParent)->setFusionChild(model(kFusedChild));
        model(kRegA)->setRegistrationMode(true);
        model(kRegB)->setRegistrationMode(true);
        for (int i = 0; i < kStacks; ++i)
            model(i)->setFocusIndex(0);
        doc.setCtrlHeldSource([this] { return ctrlHeld; });
    }
    ~DocumentStacks()
    {
        ImageModel::settings() = ImageModelSettings{};
        for (int i = 0; i < kStacks; ++i)
            model(i)->setFusionChild(nullptr);
    }
    ImageModel* model(int i) { return doc.getModelAt(i, true); }
    std::vector<int> focusIndices()
    {
        std::vector<int> out;
        for (int i = 0; i < kStacks; ++i)
            out.push_back(model(i)->getFocusIndex());
        return out;
    }
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < kStacks; ++i)
            if (model(i)->isSelected())
                out.push_back(i);
        return out;
    }
    int indexOf(const ImageModel* m)
    {
        for (int i = 0; i < kStacks; ++i)
            if (model(i) == m)
                return i;
        return -1;
    }

    StudyInfo study;
    QXImageDoc doc;
    bool ctrlHeld = false;
};
