#pragma once

// What a frame's Photometric Interpretation (0028,0004) says of the colour of
// a JPEG stream. A three-component DCT stream names its own colour space with
// a JFIF marker (YCbCr), an Adobe marker's transform flag or the component
// ids 'R', 'G', 'B' (RGB); only a stream that says none of these follows the
// hint. Unknown leaves such a stream to the decoder's own guess (YCbCr).
enum class PhotometricHint : unsigned char {
    Unknown,
    Rgb,  // RGB: samples as stored
    Ybr,  // YBR_FULL, YBR_FULL_422: YCbCr, turned into red, green, blue
};
