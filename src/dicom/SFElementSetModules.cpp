// The module writers of the data set.

#include "dicom/ModuleRecords.h"
#include "dicom/SFElementSet.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

// One text attribute of a module: its tag, VR and the record's value.
struct TextField {
    std::uint16_t group;
    std::uint16_t element;
    const char* vr;
    const std::string& value;
};

// Field i of the list is written when bit i of mask is set.
void putFields(SFElementSet& set, std::uint32_t mask, std::initializer_list<TextField> fields)
{
    unsigned bit = 0;
    for (const TextField& f : fields) {
        if (mask & (1u << bit))
            set.setString(f.group, f.element, f.vr, f.value);
        ++bit;
    }
}

} // namespace

void SFElementSet::putShutterModule(const ShutterModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0018, 0x1600, "CS", info.shutterShape},
               {0x0018, 0x1602, "IS", info.leftVerticalEdge},
               {0x0018, 0x1604, "IS", info.rightVerticalEdge},
               {0x0018, 0x1606, "IS", info.upperHorizontalEdge},
               {0x0018, 0x1608, "IS", info.lowerHorizontalEdge},
               {0x0018, 0x1610, "IS", info.centerOfCircularShutter},
               {0x0018, 0x1612, "IS", info.radiusOfCircularShutter},
               {0x0018, 0x1620, "IS", info.verticesOfPolygonalShutter}});
}

void SFElementSet::putGeneralImageModule(const GeneralImageModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0020, 0x0013, "IS", info.instanceNumber},
               {0x0020, 0x0020, "CS", info.patientOrientation},
               {0x0008, 0x0023, "DA", info.contentDate},
               {0x0008, 0x0033, "TM", info.contentTime},
               {0x0008, 0x0008, "CS", info.imageType},
               {0x0008, 0x0022, "DA", info.acquisitionDate},
               {0x0008, 0x0032, "TM", info.acquisitionTime}});
}

void SFElementSet::putGeneralSeriesModule(const GeneralSeriesModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0008, 0x0060, "CS", info.modality},
               {0x0008, 0x103E, "LO", info.seriesDescription},
               {0x0020, 0x000E, "UI", info.seriesInstanceUID},
               {0x0020, 0x0011, "IS", info.seriesNumber},
               {0x0008, 0x0021, "DA", info.seriesDate},
               {0x0008, 0x0031, "TM", info.seriesTime},
               {0x0018, 0x0015, "CS", info.bodyPartExamined},
               {0x0018, 0x1030, "LO", info.protocolName}});
}

void SFElementSet::putGeneralStudyModule(const GeneralStudyModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0020, 0x000D, "UI", info.studyInstanceUID},
               {0x0008, 0x0020, "DA", info.studyDate},
               {0x0008, 0x0030, "TM", info.studyTime},
               {0x0020, 0x0010, "SH", info.studyID},
               {0x0008, 0x0050, "SH", info.accessionNumber}});
}

void SFElementSet::putImagePlaneModule(const ImagePlaneModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0018, 0x0050, "DS", info.sliceThickness},
               {0x0020, 0x0032, "DS", info.imagePositionPatient},
               {0x0020, 0x0037, "DS", info.imageOrientationPatient},
               {0x0028, 0x0030, "DS", info.pixelSpacing}});
}

void SFElementSet::putPatientModule(const PatientModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0010, 0x0010, "PN", info.patientName},
               {0x0010, 0x0020, "LO", info.patientID},
               {0x0010, 0x0030, "DA", info.patientBirthDate},
               {0x0010, 0x0040, "CS", info.patientSex}});
}

void SFElementSet::putSCEquipmentModule(const SCEquipmentModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0008, 0x0064, "CS", info.conversionType},
               {0x0018, 0x1016, "LO", info.scDeviceManufacturer},
               {0x0018, 0x1018, "LO", info.scDeviceModelName},
               {0x0018, 0x1019, "LO", info.scDeviceSoftwareVersions}});
}

void SFElementSet::putSCImageModule(const SCImageModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0018, 0x1012, "DA", info.dateOfSecondaryCapture},
               {0x0018, 0x1014, "TM", info.timeOfSecondaryCapture}});
}

void SFElementSet::putSOPCommonModule(const SOPCommonModuleInfo& info)
{
    putFields(*this, info.mask,
              {{0x0008, 0x0016, "UI", info.sopClassUID},
               {0x0008, 0x0018, "UI", info.sopInstanceUID},
               {0x0008, 0x0005, "CS", info.specificCharacterSet},
               {0x0008, 0x0012, "DA", info.instanceCreationDate},
               {0x0008, 0x0013, "TM", info.instanceCreationTime}});
}
