#pragma once

// Records behind the whole of the profile library's views: a study with a
// weight, PET values and series of images, and an image with a data set,
// mammography parameters, an acquisition time and an SUV switch.

#include "ProfileFakes.h"

#include "dicom/SFDicomFile.h"
#include "settings/profile/MammoParam.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeRecordStudy : public FakeStudy {
public:
    bool studyPatientWeight(double& kg) const override
    {
        kg = weight;
        return hasWeight;
    }
    bool takePetValue(PetValue which, double& value, const PetValueReader& read) override
    {
        auto it = petValues.find(which);
        if (it == petValues.end()) {
            double v = 0;
            if (!read(v))
                return false;
            it = petValues.emplace(which, v).first;
        }
        value = it->second;
        return true;
    }
    std::string takeDecayCorrection(const std::function<std::string()>& read) override
    {
        std::string& c = columns[59];
        if (c.empty())
            c = read();
        return c;
    }
    void readPetValues(const SFElementSet&) override { ++petReads; }
    int studyImageSeriesCount() const override { return int(series.size()); }
    int studySeriesImageCount(int s) const override { return int(series[std::size_t(s)].size()); }
    ProfileImageView* studySeriesImage(int s, int i) const override
    {
        return series[std::size_t(s)][std::size_t(i)];
    }

    bool hasWeight = true;
    double weight = 70000;
    std::map<PetValue, double> petValues;
    int petReads = 0;
    std::vector<std::vector<ProfileImageView*>> series;
};

class FakeRecordImage : public FakeImage {
public:
    ProfileStudyView* imageStudyRecord() override { return studyRecord; }
    void setImageAttr(int slot, const std::string& text) override
    {
        if (text.empty())
            attrs.erase(slot);
        else
            attrs[slot] = text;
    }
    const SFElementSet* imageDataSet() const override { return file.get(); }
    std::string imageTagText(std::uint16_t group, std::uint16_t element) const override
    {
        return file ? file->getString(group, element) : std::string();
    }
    int imageFrameCount() const override { return frames; }
    const MammoParam* imageMammoParam() const override { return param.get(); }
    void adoptMammoParam(MammoParam* p) override { param.reset(p); }
    void setMammoImageKind(int kind) override
    {
        if (param && param->getViewGroup() != -1)
            param->setImageKind(kind);
    }
    double imageAcquisitionTime() const override { return acquisitionTime; }
    void setImageAcquisitionTime(double t) override { acquisitionTime = t; }
    bool imageSuvDisplay() const override { return suvDisplay; }
    void optimizeWindowAll() override { ++autoWindows; }

    FakeRecordStudy* studyRecord = nullptr;
    SFDicomFile::Ptr file;
    int frames = 0;
    std::unique_ptr<MammoParam> param;
    double acquisitionTime = 0;
    bool suvDisplay = true;
    int autoWindows = 0;
};
