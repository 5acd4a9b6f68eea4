#include "dicom/SFVR.h"

#include <utility>

bool SFVR::isShortForm(std::uint16_t vr)
{
    switch (vr) {
    case AE: case AS: case AT: case CS: case DA: case DS: case DT: case FD: case FL: case IS:
    case LO: case LT: case PN: case SH: case SL: case SS: case ST: case TM: case UI: case UL:
    case US:
        return true;
    default:
        return false;
    }
}

bool SFVR::isLongBytes(std::uint16_t vr)
{
    switch (vr) {
    case OB: case OW: case OF: case UT:
    case OD: case OL: case OV: case SV: case UV: case UC: case UR:
        return true;
    default:
        return false;
    }
}

unsigned SFVR::swapUnit(std::uint16_t vr)
{
    switch (vr) {
    case SS: case US: case OW: case AT:
        return 2;
    case SL: case UL: case FL: case OF: case OL:
        return 4;
    case FD: case OD: case OV: case SV: case UV:
        return 8;
    default:
        return 0;
    }
}

void SFVR::swapUnits(std::uint8_t* bytes, std::uint64_t length, unsigned unit)
{
    if (unit < 2)
        return;
    for (std::uint64_t i = 0; i + unit <= length; i += unit)
        for (unsigned a = 0, b = unit - 1; a < b; ++a, --b)
            std::swap(bytes[i + a], bytes[i + b]);
}
