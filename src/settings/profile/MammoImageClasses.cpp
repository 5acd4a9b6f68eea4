#include "settings/profile/MammoImageClasses.h"

#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"
#include "settings/IniFile.h"
#include "settings/profile/ProfileRecordViews.h"
#include "util/Logger.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kSlotSopClass = 1;
constexpr int kSlotImageType = 28;
constexpr int kSlotBodyPart = 44;
constexpr int kSlotModality = 45;

constexpr const char* kMgForPresentation = "1.2.840.10008.5.1.4.1.1.1.2";
constexpr const char* kMgForProcessing = "1.2.840.10008.5.1.4.1.1.1.2.1";
constexpr const char* kCr = "1.2.840.10008.5.1.4.1.1.1";
constexpr const char* kDxForPresentation = "1.2.840.10008.5.1.4.1.1.1.1";
constexpr const char* kDxForProcessing = "1.2.840.10008.5.1.4.1.1.1.1.1";

bool listed(const std::vector<std::string>& list, std::string_view text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// In the configured list, or in the fallback classes when the list is empty.
bool inClassList(const std::vector<std::string>& list, std::string_view uid,
                 std::initializer_list<const char*> fallback)
{
    if (!list.empty())
        return listed(list, uid);
    return std::any_of(fallback.begin(), fallback.end(), [&](const char* c) { return uid == c; });
}

std::string dataSetText(const SFElementSet* set, DicomTag t)
{
    return set ? set->getString(t) : std::string();
}

} // namespace

MammoClassLists& MammoClassLists::writable()
{
    static MammoClassLists lists;
    return lists;
}

const MammoClassLists& MammoClassLists::instance()
{
    return writable();
}

void MammoClassLists::read(IniFile& file)
{
    const auto get = [&](const char* key, const std::string& fallback) {
        return util::splitString(file.getString("MAMMOGRAPH", key, fallback), "/");
    };
    mgSopClasses = get("MG_SOP_CLASS_UID", std::string(kMgForPresentation) + "/" + kMgForProcessing);
    btSopClasses = get("BT_SOP_CLASS_UID", util::kBreastTomosynthesisClass);
    btModalities = get("BT_MODALITY", "");
    crMammoSopClasses =
        get("CRMAMMO_SOP_CLASS_UID", std::string(kCr) + "/" + kDxForPresentation + "/" + kDxForProcessing);
    crMammoBodyParts = get("PARTOF_CRMAMMO", "");
    crMammoBodyPartTexts = get("PARTOF_CRMAMMO_COND", "");
    if (listed(crMammoBodyPartTexts, ""))
        if (Logger* logger = IniFile::logger())
            logger->write(Logger::kWarning, "[MAMMOGRAPH] PARTOF_CRMAMMO_COND holds an empty entry: every image "
                                            "of the CR mammography classes counts as mammography");
}

namespace util {

bool isCrMammoImage(const ProfileImageView* image)
{
    if (!image)
        return false;
    const MammoClassLists& lists = MammoClassLists::instance();
    if (!inClassList(lists.crMammoSopClasses, image->imageAttr(kSlotSopClass),
                     {kCr, kDxForPresentation, kDxForProcessing}))
        return false;
    const std::string_view bodyPart = image->imageAttr(kSlotBodyPart);
    if (listed(lists.crMammoBodyParts, bodyPart))
        return true;
    return std::any_of(lists.crMammoBodyPartTexts.begin(), lists.crMammoBodyPartTexts.end(),
                       [&](const std::string& text) { return bodyPart.find(text) != std::string_view::npos; });
}

bool isMammographyImage(const ProfileImageView& image)
{
    if (inClassList(MammoClassLists::instance().mgSopClasses, image.imageAttr(kSlotSopClass),
                    {kMgForPresentation, kMgForProcessing}))
        return true;
    return isCrMammoImage(&image);
}

bool isTomosynthesisImage(const ProfileImageView& image)
{
    const MammoClassLists& lists = MammoClassLists::instance();
    const std::string_view uid = image.imageAttr(kSlotSopClass);
    if (lists.btSopClasses.empty())
        return uid == kBreastTomosynthesisClass;
    if (!listed(lists.btSopClasses, uid))
        return false;
    return lists.btModalities.empty() || listed(lists.btModalities, image.imageAttr(kSlotModality));
}

bool isBreastTomosynthesisClass(const ProfileImageView& image)
{
    return image.imageAttr(kSlotSopClass) == kBreastTomosynthesisClass;
}

bool staysInTomosynthesisSeries(const ProfileImageView* first, const ProfileImageView* image)
{
    if (!first || !image)
        return false;
    const bool tomosynthesis = isTomosynthesisImage(*image);
    if (tomosynthesis && !isBreastTomosynthesisClass(*image))
        return true;
    if (const SFElementSet* set = first->imageDataSet(); set && set->getString(tag::TomoClass) == "TOMOSYNTHESIS")
        return true;
    return image->imageFrameCount() <= 1 && tomosynthesis;
}

void classifyMammoImageKind(const ProfileImageView* reference, ProfileImageView* image)
{
    if (!image)
        return;
    const SFElementSet* set = (reference ? reference : image)->imageDataSet();
    const std::string tomoClass = dataSetText(set, tag::TomoClass);
    const std::string volumetric = dataSetText(set, tag::VolumetricProperties);

    if (isTomosynthesisImage(*image)) {
        image->setMammoImageKind(TomoVolume);
        if (tomoClass == "TOMOSYNTHESIS")
            return;
        std::string typeText(image->imageAttr(kSlotImageType));
        if (typeText.empty())
            typeText = dataSetText(set, tag::ImageType);
        const std::vector<std::string> values = util::splitTokens(typeText, "\\");
        if (values.size() < 3)
            return;
        const std::string& v3 = values[2];
        const std::string v4 = values.size() > 3 ? values[3] : std::string();
        const std::string v5 = values.size() > 4 ? values[4] : std::string();
        int kind = TomoVolume;
        if (v3 == "TOMOSYNTHESIS") {
            if (v4 == "MAXIMUM")
                kind = TomoSlab;
            else if (v4 == "GENERATED_2D")
                kind = Synthetic2D;
        } else if (v3 == "TOMO_2D") {
            kind = Synthetic2D;
        } else if (v3 == "TOMO") {
            if (v5 == "INSIGHT_2D")
                kind = Tomo2DOther;
            else if (v5 == "INSIGHT_3D")
                kind = Tomo3DOther;
        } else if (v3 == "VOLUME") {
            if (volumetric == "SAMPLED")
                kind = TomoSlab;
        }
        if (kind != TomoVolume)
            image->setMammoImageKind(kind);
        return;
    }
    if (isMammographyImage(*image)) {
        image->setMammoImageKind(Mammo2D);
        if (tomoClass == "TOMOSYNTHESIS")
            image->setMammoImageKind(TomoVolume);
        else if (util::upperAscii(dataSetText(set, tag::SeriesDescription)).find("C-VIEW") != std::string::npos)
            image->setMammoImageKind(Synthetic2D);
    }
}

} // namespace util
