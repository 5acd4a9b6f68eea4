#include "dicom/SFAmbiguousVR.h"

#include "dicom/SFElementBase.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Tag = std::pair<std::uint16_t, std::uint16_t>;

// "US or SS" attributes that hold pixel values: signed when the pixels are.
constexpr std::array<Tag, 15> kPixelValueTags{{
    {0x0018, 0x9810},  // Zero Velocity Pixel Value
    {0x0028, 0x0104},  // Smallest Valid Pixel Value (retired)
    {0x0028, 0x0105},  // Largest Valid Pixel Value (retired)
    {0x0028, 0x0106},  // Smallest Image Pixel Value
    {0x0028, 0x0107},  // Largest Image Pixel Value
    {0x0028, 0x0108},  // Smallest Pixel Value in Series
    {0x0028, 0x0109},  // Largest Pixel Value in Series
    {0x0028, 0x0110},  // Smallest Image Pixel Value in Plane (retired)
    {0x0028, 0x0111},  // Largest Image Pixel Value in Plane (retired)
    {0x0028, 0x0120},  // Pixel Padding Value
    {0x0028, 0x0121},  // Pixel Padding Range Limit
    {0x0040, 0x9211},  // Real World Value Last Value Mapped
    {0x0040, 0x9216},  // Real World Value First Value Mapped
    {0x0060, 0x3004},  // Histogram First Bin Value
    {0x0060, 0x3006},  // Histogram Last Bin Value
}};

// "OB or OW" attributes: OW in implicit VR.
constexpr std::array<Tag, 5> kWordTags{{
    {0x5400, 0x0110},  // Channel Minimum Value
    {0x5400, 0x0112},  // Channel Maximum Value
    {0x5400, 0x100A},  // Waveform Padding Value
    {0x5400, 0x1010},  // Waveform Data
    {0x7FE0, 0x0010},  // Pixel Data
}};

template<std::size_t N>
bool listed(const std::array<Tag, N>& tags, std::uint16_t group, std::uint16_t element)
{
    return std::find(tags.begin(), tags.end(), Tag{group, element}) != tags.end();
}

constexpr std::uint16_t kPixelRepresentation = 0x0103;

// The set's own Pixel Representation, else the one handed down.
int pixelRepresentationOf(const SFElementSet& set, int inherited)
{
    const SFElementBase* e = set.find(0x0028, kPixelRepresentation);
    return e && (e->vr == SFVR::US || e->vr == SFVR::SS) ? e->getInt(0) : inherited;
}

void resolveSet(SFElementSet& set, int inherited, int depth)
{
    const int pixelRepresentation = pixelRepresentationOf(set, inherited);
    for (SFElementGroup* g : set.groups)
        for (SFElementBase* e : g->elements) {
            if (auto* sq = dynamic_cast<SFElementSQ*>(e)) {
                if (depth < 64)
                    for (int i = 0; i < sq->getItemCount(); ++i)
                        if (SFElementSet* item = sq->getItem(i))
                            resolveSet(*item, pixelRepresentation, depth + 1);
                continue;
            }
            e->setVR(SFAmbiguousVR::resolve(e->group, e->element, pixelRepresentation, e->vr));
        }
}

} // namespace

std::uint16_t SFAmbiguousVR::resolve(std::uint16_t group, std::uint16_t element, int pixelRepresentation,
                                     std::uint16_t current)
{
    if ((current == SFVR::US || current == SFVR::SS) && listed(kPixelValueTags, group, element))
        return pixelRepresentation == 1 ? SFVR::SS : SFVR::US;
    const bool overlayData = (group & 0xFF01) == 0x6000 && element == 0x3000;
    if (current == SFVR::OB && (overlayData || listed(kWordTags, group, element)))
        return SFVR::OW;
    return current;
}

void SFAmbiguousVR::resolveAll(SFElementSet& set)
{
    resolveSet(set, 0, 0);
}

SFAmbiguousVR::OnRead::~OnRead()
{
    if (active)
        resolveAll(set);
}
