#pragma once

// A volume-of-interest sphere as the annotation containers hold it until
// the shape itself is built: what its server row gives it, the identifier
// of the row, whether it is stored there, its number among the image's
// VOIs and its own modified mark. Its measured values are its kept keys.

#include "annotation/AntObject.h"

#include <memory>
#include <string>

class AntSphericalVOI : public AntObject {
public:
    AntSphericalVOI() : AntObject("voi_sphere") {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntSphericalVOI>(*this); }

    const std::string& getGuid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    bool isStored() const { return stored_; }
    void setStored(bool on) { stored_ = on; }
    int getVoiNumber() const { return voiNumber_; }
    void setVoiNumber(int number) { voiNumber_ = number; }
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    void attachToImage(const ImageInfo* image) { attachImage(image); }

private:
    std::string guid_;
    bool stored_ = false;
    int voiNumber_ = -1;
    bool modified_ = true;
};
