#pragma once

// The one entry of every image load: the pixels of an image record (and,
// where needed, its DICOM header) from the application server, a DICOMweb
// server or local files, with the record's tiled frames and paired image.
// Server replies are decoded by the image reply handler.
//
// Image modes: 0 preview (the automatic choice for local images), 1 the
// JPEG image, 2 the DICOM object. The flags G (the DICOM header, sent only
// while the record has none), L and P travel as letters of the image type.

#include <string>

class CTagDic;
class ImageInfo;
class Logger;
class VMkLocalStreamCache;
class VMkRequester;

// cache may be null; readBufferSize < 0 takes the requester's. Raises
// VMkReadException from the requests and handlers.
void requestImageData(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache* cache, ImageInfo& image, int mode,
                      bool flagG, bool flagL, bool flagP, int readBufferSize);
void loadImageData(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache* cache, ImageInfo& image, int mode,
                   bool flagG, bool flagL, bool flagP, int readBufferSize, bool skipChildren);
// The server and DICOMweb part; requester may be null for a DICOMweb study.
void requestServerImage(Logger* logger, CTagDic* dictionary, VMkRequester* requester, ImageInfo& image, int mode,
                        bool flagG, bool flagL, bool flagP, int readBufferSize);
// Attaches a header to a record whose object is addressed by server path;
// true.
bool requestAnyDicomTag(Logger* logger, CTagDic* dictionary, VMkRequester& requester, int mode, int readBufferSize,
                        ImageInfo& image);

// The four letters of the image type parameter.
std::string imageTypeParam(const ImageInfo& image, int mode, bool flagG, bool flagL, bool flagP);
