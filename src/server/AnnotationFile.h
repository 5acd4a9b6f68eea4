#pragma once

// The annotation file ".at5" beside a local image file: an ini text of the
// image's annotations. Its path is the record's annotation file path when
// it names one; otherwise it is built from the path of the image file:
// folder and file name without extension, ".", the position number (slot
// 4, "0" when empty), ".at5"; IMG0001.dcm at position 3 gives IMG0001.3.at5,
// IM000001 at an empty position IM000001.0.at5. Loading and saving use this
// one rule.

#include <string>

class ImageInfo;
class IniFileManager;

std::string annotationFilePath(const ImageInfo& image, const std::string& imagePath);

// The annotation file that exists for the path: the path itself, else a
// name of the same folder that differs only in letter case (files on media
// written with upper-case names); empty when there is none.
std::string findAnnotationFile(const std::string& path);

// Reads the image's annotation file (found as above) into its annotation
// containers; a missing or unreadable file is ignored. False when nothing
// was read.
bool loadAnnotationFile(ImageInfo& image, const std::string& imagePath);

// Writes the image's annotations (selection 0 all, 1 all but the spine
// labels, 2 only the spine labels) to path, or, when path is empty, to the
// annotation file of the image's DICOM file named as above, so that the
// loader finds it again. Nothing is written when the annotations are
// unchanged since they were read (true). False when the file cannot be
// written: its folder is missing or the medium refuses it.
bool saveAnnotationFile(ImageInfo& image, const std::string& path, int selection);

// Hands annotation ini text (sections ANNOTATION, "ANT:%d",
// PERFUSIONANALYSIS_ROITATION, "PAROI:%d") to the record's annotation
// containers, and registers left-ventricle contours ("qlv_ed", "qlv_es")
// with the record's series.
void applyAnnotationIni(ImageInfo& image, const IniFileManager& ini);
