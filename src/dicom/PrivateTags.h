#pragma once

// Private elements the system reads or writes, named in one place (the
// standard dictionary's names are in dicom/Tags.h).

#include "dicom/DicomTag.h"

namespace privtag {

// The order's body part in objects this system writes and reads back.
inline constexpr DicomTag OrderBodyPart{0x1234, 0x5678};

// Diffusion b-values of the vendors' MR headers (Siemens IS, Philips FL, GE
// IS with the value first of several).
inline constexpr DicomTag SiemensBValue{0x0019, 0x100C};
inline constexpr DicomTag PhilipsBFactor{0x2001, 0x1003};
inline constexpr DicomTag GeBValue{0x0043, 0x1039};

// The network header block: its creator text and the header itself.
inline constexpr DicomTag NetHeaderCreator{0x5001, 0x0010};
inline constexpr DicomTag NetHeader{0x5001, 0x1000};

// Philips PET: the scale factor to SUV.
inline constexpr DicomTag PhilipsSuvScale{0x7053, 0x1000};

}  // namespace privtag
