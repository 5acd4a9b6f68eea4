#include "dicom/SFAmbiguousVR.h"

#include "dicom/SFElementBase.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"

#include <algorithm>
#include <array>

namespace {

using Tag = DicomTag;

// "US or SS" attributes that hold pixel values: signed when the pixels are.
constexpr std::array<Tag, 15> kPixelValueTags{{
    tag::ZeroVelocityPixelValue,
    tag::SmallestValidPixelValue,  // retired
    tag::LargestValidPixelValue,  // retired
    tag::SmallestImagePixelValue,
    tag::LargestImagePixelValue,
    tag::SmallestPixelValueInSeries,
    tag::LargestPixelValueInSeries,
    tag::SmallestImagePixelValueInPlane,  // retired
    tag::LargestImagePixelValueInPlane,  // retired
    tag::PixelPaddingValue,
    tag::PixelPaddingRangeLimit,
    tag::RealWorldValueLastValueMapped,
    tag::RealWorldValueFirstValueMapped,
    tag::HistogramFirstBinValue,
    tag::HistogramLastBinValue,
}};

// "OB or OW" attributes: OW in implicit VR.
constexpr std::array<Tag, 5> kWordTags{{
    tag::ChannelMinimumValue,
    tag::ChannelMaximumValue,
    tag::WaveformPaddingValue,
    tag::WaveformData,
    tag::PixelData,
}};

template<std::size_t N>
bool listed(const std::array<Tag, N>& tags, std::uint16_t group, std::uint16_t element)
{
    return std::find(tags.begin(), tags.end(), Tag{group, element}) != tags.end();
}


// The set's own Pixel Representation, else the one handed down.
int pixelRepresentationOf(const SFElementSet& set, int inherited)
{
    const SFElementBase* e = set.find(tag::PixelRepresentation);
    return e && (e->vr == SFVR::US || e->vr == SFVR::SS) ? e->getInt(0) : inherited;
}

void resolveSet(SFElementSet& set, int inherited, int depth)
{
    const int pixelRepresentation = pixelRepresentationOf(set, inherited);
    for (const auto& g : set.getGroups())
        for (const auto& e : g->getElements()) {
            if (auto* sq = dynamic_cast<SFElementSQ*>(e.get())) {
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
