// Parts filled with random values of the kinds a read gives, written and read
// back, equal the written part in every member, reals exactly.

#include "settings/profile/ProfileFusion.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileRecon.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"

#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRounds = 200;

POINT raisedPair(RandomValues& r)
{
    return POINT{r.integer(1, 64), r.integer(1, std::numeric_limits<int>::max())};
}

ProfileLayout randomLayout(RandomValues& r)
{
    ProfileLayout p;
    p.exists = r.flag();
    p.layoutType = r.integer(0, 3);
    p.skipSeries = r.anyInt();
    p.autoDivide = r.integer(0, 2);
    p.fixDivide = raisedPair(r);
    p.allStack = r.flag();
    p.joinMonitor = r.flag();
    p.singleMonitor = r.flag();
    p.topImageType = r.integer(0, 3);
    p.topImageOffset = r.anyInt();
    p.selThumbImage = r.flag();
    p.thumbImageType = r.integer(0, 3);
    p.thumbImageOffset = r.anyInt();
    p.panelDivideType = r.integer(0, 2);
    p.panelDivide = raisedPair(r);
    p.panelDivideMax = r.anyInt();
    p.lastMacro = r.integer(-5, 120);
    p.sortSeriesTime = r.flag();
    p.sortSeriesTimeOrder = r.integer(0, 1);
    p.pushbackSeries = r.flag();
    p.pushbackSeriesTarget = r.integer(0, 1);
    p.pushbackSeriesKeyword = r.text();
    p.pushbackSeriesMethod = r.integer(0, 2);
    p.sortKey = r.integer(0, 4);
    p.sortOrder = r.flag();
    const int secondKeys[] = {0, 3, 4};
    p.secondKey = secondKeys[r.integer(0, 2)];
    p.secondOrder = r.flag();
    p.sortNoSeries = r.flag();
    p.divideRule = r.integer(0, 7);
    p.perDivide = raisedPair(r);
    p.maxDivide = r.anyInt();
    p.minDivide = r.anyInt();
    p.listModeDivide = r.anyInt();
    p.listModeDivideMin = POINT{r.anyInt(), r.anyInt()};
    p.listModeLimitStudyCount = r.anyInt();
    p.dblClickToSubWindowThum = r.flag();
    p.dblClickToSubWindow = r.flag();
    p.autoPagingSkip = r.flag();
    p.dbClickTileMoniSize = r.flag();
    p.baseOffsetLocation = r.real();
    p.baseOffsetX = r.real();
    p.baseOffsetY = r.real();
    p.baseOffsetZ = r.real();
    const int protocols = r.integer(0, 3);
    for (int i = 0; i < protocols; ++i) {
        auto protocol = std::make_unique<LayoutProtocol>();
        protocol->title = r.text();
        protocol->single = r.flag();
        protocol->monitorCount = protocol->single ? 1 : r.integer(1, 3);
        protocol->join = !protocol->single && r.flag();
        protocol->divideColumns = protocol->join ? 1 : r.integer(1, 3);
        protocol->divideRows = r.integer(1, 3);
        if (r.flag())
            protocol->otherKeys = {{"DATEGROUP", "true"}, {"LASTMACRO", std::to_string(r.integer(0, 99))}};
        protocol->ruleSections.resize(static_cast<std::size_t>(protocol->paneCount()));
        for (auto& rule : protocol->ruleSections)
            if (r.flag())
                rule = {{"TARGET", "this"}, {"MODALITY", r.text(false)}};
        p.protocols.push_back(std::move(protocol));
    }
    return p;
}

ProfileFusion randomFusion(RandomValues& r)
{
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 10, 11};
    ProfileFusion p;
    p.exists = r.flag();
    p.type = types[r.integer(0, 8)];
    for (std::string* lut : {&p.initLut, &p.densityLut, &p.plusLut, &p.limitLut, &p.subfuseLut, &p.subLut, &p.absLut})
        *lut = r.text();
    for (int* rate : {&p.flatRate, &p.densityRate, &p.plusRate, &p.limitRate, &p.subfuseRate, &p.subRate, &p.absRate})
        *rate = r.anyInt();
    for (bool* flag :
         {&p.syncSize, &p.syncSlice, &p.syncPosition, &p.fusionMprSyncImagePosition, &p.measuringFusionImage})
        *flag = r.flag();
    return p;
}

