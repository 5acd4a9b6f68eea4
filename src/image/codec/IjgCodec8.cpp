// The IJG build of 8-bit samples.
#include "image/codec/CodecBackends.h"

#include <cstdio>

extern "C" {
#include <gdcm-3.0/gdcmjpeg/8/jpeglib.h>
#include <gdcm-3.0/gdcmjpeg/8/jerror.h>
}

#define IJG_LOSSLESS 1
#define IJG_DECODE decodeIjg8
#include "image/codec/IjgCodec.inc"
