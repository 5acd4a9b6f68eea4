#include "settings/profile/ProfileData.h"

#include "settings/IniFile.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/OverlayData.h"
#include "settings/profile/OverlayList.h"
#include "settings/profile/ProfileFusion.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileRecon.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileValueForms.h"
#include "settings/profile/ProfileWWWLInit.h"

namespace {

constexpr const char* kLayoutWord = "LAYOUTINIT";
constexpr const char* kScalingWord = "SCALING";
constexpr const char* kWwwlInitWord = "WWWLINIT";
constexpr const char* kWwwlEditWord = "WWWLEDIT";
constexpr const char* kReconWord = "RECON";
constexpr const char* kFusionWord = "FUSION";
constexpr const char* kOverlayWord = "OVERLAY";
constexpr const char* kPrintOverlayWord = "PRINTOVERLAY";
constexpr const char* kMprOverlayWord = "MPROVERLAY";
constexpr const char* kDetailWord = "DETAIL";

// The sub-key texts of DETAIL, in the order they are written.
struct SubKey {
    const char* key;
    std::string ProfileData::*member;
};
constexpr SubKey kSubKeys[] = {
    {"BODY_SUBKEY", &ProfileData::bodySubKey},
    {"PROTOCOL_SUBKEY", &ProfileData::protocolSubKey},
    {"DEVICE_SUBKEY", &ProfileData::deviceSubKey},
    {"INSTITUTION_SUBKEY", &ProfileData::institutionSubKey},
    {"AETITLE_SUBKEY", &ProfileData::aeTitleSubKey},
    {"SERIESDESCRIPTION_SUBKEY", &ProfileData::seriesDescriptionSubKey},
    {"STUDYDESCRIPTION_SUBKEY", &ProfileData::studyDescriptionSubKey},
    {"ANYSTUDYINFO_SUBKEY", &ProfileData::anyStudyInfoSubKey},
    {"ANYSTUDYINFOCOLUMNNAME_SUBKEY", &ProfileData::anyStudyInfoColumnName},
};

// The fetch and annotation flags of DETAIL, in the order they are written.
struct Flag {
    const char* key;
    bool ProfileData::*member;
};
constexpr Flag kFetchFlags[] = {
    {"GetTagInfoFile", &ProfileData::getTagInfoFile},   {"GetLUTData", &ProfileData::getLutData},
    {"GetPresentation", &ProfileData::getPresentation}, {"PutPresentation", &ProfileData::putPresentation},
    {"PutCRatioOnly", &ProfileData::putCRatioOnly},
};

int mprOverlayKind(bool mprPidOverlay)
{
    return mprPidOverlay ? OverlayData::defaultVolumeWithId : OverlayData::defaultVolume;
}

std::unique_ptr<OverlayList> copiedList(const OverlayList& other, int slotTotal)
{
    auto list = std::make_unique<OverlayList>(slotTotal);
    list->assign(other);
    return list;
}

// The first present and existing part of the profiles, cloned and marked existing.
template <class Part, class Clone>
std::unique_ptr<Part> firstExisting(const std::vector<const ProfileData*>& profiles,
                                    std::unique_ptr<Part> ProfileData::*member, bool Part::*exists, Clone clone)
{
    for (const ProfileData* profile : profiles) {
        const Part* part = (profile->*member).get();
        if (part && part->*exists) {
            std::unique_ptr<Part> copy = clone(*part);
            copy.get()->*exists = true;
            return copy;
        }
    }
    return nullptr;
}

} // namespace

ProfileData::ProfileData(bool withoutParts)
{
    if (withoutParts)
        return;
    layout = std::make_unique<ProfileLayout>();
    scaling = std::make_unique<ProfileScaling>();
    wwwlInit = std::make_unique<ProfileWWWLInit>();
    wwwlEdit = std::make_unique<ProfileWWWLEdit>();
    recon = std::make_unique<ProfileRecon>();
    fusion = std::make_unique<ProfileFusion>();
    overlay = std::make_unique<OverlayList>(kOverlaySlots);
    printOverlay = std::make_unique<OverlayList>(1);
    mprOverlay = std::make_unique<OverlayList>(1);
}

ProfileData::~ProfileData()
{
    deleteParts();
}

void ProfileData::deleteParts()
{
    layout.reset();
    scaling.reset();
    wwwlInit.reset();
    wwwlEdit.reset();
    recon.reset();
    fusion.reset();
    overlay.reset();
    printOverlay.reset();
    mprOverlay.reset();
}

