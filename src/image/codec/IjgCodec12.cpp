// The IJG build of 12-bit samples.
#include "image/codec/CodecBackends.h"

#include <cstdio>

extern "C" {
#include <gdcm-3.0/gdcmjpeg/12/jpeglib.h>
#include <gdcm-3.0/gdcmjpeg/12/jerror.h>
}

#define IJG_LOSSLESS 1
#define IJG_DECODE decodeIjg12
#include "image/codec/IjgCodec.inc"
