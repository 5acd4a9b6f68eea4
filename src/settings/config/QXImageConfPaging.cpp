// [PAGING] of the viewer options: looping, fast steps, acceleration and
// limits of paging, paging by pages, synchronised paging of the same slice,
// what Shift with the wheel does in the paging tool, the three anatomical
// directions of the image order and the series jump.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"

namespace {

using PagConf = QXImageConf;
using PagSection = SettingsSection<QXImageConf>;

const char* const kPaging = "PAGING";

const SettingWord kStackPagingModes[] = {{1, "true"}, {2, "line"}, {3, "page"}, {4, "moveto"}};

PagSection::Row pagFlag(const char* key, bool PagConf::*member, bool def)
{
    return PagSection::value(kPaging, key, member, def);
}

PagSection::Row pagInt(const char* key, std::int32_t PagConf::*member, std::int32_t def)
{
    return PagSection::value(kPaging, key, member, def);
}

const PagSection& pagingSettings()
{
    static const PagSection s = [] {
        PagSection t("paging and series jump");
        t.add(pagFlag("PAGINGLOOP", &PagConf::pagingLoop, false))
            .add(pagInt("FASTPAGING", &PagConf::fastPaging, 10))
            .add(pagFlag("PAGINGACCEL", &PagConf::pagingAccel, false))
            .add(pagFlag("CTRLPAGINGSLAB", &PagConf::ctrlPagingSlab, true))
            .add(pagFlag("CTRLPAGINGFUSIONSYNC", &PagConf::ctrlPagingFusionSync, false))
            .add(pagInt("ACCEL_TIMER", &PagConf::accelTimer, 500))
            .add(pagInt("PAGING_LIMIT", &PagConf::pagingLimit, 0))
            .add(pagFlag("RANGEOUTCONTROL", &PagConf::rangeOutControl, false))
            .add(pagFlag("PAGEPAGING", &PagConf::pagePaging, false))
            .add(pagFlag("PAGEPAGING_LIMIT", &PagConf::pagePagingLimit, false))
            .add(pagFlag("PAGEPAGING_SELECTSAMESLICE_SYNC", &PagConf::pagePagingSameSliceSync, false))
            .add(pagFlag("PAGEPAGING_SELECTSAMESLICE_SYNC_TOPPOS", &PagConf::pagePagingSameSliceSyncTopPos, false))
            .add(pagInt("STUDYLOOP_SINGLEFRAMETIME", &PagConf::studyLoopSingleFrameTime, 1000).notSaved())
            .add(pagFlag("PAGEPAGING_SELECTSAMESLICE_SYNC_SIZE", &PagConf::pagePagingSameSliceSyncSize, false))
            .add(pagFlag("PAGEPAGING_SELECTSAMESLICE_SYNC_POS", &PagConf::pagePagingSameSliceSyncPos, false))
            .add(pagFlag("PAGEPAGING_SELECTSAMESLICE_SYNC2STACKSERIES", &PagConf::pagePagingSameSliceSyncToStackSeries,
                         true))
            .add(PagSection::word(kPaging, "STACKPAGING", &PagConf::stackPagingMode, kStackPagingModes, 0))
            .add(pagFlag("HIDEFRAMEMOVE", &PagConf::hideFrameMove, false))
            .add(pagFlag("HtoF", &PagConf::pagingHtoF, true))
            .add(pagFlag("LtoR", &PagConf::pagingLtoR, true))
            .add(pagFlag("PtoA", &PagConf::pagingPtoA, true))
            .add(pagFlag("SERIESJUMP_CUR", &PagConf::seriesJumpCur, false))
            .add(pagFlag("SERIESJUMP_ONLYACTIVESTACK", &PagConf::seriesJumpOnlyActiveStack, true))
            .add(pagFlag("SERIESJUMP_SEAMLESS", &PagConf::seriesJumpSeamless, true));
        t.loadRows();
        // The save writes the top position of the same-slice sync after
        // its size and position.
        for (const char* key : {"PAGINGLOOP", "FASTPAGING", "PAGINGACCEL", "CTRLPAGINGSLAB", "CTRLPAGINGFUSIONSYNC",
                                "ACCEL_TIMER", "PAGING_LIMIT", "RANGEOUTCONTROL", "PAGEPAGING", "PAGEPAGING_LIMIT",
                                "PAGEPAGING_SELECTSAMESLICE_SYNC", "PAGEPAGING_SELECTSAMESLICE_SYNC_SIZE",
                                "PAGEPAGING_SELECTSAMESLICE_SYNC_POS", "PAGEPAGING_SELECTSAMESLICE_SYNC_TOPPOS",
                                "PAGEPAGING_SELECTSAMESLICE_SYNC2STACKSERIES", "STACKPAGING", "HIDEFRAMEMOVE", "HtoF",
                                "LtoR", "PtoA", "SERIESJUMP_CUR", "SERIESJUMP_ONLYACTIVESTACK", "SERIESJUMP_SEAMLESS"})
            t.saveRow(kPaging, key);
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadPagingSettings(SettingsIo& io)
{
    pagingSettings().load(*this, io);
}

void QXImageConf::savePagingSettings(SettingsIo& io)
{
    pagingSettings().save(*this, io);
}