std::string ProfileData::sectionName(const std::string& profileName, const char* partWord)
{
    if (profileName.empty() && (partWord == std::string_view(kReconWord) || partWord == std::string_view(kFusionWord)))
        return partWord;
    return std::string("PROFILE:") + (profileName.empty() ? std::string("DEFAULT") : profileName) + ':' + partWord;
}

void ProfileData::read(const IniFile& ini, const std::string& profileName, bool mprPidOverlay)
{
    const bool isDefault = profileName.empty();
    name = profileName;
    if (isDefault)
        exactSubKey = false;
    layout->read(isDefault, ini, sectionName(name, kLayoutWord));
    scaling->read(isDefault, ini, sectionName(name, kScalingWord));
    wwwlInit->read(isDefault, ini, sectionName(name, kWwwlInitWord));
    wwwlEdit->load(isDefault, &ini, sectionName(name, kWwwlEditWord));
    recon->read(isDefault, ini, sectionName(name, kReconWord));
    fusion->read(isDefault, ini, sectionName(name, kFusionWord));
    overlay->read(isDefault, ini, sectionName(name, kOverlayWord), OverlayData::defaultImage);
    printOverlay->read(isDefault, ini, sectionName(name, kPrintOverlayWord), OverlayData::defaultPrint);
    mprOverlay->read(isDefault, ini, sectionName(name, kMprOverlayWord), mprOverlayKind(mprPidOverlay));

    const std::string detail = sectionName(name, kDetailWord);
    if (!isDefault) {
        exactSubKey = ini.getBool(detail, "ExactSubKey", false);
        for (const SubKey& s : kSubKeys)
            this->*s.member = ini.getValue(detail, s.key, "");
        anyStudyInfoIndex = ini.getInt(detail, "ANYSTUDYINFO_INDEX_SUBKEY", -1, 0, 0);
    }
    imageType = ini.getString(detail, "ImageType", "") == "dicom" ? formatDicom : formatJpeg;
    for (const Flag& f : kFetchFlags)
        this->*f.member = ini.getBool(detail, f.key, false);
    recvBufferSize = ini.getInt(detail, "RecvBufferSize", -1, 0, 0);
    ignoreSelectionSameSlice = ini.getBool(detail, "IgnoreSelectionSameSlixe", false);
}

void ProfileData::write(IniFile& ini) const
{
    const bool isDefault = name.empty();
    layout->write(isDefault, ini, sectionName(name, kLayoutWord));
    scaling->write(isDefault, ini, sectionName(name, kScalingWord));
    wwwlInit->write(isDefault, ini, sectionName(name, kWwwlInitWord));
    wwwlEdit->save(isDefault, &ini, sectionName(name, kWwwlEditWord));
    recon->write(isDefault, ini, sectionName(name, kReconWord));
    fusion->write(isDefault, ini, sectionName(name, kFusionWord));
    overlay->write(isDefault, ini, sectionName(name, kOverlayWord));
    printOverlay->write(isDefault, ini, sectionName(name, kPrintOverlayWord));
    mprOverlay->write(isDefault, ini, sectionName(name, kMprOverlayWord));

    const std::string detail = sectionName(name, kDetailWord);
    if (!isDefault) {
        ini.setBool(detail, "ExactSubKey", exactSubKey);
        for (const SubKey& s : kSubKeys)
            ProfileValueForms::writeText(ini, detail, s.key, this->*s.member);
        ini.setInt(detail, "ANYSTUDYINFO_INDEX_SUBKEY", anyStudyInfoIndex);
    }
    ini.setString(detail, "ImageType", imageType == formatDicom ? "dicom" : "jpeg");
    for (const Flag& f : kFetchFlags)
        ini.setBool(detail, f.key, this->*f.member);
    ini.setInt(detail, "RecvBufferSize", recvBufferSize);
    ini.setBool(detail, "IgnoreSelectionSameSlixe", ignoreSelectionSameSlice);
}

void ProfileData::copy(const ProfileData& other)
{
    if (this == &other)
        return;
    name = other.name;
    for (const SubKey& s : kSubKeys)
        this->*s.member = other.*s.member;
    anyStudyInfoIndex = other.anyStudyInfoIndex;
    exactSubKey = other.exactSubKey;
    imageType = other.imageType;
    for (const Flag& f : kFetchFlags)
        this->*f.member = other.*f.member;
    recvBufferSize = other.recvBufferSize;
    ignoreSelectionSameSlice = other.ignoreSelectionSameSlice;

    layout = other.layout ? other.layout->clone() : nullptr;
    scaling = other.scaling ? other.scaling->clone() : nullptr;
    wwwlInit = other.wwwlInit ? other.wwwlInit->clone() : nullptr;
    wwwlEdit = other.wwwlEdit ? ProfileWWWLEdit::clone(*other.wwwlEdit) : nullptr;
    recon = other.recon ? other.recon->clone() : nullptr;
    fusion = other.fusion ? other.fusion->clone() : nullptr;
    overlay = other.overlay ? copiedList(*other.overlay, kOverlaySlots) : nullptr;
    printOverlay = other.printOverlay ? copiedList(*other.printOverlay, 1) : nullptr;
    mprOverlay = other.mprOverlay ? copiedList(*other.mprOverlay, 1) : nullptr;
}

