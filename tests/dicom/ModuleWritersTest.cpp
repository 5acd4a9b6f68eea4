// The module writers: each mask bit stores its attribute with its VR, clear
// bits leave the data set as it is, odd texts are padded.
#include "dicom/ModuleRecords.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::string rawValue(const SFElementSet& set, std::uint16_t group, std::uint16_t element)
{
    const auto* e = dynamic_cast<const SFElement*>(set.find(group, element));
    return e && e->value ? std::string(reinterpret_cast<const char*>(e->value.get()), e->length) : std::string();
}

struct Attribute {
    std::uint16_t group, element;
    const char* vr;
};

// Writes a record with all bits set (every field "1") and with none, and
// checks the attributes in bit order.
struct ModuleCase {
    const char* name;
    std::function<void(SFElementSet&, std::uint32_t)> write;
    std::vector<Attribute> attributes;
};

template <typename Info, typename... Fields>
std::function<void(SFElementSet&, std::uint32_t)> writer(void (SFElementSet::*put)(const Info&),
                                                          Fields Info::*... fields)
{
    return [=](SFElementSet& set, std::uint32_t mask) {
        Info info;
        info.mask = mask;
        ((info.*fields = "1"), ...);
        (set.*put)(info);
    };
}

TEST(ModuleWritersTest, EachBitWritesItsAttribute)
{
    using S = SFElementSet;
    const ModuleCase cases[] = {
        {"shutter",
         writer(&S::putShutterModule, &ShutterModuleInfo::shutterShape, &ShutterModuleInfo::leftVerticalEdge,
                &ShutterModuleInfo::rightVerticalEdge, &ShutterModuleInfo::upperHorizontalEdge,
                &ShutterModuleInfo::lowerHorizontalEdge, &ShutterModuleInfo::centerOfCircularShutter,
                &ShutterModuleInfo::radiusOfCircularShutter, &ShutterModuleInfo::verticesOfPolygonalShutter),
         {{0x0018, 0x1600, "CS"}, {0x0018, 0x1602, "IS"}, {0x0018, 0x1604, "IS"}, {0x0018, 0x1606, "IS"},
          {0x0018, 0x1608, "IS"}, {0x0018, 0x1610, "IS"}, {0x0018, 0x1612, "IS"}, {0x0018, 0x1620, "IS"}}},
        {"general image",
         writer(&S::putGeneralImageModule, &GeneralImageModuleInfo::instanceNumber,
                &GeneralImageModuleInfo::patientOrientation, &GeneralImageModuleInfo::contentDate,
                &GeneralImageModuleInfo::contentTime, &GeneralImageModuleInfo::imageType,
                &GeneralImageModuleInfo::acquisitionDate, &GeneralImageModuleInfo::acquisitionTime),
         {{0x0020, 0x0013, "IS"}, {0x0020, 0x0020, "CS"}, {0x0008, 0x0023, "DA"}, {0x0008, 0x0033, "TM"},
          {0x0008, 0x0008, "CS"}, {0x0008, 0x0022, "DA"}, {0x0008, 0x0032, "TM"}}},
        {"general series",
         writer(&S::putGeneralSeriesModule, &GeneralSeriesModuleInfo::modality,
                &GeneralSeriesModuleInfo::seriesDescription, &GeneralSeriesModuleInfo::seriesInstanceUID,
                &GeneralSeriesModuleInfo::seriesNumber, &GeneralSeriesModuleInfo::seriesDate,
                &GeneralSeriesModuleInfo::seriesTime, &GeneralSeriesModuleInfo::bodyPartExamined,
                &GeneralSeriesModuleInfo::protocolName),
         {{0x0008, 0x0060, "CS"}, {0x0008, 0x103E, "LO"}, {0x0020, 0x000E, "UI"}, {0x0020, 0x0011, "IS"},
          {0x0008, 0x0021, "DA"}, {0x0008, 0x0031, "TM"}, {0x0018, 0x0015, "CS"}, {0x0018, 0x1030, "LO"}}},
        {"general study",
         writer(&S::putGeneralStudyModule, &GeneralStudyModuleInfo::studyInstanceUID,
                &GeneralStudyModuleInfo::studyDate, &GeneralStudyModuleInfo::studyTime,
                &GeneralStudyModuleInfo::studyID, &GeneralStudyModuleInfo::accessionNumber),
         {{0x0020, 0x000D, "UI"}, {0x0008, 0x0020, "DA"}, {0x0008, 0x0030, "TM"}, {0x0020, 0x0010, "SH"},
          {0x0008, 0x0050, "SH"}}},
        {"image plane",
         writer(&S::putImagePlaneModule, &ImagePlaneModuleInfo::sliceThickness,
                &ImagePlaneModuleInfo::imagePositionPatient, &ImagePlaneModuleInfo::imageOrientationPatient,
                &ImagePlaneModuleInfo::pixelSpacing),
         {{0x0018, 0x0050, "DS"}, {0x0020, 0x0032, "DS"}, {0x0020, 0x0037, "DS"}, {0x0028, 0x0030, "DS"}}},
        {"patient",
         writer(&S::putPatientModule, &PatientModuleInfo::patientName, &PatientModuleInfo::patientID,
                &PatientModuleInfo::patientBirthDate, &PatientModuleInfo::patientSex),
         {{0x0010, 0x0010, "PN"}, {0x0010, 0x0020, "LO"}, {0x0010, 0x0030, "DA"}, {0x0010, 0x0040, "CS"}}},
        {"secondary-capture equipment",
         writer(&S::putSCEquipmentModule, &SCEquipmentModuleInfo::conversionType,
                &SCEquipmentModuleInfo::scDeviceManufacturer, &SCEquipmentModuleInfo::scDeviceModelName,
                &SCEquipmentModuleInfo::scDeviceSoftwareVersions),
         {{0x0008, 0x0064, "CS"}, {0x0018, 0x1016, "LO"}, {0x0018, 0x1018, "LO"}, {0x0018, 0x1019, "LO"}}},
        {"secondary-capture image",
         writer(&S::putSCImageModule, &SCImageModuleInfo::dateOfSecondaryCapture,
                &SCImageModuleInfo::timeOfSecondaryCapture),
         {{0x0018, 0x1012, "DA"}, {0x0018, 0x1014, "TM"}}},
        {"SOP common",
         writer(&S::putSOPCommonModule, &SOPCommonModuleInfo::sopClassUID, &SOPCommonModuleInfo::sopInstanceUID,
                &SOPCommonModuleInfo::specificCharacterSet, &SOPCommonModuleInfo::instanceCreationDate,
                &SOPCommonModuleInfo::instanceCreationTime),
         {{0x0008, 0x0016, "UI"}, {0x0008, 0x0018, "UI"}, {0x0008, 0x0005, "CS"}, {0x0008, 0x0012, "DA"},
          {0x0008, 0x0013, "TM"}}},
    };
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SFElementSet none;
        c.write(none, 0);
        EXPECT_TRUE(none.isEmpty());
        for (std::size_t bit = 0; bit < c.attributes.size(); ++bit) {
            SCOPED_TRACE(bit);
            SFElementSet set;
            // Bits above the last field are ignored.
            c.write(set, (1u << bit) | 0x80000000u);
            const Attribute& a = c.attributes[bit];
            const SFElementBase* e = set.find(a.group, a.element);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->vr, SFVR::fromLetters(a.vr));
            EXPECT_EQ(rawValue(set, a.group, a.element), std::string(a.vr) == "UI" ? std::string("1\0", 2) : "1 ");
            EXPECT_EQ(set.getGroupCount(), 1u);
            EXPECT_EQ(set.findGroup(a.group)->getElements().size(), 1u);
        }
    }
}

TEST(ModuleWritersTest, ClearBitsLeaveExistingAttributesAlone)
{
    SFElementSet set;
    set.setString(0x0010, 0x0020, "LO", "OLD-ID");
    PatientModuleInfo info;
    info.mask = 0x5;
    info.patientName = "Doe^John";
    info.patientID = "NEW-ID";
    info.patientBirthDate = "19700101";
    set.putPatientModule(info);
    EXPECT_EQ(set.getString(0x0010, 0x0010), "Doe^John");
    EXPECT_EQ(set.getString(0x0010, 0x0020), "OLD-ID");
    EXPECT_EQ(set.getString(0x0010, 0x0030), "19700101");
    EXPECT_EQ(set.find(0x0010, 0x0040), nullptr);

    info.mask = 0x2;
    info.patientID = "ABCDEFG";
    set.putPatientModule(info);
    EXPECT_EQ(rawValue(set, 0x0010, 0x0020), "ABCDEFG ");

    SOPCommonModuleInfo sop;
    sop.mask = 0x2;
    sop.sopInstanceUID = "1.2.345";
    set.putSOPCommonModule(sop);
    EXPECT_EQ(rawValue(set, 0x0008, 0x0018), std::string("1.2.345\0", 8));
}

} // namespace
