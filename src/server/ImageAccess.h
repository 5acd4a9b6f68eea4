#pragma once

// One image's DICOM object for the rest of the viewer, wherever its study
// came from: the application server (through the study's requester, or its
// thin-slice requester for images served from there), a DICOMweb server
// (through the study's DICOMweb access), or local files. Failures of the
// server requests are logged and give no file, unless an operation says it
// raises VMkReadException.

#include "dicom/SFDicomFile.h"

#include <string>

class CTagDic;
class ImageInfo;
class Logger;
class VMkRequester;

// kind 3 the header, 1 the header with the JPEG frames assembled into an
// encapsulated object, any other the whole object. Null when it cannot be
// had. Local files give the whole object whatever the kind.
SFDicomFile::Ptr fetchImageFile(Logger* logger, CTagDic* dictionary, ImageInfo& image, int kind);

// Attaches a header to the record and to its sibling frame records (only
// those whose lock is free at once) when it has none, then does the same
// for its tiled frames and its paired image. False only when a DICOMweb
// header or the server's whole-object fallback fails. Throws
// VMkReadException for a local file that does not parse.
bool getDicomFile(Logger* logger, CTagDic* dictionary, ImageInfo& image);

// Reads the image's header into file. False when the local file cannot be
// opened, a server request fails or the DICOMweb read fails; true with the
// file empty for a local image without a file path.
bool getDicomTags(Logger* logger, SFDicomFile& file, ImageInfo& image);

// Writes the file of a kind (the index of an image type letter, "SNDGLPMA")
// to the target: for local images kind 2 or 3 the DICOM file and 5 the
// annotation file. Throws VMkReadException on failure (FileUtil's
// FileException for a failed local copy); an existing target is an error
// for local copies.
void saveImageFile(Logger* logger, ImageInfo& image, int kind, const std::string& target);

// Shared by the image requests ----------------------------------------------------

// The requester of the image's study, its thin-slice requester for a
// thin-slice image; null without.
VMkRequester* imageRequester(const ImageInfo& image);
// The server's version is below 1.9.1.0.
bool isOlderServer(VMkRequester& requester);
// "createDate=...&studyIUID=...&seriesIUID=...&sopIUID=..." of the image.
std::string imageKey(VMkRequester& requester, const ImageInfo& image);
// "&discNo=...&discSide=..." of the image.
std::string discParams(VMkRequester& requester, const ImageInfo& image);
// Gives file to the records of the image's other frames (positions 0 to
// the frame count - 1) that have none, each only when its lock is free at
// once: a busy one takes its header on its own load.
void shareWithSiblings(ImageInfo& image, SFDicomFile& file, bool primary);
// The image type letter of an index 0 to 7 ("SNDGLPMA"); '?' outside.
char imageTypeLetter(int index);