std::unique_ptr<ProfileData> ProfileData::clone() const
{
    auto copy = std::make_unique<ProfileData>(false);
    copy->copy(*this);
    return copy;
}

std::unique_ptr<ProfileData> ProfileData::merge(const std::vector<const ProfileData*>& profiles)
{
    if (profiles.empty())
        return nullptr;
    auto merged = std::make_unique<ProfileData>(true);
    const ProfileData& first = *profiles.front();
    merged->imageType = first.imageType;
    for (const Flag& f : kFetchFlags)
        merged.get()->*f.member = first.*f.member;
    merged->recvBufferSize = first.recvBufferSize;
    merged->ignoreSelectionSameSlice = first.ignoreSelectionSameSlice;

    const auto cloned = [](const auto& part) { return part.clone(); };
    merged->layout = firstExisting(profiles, &ProfileData::layout, &ProfileLayout::exists, cloned);
    merged->scaling = firstExisting(profiles, &ProfileData::scaling, &ProfileScaling::exists, cloned);
    merged->wwwlInit = firstExisting(profiles, &ProfileData::wwwlInit, &ProfileWWWLInit::exists, cloned);
    merged->wwwlEdit = firstExisting(profiles, &ProfileData::wwwlEdit, &ProfileWWWLEdit::exists,
                                     [](const ProfileWWWLEdit& part) { return ProfileWWWLEdit::clone(part); });
    merged->recon = firstExisting(profiles, &ProfileData::recon, &ProfileRecon::exists, cloned);
    merged->fusion = firstExisting(profiles, &ProfileData::fusion, &ProfileFusion::exists, cloned);
    merged->overlay = firstExisting(profiles, &ProfileData::overlay, &OverlayList::exist, cloned);
    merged->printOverlay = firstExisting(profiles, &ProfileData::printOverlay, &OverlayList::exist, cloned);
    merged->mprOverlay = firstExisting(profiles, &ProfileData::mprOverlay, &OverlayList::exist, cloned);
    return merged;
}

void ProfileData::copyKeys(IniFile& target, const IniFile& source, const std::string& profileName)
{
    // Every section here has the PROFILE:<word> form, also for the default profile.
    const std::string word = profileName.empty() ? std::string("DEFAULT") : profileName;
    const auto section = [&](const char* partWord) { return "PROFILE:" + word + ':' + partWord; };
    ProfileLayout::copyKeys(target, source, section(kLayoutWord));
    ProfileScaling::copyKeys(target, source, section(kScalingWord));
    ProfileWWWLInit::copyKeys(target, source, section(kWwwlInitWord));
    ProfileWWWLEdit::copyKeys(&target, &source, section(kWwwlEditWord));
    OverlayList::copyKeys(target, source, section(kOverlayWord));
    OverlayList::copyKeys(target, source, section(kPrintOverlayWord));
    const std::string detail = section(kDetailWord);
    for (const char* key : {"ImageType", "GetTagInfoFile", "GetLUTData"})
        target.copyValue(source, detail, key);
}

void ProfileData::disableAllParts()
{
    if (layout)
        layout->exists = false;
    if (scaling)
        scaling->exists = false;
    if (wwwlInit)
        wwwlInit->exists = false;
    if (wwwlEdit)
        wwwlEdit->exists = false;
    if (recon)
        recon->exists = false;
    if (fusion)
        fusion->exists = false;
    for (OverlayList* list : {overlay.get(), printOverlay.get(), mprOverlay.get()})
        if (list)
            list->exist = false;
}

void ProfileData::prepare(ILineRequester* server, const LUTDataList& luts, double displayFactor)
{
    if (scaling)
        scaling->applyDisplayFactor(displayFactor);
    if (wwwlInit)
        wwwlInit->resolveColorLut(server, luts);
}

OverlayData* ProfileData::getOverlay(int index) const
{
    return overlay ? overlay->getAt(index) : nullptr;
}

OverlayData* ProfileData::getPrintOverlay() const
{
    return printOverlay ? printOverlay->getAt(0) : nullptr;
}

OverlayData* ProfileData::getMprOverlay() const
{
    return mprOverlay ? mprOverlay->getAt(0) : nullptr;
}
