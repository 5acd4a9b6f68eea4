#pragma once

// The value records of the standard information modules that the program
// fills when it creates an object of its own. Bit i of mask set means that
// value field i (counting from 0 in declaration order) is to be written;
// texts are already in the object's character set.

#include <cstdint>
#include <string>

struct ShutterModuleInfo {
    std::uint32_t mask = 0;
    std::string shutterShape;
    std::string leftVerticalEdge;
    std::string rightVerticalEdge;
    std::string upperHorizontalEdge;
    std::string lowerHorizontalEdge;
    std::string centerOfCircularShutter;
    std::string radiusOfCircularShutter;
    std::string verticesOfPolygonalShutter;
};

struct GeneralImageModuleInfo {
    std::uint32_t mask = 0;
    std::string instanceNumber;
    std::string patientOrientation;
    std::string contentDate;
    std::string contentTime;
    std::string imageType;
    std::string acquisitionDate;
    std::string acquisitionTime;
};

struct GeneralSeriesModuleInfo {
    std::uint32_t mask = 0;
    std::string modality;
    std::string seriesDescription;
    std::string seriesInstanceUID;
    std::string seriesNumber;
    std::string seriesDate;
    std::string seriesTime;
    std::string bodyPartExamined;
    std::string protocolName;
};

struct GeneralStudyModuleInfo {
    std::uint32_t mask = 0;
    std::string studyInstanceUID;
    std::string studyDate;
    std::string studyTime;
    std::string studyID;
    std::string accessionNumber;
};

struct ImagePixelModuleInfo {
    std::uint32_t mask = 0;
    std::uint16_t samplesPerPixel = 0;
    std::string photometricInterpretation;
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t bitsAllocated = 0;
    std::uint16_t bitsStored = 0;
    std::uint16_t highBit = 0;
    std::uint16_t pixelRepresentation = 0;
    std::uint16_t planarConfiguration = 0;
    const std::uint8_t* pixelData = nullptr;  // field 9, with pixelDataLength
    std::uint32_t pixelDataLength = 0;
};

struct ImagePlaneModuleInfo {
    std::uint32_t mask = 0;
    std::string sliceThickness;
    std::string imagePositionPatient;
    std::string imageOrientationPatient;
    std::string pixelSpacing;
};

struct PatientModuleInfo {
    std::uint32_t mask = 0;
    std::string patientName;
    std::string patientID;
    std::string patientBirthDate;
    std::string patientSex;
};

struct SCEquipmentModuleInfo {
    std::uint32_t mask = 0;
    std::string conversionType;
    std::string scDeviceManufacturer;
    std::string scDeviceModelName;
    std::string scDeviceSoftwareVersions;
};

struct SCImageModuleInfo {
    std::uint32_t mask = 0;
    std::string dateOfSecondaryCapture;
    std::string timeOfSecondaryCapture;
};

struct SOPCommonModuleInfo {
    std::uint32_t mask = 0;
    std::string sopClassUID;
    std::string sopInstanceUID;
    std::string specificCharacterSet;
    std::string instanceCreationDate;
    std::string instanceCreationTime;
};
