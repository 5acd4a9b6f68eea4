// Parses arbitrary bytes as a DICOM data set and hands it, through an image
// record of its own, to the SUV factor, the Bq/ml PET test, the
// mammography view parameters and the image classification. The first
// byte chooses the SUV settings and the study's weight; a true factor must
// be finite and positive.
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "settings/IniFileManager.h"
#include "settings/profile/MammoImageClasses.h"
#include "settings/profile/MammoParam.h"
#include "settings/profile/ProfileRecordViews.h"
#include "settings/profile/SuvUtil.h"
#include "util/MemVMkStream.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

class Study : public ProfileStudyView {
public:
    std::string_view studyColumn(int column) const override { return column == 59 ? decay : std::string_view(); }
    int studySeriesCount() const override { return 1; }
    bool isPetCtStudy() const override { return false; }
    bool isPetMrStudy() const override { return false; }
    bool studyPatientWeight(double& kg) const override
    {
        kg = weight;
        return hasWeight;
    }
    bool takePetValue(PetValue which, double& value, const PetValueReader& read) override
    {
        auto it = values.find(which);
        if (it == values.end()) {
            double v = 0;
            if (!read(v))
                return false;
            it = values.emplace(which, v).first;
        }
        value = it->second;
        return true;
    }
    std::string takeDecayCorrection(const std::function<std::string()>& read) override
    {
        if (decay.empty())
            decay = read();
        return decay;
    }

    bool hasWeight = true;
    double weight = 70;
    std::string decay;
    std::map<PetValue, double> values;
};

class Image : public ProfileImageView {
public:
    std::string_view imageAttr(int slot) const override
    {
        const auto it = attrs.find(slot);
        return it == attrs.end() ? std::string_view() : std::string_view(it->second);
    }
    bool isSecondaryCaptureImage() const override { return false; }
    const ProfileStudyView* imageStudy() const override { return &study; }
    ProfileStudyView* imageStudyRecord() override { return &study; }
    void setImageAttr(int slot, const std::string& text) override { attrs[slot] = text; }
    const SFElementSet* imageDataSet() const override { return file.get(); }
    std::string imageTagText(std::uint16_t group, std::uint16_t element) const override
    {
        return file->getString(group, element);
    }
    int imageFrameCount() const override { return file->getInt(tag::NumberOfFrames); }
    const MammoParam* imageMammoParam() const override { return param.get(); }
    void adoptMammoParam(MammoParam* p) override { param.reset(p); }
    void setMammoImageKind(int kind) override
    {
        if (param && param->getViewGroup() != -1)
            param->setImageKind(kind);
    }

    Study study;
    SFDicomFile::Ptr file;
    std::map<int, std::string> attrs;
    std::unique_ptr<MammoParam> param;
};

constexpr const char* kMammoSettings =
    "[MAMMOGRAPH]\nMANUFACTURE=ACME,ACME-2.0\nPARTOF_CRMAMMO=BREAST\nPARTOF_CRMAMMO_COND=BREAST//\n"
    "BT_MODALITY=MG/PX\n[VIEWPOSITION]\nR-10226=MLO\nCC=CC,R,180\nQ=ABC\n[VIEWPOSITION:ACME]\nR-10226=CC,L\n"
    "[MODIFIER]\nR-102D7=Spot\n";

void readSettings(IniFile& ini, const std::string& text)
{
    static_cast<IniFileManager&>(ini).parseText(text.data(), int(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        IniFileManager mammo;
        readSettings(mammo, kMammoSettings);
        MammoParam::loadSettings(mammo);
        return d;
    }();
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    {
        IniFileManager suv;
        std::string text = "[SUV]\nBQMLCONV=" + std::string(options & 1 ? "true" : "false") +
                           "\nLN2=" + (options & 2 ? "true" : "false") + "\nPHILIPS=" + (options & 4 ? "false" : "true") +
                           "\nACTIVITY_EX=CNTS=0.5/GML=FULL/PROPCPS=x/NONE=1e999\n";
        readSettings(suv, text);
        SuvUtil::clearSettings();
        SuvUtil::readSettings(suv);
    }
    MemVMkStream stream(false);
    stream.attach(data + 1, size - 1);
    Image image;
    image.file = SFDicomFile::create(dictionary);
    if (!image.file->parse(&stream, size - 1, true, "1.2.840.10008.1.2.1", nullptr, nullptr))
        return 0;
    image.study.hasWeight = (options & 8) == 0;
    image.study.weight = (options & 16) ? 0 : 70;
    const SFDicomFile& f = *image.file;
    image.attrs = {{1, f.getString(tag::SOPClassUID)}, {28, f.getString(tag::ImageType)},
                   {35, f.getString(tag::ViewPosition)}, {36, f.getString(tag::ImageLaterality)},
                   {37, f.getString(tag::PatientOrientation)}, {44, f.getString(tag::BodyPartExamined)},
                   {45, f.getString(tag::Modality)}};

    double factor = 0;
    const bool ok = SuvUtil::getConversionFactor(factor, image);
    if (!std::isfinite(factor) || (ok && !(factor > 0)))
        __builtin_trap();
    SuvUtil::isBqmlPet(f);
    std::unique_ptr<MammoParam> created(MammoParam::create(image));
    if (created)
        created->getViewText(false);
    MammoParam::attachTo(image);
    util::classifyMammoImageKind(nullptr, &image);
    util::classifyMammoImageKind(&image, &image);
    util::staysInTomosynthesisSeries(&image, &image);
    return 0;
}
