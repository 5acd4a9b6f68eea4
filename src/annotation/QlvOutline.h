#pragma once

// A left-ventricle outline drawn on the end-diastolic ("qlv_ed") or
// end-systolic ("qlv_es") image of an echo series: what the image record
// asks of it to pair the two outlines of one series. The echo outline
// shapes implement it.

#include "annotation/AntObject.h"

#include <string>

class QlvOutline : public AntObject {
public:
    using AntObject::AntObject;

    // "qlv_es" for "qlv_ed" and back.
    virtual std::string getPartnerName() const
    {
        return getTypeName() == "qlv_ed" ? "qlv_es" : getTypeName() == "qlv_es" ? "qlv_ed" : std::string();
    }
    // The image the outline is drawn on (SOP Instance UID and position).
    virtual void bindImage(const std::string& sopInstanceUid, int positionNo) = 0;
    // The value (a volume) this outline computes on an image.
    virtual double valueFor(const ImageInfo& image) const = 0;
    // The partner's value, handed over when the two are paired.
    virtual void setPartnerValue(double value) = 0;
    virtual void recompute(const ImageInfo& image) = 0;
    virtual void refresh() = 0;
};
