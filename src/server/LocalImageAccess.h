#pragma once

// The image loads of records that are not server or DICOMweb images: files
// in folders, on removable media, on network shares and in the local
// database. A file already read into the local stream cache is decoded from
// memory; files on optical media and network file systems are read whole
// first, so that the decoder makes no small reads there; others are parsed
// straight from the open file. Decoding goes through the image reply
// handler as for a server reply; then the annotation file beside the image
// is read.

class CTagDic;
class ImageInfo;
class Logger;
class VMkLocalStreamCache;

// Loads the record's pixel image for an image mode (0 automatic: the
// ".bmp" preview beside the file when there is one, else the JPEG file when
// the record names one, else the DICOM file; 1 the JPEG file; 2 the DICOM
// file). cache and logger may be null. Throws VMkReadException on failure
// (messages 262 to 266, or the decoder's). The caller holds the record's
// lock.
void getLocalImage(Logger* logger, CTagDic* dictionary, VMkLocalStreamCache* cache, ImageInfo& image, int mode);

// Reads every local file whole before decoding, as files on media are, or
// (false, the default) only those on optical media and network file
// systems.
void setLocalImageReadWhole(bool always);