ProfileWWWLInit randomWindowing(RandomValues& r)
{
    ProfileWWWLInit p;
    p.exists = r.flag();
    p.wwwlType = r.integer(0, 2);
    p.useTagFull = r.flag();
    p.emptyOptimize = true;  // every read sets it
    p.emptyWwwlType = r.integer(0, 1);
    p.autoOptimize = r.flag();
    for (RealPair* pair : {&p.autoOptimizeRange, &p.autoOptimizeRangeWw, &p.wwwl, &p.emptyWwwl})
        *pair = RealPair{r.real(), r.real()};
    p.usePadding = r.flag();
    p.hasBackground = r.flag();
    p.background = p.hasBackground ? r.real() : 0;
    p.invert = r.flag();
    p.colorLut = r.text();
    p.voiLut = r.flag();
    switch (r.integer(0, 2)) {
    case 0:
        p.setOpacity(ProfileWWWLInit::opacityLinear, 0, "");
        break;
    case 1:
        p.setOpacity(r.flag() ? ProfileWWWLInit::opacityGamma : ProfileWWWLInit::opacitySymmetricGamma, r.real(), "");
        break;
    default:
        p.setOpacity(ProfileWWWLInit::opacityCurve, 0, "curve" + r.text());
        break;
    }
    p.filter = r.integer(0, ProfileWWWLInit::kFilterCount - 1);
    p.suvConvert = r.flag();
    p.defaultSuv = r.real();
    p.voiLutNTurn = r.anyInt();
    p.isFullRange = r.flag();
    return p;
}

ProfileRecon randomRecon(RandomValues& r)
{
    ProfileRecon p;
    p.exists = r.flag();
    p.method = r.integer(0, 3);
    p.slab = r.real();
    p.slabPixel = r.flag();
    p.distance = r.real();
    p.distancePixel = r.flag();
    for (std::size_t i = 0; i < ProfileRecon::kPresetCount; ++i) {
        p.slabEntries[i] = r.real();
        p.slabEntryPixels[i] = r.flag();
        p.distanceEntries[i] = r.real();
        p.distanceEntryPixels[i] = r.flag();
    }
    p.feetFirstFlip = r.flag();
    p.vrmMethod = r.integer(1, 3);
    p.degree = r.anyInt();
    return p;
}

ProfileScaling randomScaling(RandomValues& r)
{
    ProfileScaling p;
    p.exists = r.flag();
    p.scalingType = r.integer(0, 5);
    p.scalingRate = r.anyInt();
    p.reduceInterpolateMode = r.integer(0, 4);
    p.expandInterpolateMode = r.integer(0, 4);
    p.extraInterpolateMode = r.integer(0, 4);
    p.polynomialScale = r.anyInt();
    p.cacheImageBytes = r.anyInt();
    p.expandAspect = r.flag();
    return p;
}

template <class Part>
void expectRoundTrip(const Part& written, bool isDefault, unsigned round)
{
    IniFileManager ini;
    written.write(isDefault, ini, "PROFILE:X");
    // Through the file's text, as a saved and reloaded file would carry it.
    const std::string text = ini.toText();
    auto reloaded = iniOf(text);
    Part back;
    back.read(isDefault, *reloaded, "PROFILE:X");
    Part expected = written;
    if (isDefault)
        expected.exists = true;
    EXPECT_TRUE(back == expected) << "round " << round << "\n" << text;
}

TEST(ProfileRoundTrip, RandomPartsWriteAndReadBackUnchanged)
{
    for (unsigned round = 0; round < kRounds; ++round) {
        RandomValues r(round);
        const bool isDefault = round % 5 == 0;
        expectRoundTrip(randomLayout(r), isDefault, round);
        expectRoundTrip(randomFusion(r), isDefault, round);
        expectRoundTrip(randomWindowing(r), isDefault, round);
        expectRoundTrip(randomRecon(r), isDefault, round);
        expectRoundTrip(randomScaling(r), isDefault, round);
    }
}

} // namespace
