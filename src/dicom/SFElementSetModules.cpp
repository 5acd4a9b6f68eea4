// The module writers of the data set.

#include "dicom/ModuleRecords.h"
#include "dicom/SFElementSet.h"
#include "dicom/Tags.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

// One text attribute of a module: its tag, VR and the record's value.
struct TextField {
    DicomTag tag;
    const char* vr;
    const std::string& value;
};

// Field i of the list is written when bit i of mask is set.
void putFields(SFElementSet& set, std::uint32_t mask, std::initializer_list<TextField> fields)
{
    unsigned bit = 0;
    for (const TextField& f : fields) {
        if (mask & (1u << bit))
            set.setString(f.tag, f.vr, f.value);
        ++bit;
    }
}

} // namespace

void SFElementSet::putShutterModule(const ShutterModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::ShutterShape, "CS", info.shutterShape},
               {tag::ShutterLeftVerticalEdge, "IS", info.leftVerticalEdge},
               {tag::ShutterRightVerticalEdge, "IS", info.rightVerticalEdge},
               {tag::ShutterUpperHorizontalEdge, "IS", info.upperHorizontalEdge},
               {tag::ShutterLowerHorizontalEdge, "IS", info.lowerHorizontalEdge},
               {tag::CenterOfCircularShutter, "IS", info.centerOfCircularShutter},
               {tag::RadiusOfCircularShutter, "IS", info.radiusOfCircularShutter},
               {tag::VerticesOfThePolygonalShutter, "IS", info.verticesOfPolygonalShutter}});
}

void SFElementSet::putGeneralImageModule(const GeneralImageModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::InstanceNumber, "IS", info.instanceNumber},
               {tag::PatientOrientation, "CS", info.patientOrientation},
               {tag::ContentDate, "DA", info.contentDate},
               {tag::ContentTime, "TM", info.contentTime},
               {tag::ImageType, "CS", info.imageType},
               {tag::AcquisitionDate, "DA", info.acquisitionDate},
               {tag::AcquisitionTime, "TM", info.acquisitionTime}});
}

void SFElementSet::putGeneralSeriesModule(const GeneralSeriesModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::Modality, "CS", info.modality},
               {tag::SeriesDescription, "LO", info.seriesDescription},
               {tag::SeriesInstanceUID, "UI", info.seriesInstanceUID},
               {tag::SeriesNumber, "IS", info.seriesNumber},
               {tag::SeriesDate, "DA", info.seriesDate},
               {tag::SeriesTime, "TM", info.seriesTime},
               {tag::BodyPartExamined, "CS", info.bodyPartExamined},
               {tag::ProtocolName, "LO", info.protocolName}});
}

void SFElementSet::putGeneralStudyModule(const GeneralStudyModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::StudyInstanceUID, "UI", info.studyInstanceUID},
               {tag::StudyDate, "DA", info.studyDate},
               {tag::StudyTime, "TM", info.studyTime},
               {tag::StudyID, "SH", info.studyID},
               {tag::AccessionNumber, "SH", info.accessionNumber}});
}

void SFElementSet::putImagePlaneModule(const ImagePlaneModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::SliceThickness, "DS", info.sliceThickness},
               {tag::ImagePositionPatient, "DS", info.imagePositionPatient},
               {tag::ImageOrientationPatient, "DS", info.imageOrientationPatient},
               {tag::PixelSpacing, "DS", info.pixelSpacing}});
}

void SFElementSet::putPatientModule(const PatientModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::PatientName, "PN", info.patientName},
               {tag::PatientID, "LO", info.patientID},
               {tag::PatientBirthDate, "DA", info.patientBirthDate},
               {tag::PatientSex, "CS", info.patientSex}});
}

void SFElementSet::putSCEquipmentModule(const SCEquipmentModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::ConversionType, "CS", info.conversionType},
               {tag::SecondaryCaptureDeviceManufacturer, "LO", info.scDeviceManufacturer},
               {tag::SecondaryCaptureDeviceManufacturerModelName, "LO", info.scDeviceModelName},
               {tag::SecondaryCaptureDeviceSoftwareVersions, "LO", info.scDeviceSoftwareVersions}});
}

void SFElementSet::putSCImageModule(const SCImageModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::DateOfSecondaryCapture, "DA", info.dateOfSecondaryCapture},
               {tag::TimeOfSecondaryCapture, "TM", info.timeOfSecondaryCapture}});
}

void SFElementSet::putSOPCommonModule(const SOPCommonModuleInfo& info)
{
    putFields(*this, info.mask,
              {{tag::SOPClassUID, "UI", info.sopClassUID},
               {tag::SOPInstanceUID, "UI", info.sopInstanceUID},
               {tag::SpecificCharacterSet, "CS", info.specificCharacterSet},
               {tag::InstanceCreationDate, "DA", info.instanceCreationDate},
               {tag::InstanceCreationTime, "TM", info.instanceCreationTime}});
}
