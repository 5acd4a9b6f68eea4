// The IJG build of 16-bit samples.
#include "image/codec/CodecBackends.h"

#include <cstdio>

extern "C" {
#include <gdcm-3.0/gdcmjpeg/16/jpeglib.h>
#include <gdcm-3.0/gdcmjpeg/16/jerror.h>
}

#define IJG_LOSSLESS 1
#define IJG_DECODE decodeIjg16
#include "image/codec/IjgCodec.inc"
