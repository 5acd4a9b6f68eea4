#pragma once

// A volume-of-interest sphere as the annotation containers hold it until
// the shape itself is built: what its server row gives it, the identifier
// of the row, whether it is stored there, its number among the image's
// VOIs, its own modified mark and its measurement (the "VOI_" values).

#include "annotation/AntObject.h"
#include "annotation/MeasureVOI.h"

#include <memory>
#include <string>

class AntSphericalVOI : public AntObject {
public:
    AntSphericalVOI() : AntObject("voi_sphere") {}
    AntSphericalVOI(const AntSphericalVOI& other)
        : AntObject(other), guid_(other.guid_), stored_(other.stored_), voiNumber_(other.voiNumber_),
          modified_(other.modified_),
          measure_(other.measure_ ? std::make_unique<MeasureVOI>(*other.measure_) : nullptr)
    {
    }
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntSphericalVOI>(*this); }

    const std::string& getGuid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    bool isStored() const { return stored_; }
    void setStored(bool on) { stored_ = on; }
    int getVoiNumber() const { return voiNumber_; }
    void setVoiNumber(int number) { voiNumber_ = number; }
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    // Binds the sphere to the image; false without one.
    bool attachToImage(const ImageInfo* image)
    {
        if (!image)
            return false;
        attachImage(image);
        return true;
    }

    // The sphere's measurement, made empty on first use. Until the sphere
    // measures its images, what it holds is what was stored or loaded.
    MeasureResult* createMeasure(const ImageInfo* image, bool atOnce) override
    {
        (void)image, (void)atOnce;
        if (!measure_)
            measure_ = std::make_unique<MeasureVOI>();
        return measure_.get();
    }
    const MeasureVOI* getMeasure() const { return measure_.get(); }

private:
    std::string guid_;
    bool stored_ = false;
    int voiNumber_ = -1;
    bool modified_ = true;
    std::unique_ptr<MeasureVOI> measure_;
};
