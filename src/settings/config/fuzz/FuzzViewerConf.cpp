// Arbitrary text read as the start-up ini and as the viewer ini, the viewer
// settings saved, and the saved text loaded again: the second load must give
// the members of the first.

#include "model/studylist/ClipInfoState.h"
#include "settings/IniFileManager.h"
#include "settings/config/QXImageConf.h"
#include "settings/config/SettingsIo.h"
#include "util/TextUtil.h"

#include <QFont>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The screening display to the spine-label presets.
std::string screeningToSpineMembers(const QXImageConf& c)
{
    std::ostringstream out;
    out << c.zvmColor << '|' << c.zvmAntType << c.zvmDrawType << '|' << c.zvmArrowLength << '|' << c.zvmFontSize;
    for (const auto& p : c.palettePlaces)
        out << '|' << p.position << p.out << ',' << p.size;
    out << '|' << c.selFrame << c.selFrameColor << ',' << c.selFrameThick;
    if (c.clipState)
        out << '|' << c.clipState->toDataText() << '|' << c.clipState->items.size() << c.clipState->separator
            << c.clipState->lineBreak;
    for (std::size_t i = 0; i < c.autoPagingSpeeds.size(); ++i)
        out << '|' << c.autoPagingSpeeds[i] << ',' << c.autoPagingAccels[i];
    out << '|' << c.autoPagingDeactivateStop << c.autoPagingReplaceStackStop << c.multiPlayScale100
        << c.cardioModeStartAutoPaging << '|' << c.fatCount << '|' << c.fatBodyLow << ',' << c.fatBodyHigh << ','
        << c.fatLow << ',' << c.fatHigh << '|' << c.fatInnerColor2;
    for (const auto& p : c.pressPresets)
        out << '|' << QXImageConf::pressPresetText(p);
    for (const auto& s : c.spineLabels)
        out << '|' << s.name << ',' << s.startLabel << ',' << s.direction << ',' << s.arrowType << ','
            << s.diameter;
    return out.str();
}

// The saved members from the tool shapes of [STATE] to the ECG display (the
// registration record, [MPR] PID_OVERLAY and [CARDIO_ANALYSIS] are never
// written, so a second load does not see them); the lists as the texts the
// save writes.
std::string stateToReportMembers(const QXImageConf& c)
{
    std::ostringstream out;
    out << '|' << c.histogramShape << c.histogramCircle << c.selAreaMode << c.shutterShape << c.shutterTool
        << c.autoPagingLoopMode << '|' << c.showHistoryPanel << c.showThumbnailPanel << c.showAccordionPanel
        << c.showWwwlArea << c.slideLayout << '|' << c.showOverlay << c.usePrintOverlay << c.overlayIndex << '|'
        << c.overlaySpecific << c.overlayAllPanel << c.overlayDent << c.showShutter << c.showKeyImageNote
        << c.showCurve << c.showReferenceLine << c.referenceLineCurrent << c.referenceLineSelect
        << c.referenceLineLimit << c.referenceLineAll << c.referenceLineRect << c.showAnnotation
        << c.showGspsAnnotation << c.showSrAnnotation << c.showPerfusionRoi << c.showHistogram << c.showDicomOverlay
        << '|' << c.anonymousDisplay << '|' << util::join(c.sceneLabels, "<BR>") << '|'
        << c.similarSeriesResultFactor << '|' << c.useBiplane << c.keepBiplaneState << '|' << c.addStorageUse
        << c.addStorageUseRequest << c.addStorageInterval << '|' << c.addStorageUseLabel << c.addStorageLabelSize
        << '|' << c.addStorageAutoUpdate << c.addStorageUseBorder << c.addStorageColor << '|'
        << c.addStorageAcquiredColor << c.addStorageLabelAutoHide << c.addStorageLabelAutoHideTime << '|'
        << c.useProfileSort << c.pressFocusStackOnly << c.reconFocusStackOnly << c.rotationFocusStackOnly
        << c.colorLutFocusStackOnly << c.filterFocusStackOnly;
    for (const std::string& pattern : c.readingStateNamePatterns)
        out << '|' << pattern;
    out << '|' << c.gspsAuto << c.gspsUseColor << c.gspsColor << c.gspsAntStack << c.gspsAntDefaultShow
        << c.gspsAntActive << '|' << c.srAuto << c.srUseColor << c.srColor << c.srDrawColor << c.srAntStack
        << c.srAntDefaultShow << c.srAntActive << '|' << util::join(c.srGraphicTypes, ",") << '|' << c.ecgGrid << ','
        << c.ecgColor << ',' << c.ecgCaliper << c.ecgAntShow << c.ecgAntColor << ',' << c.ecgAntWidth << ','
        << c.ecgAntFontSize;
    return out.str();
}

// The history list to the layout sizes; the ratios as the percentages the
// save writes, the lists as their saved texts.
std::string historyToLayoutMembers(const QXImageConf& c)
{
    const auto percent = [](double fraction) { return static_cast<long long>(std::floor(fraction * 100.0 + 0.5)); };
    std::ostringstream out;
    out << c.historyBottom << c.historyHeight << '|' << c.patientInfoFont << '|' << c.patientInfoViewMode << '|'
        << c.historyListFont << '|' << c.historyTextColor << ',' << c.historyTextSelColor << ','
        << c.historyTextThisStudyColor << ',' << c.historyBgColor << ',' << c.historyBgSelColor << ','
        << c.historyBgThisStudyColor << ',' << c.historyBgOddColor << ',' << c.historyMidColor << '|'
        << c.historyUseColorThisStudy << c.historyAllSelect << c.useHistoryColor << '|' << c.overlayColor << ','
        << c.overlayDentColor << ',' << c.overlayAnonymizedColor << ',' << c.useOtherStudyBracket
        << c.otherStudyBracketColor << '|' << c.useOlderColor << c.olderColor << ',' << c.useNewerColor
        << c.newerColor << '|' << c.overlayDrawType << '|';
    for (bool state : c.overlaySwitchStates)
        out << state;
    for (std::size_t i = 0; i < c.overlayPrefixes.size(); ++i)
        out << '|' << c.overlayPrefixes[i] << '\t' << c.overlaySuffixes[i] << '\t' << c.overlayBeams[i];
    out << '|' << c.curveWidth << ',' << c.curveHeight << ',' << c.curveAxisColor << ',' << c.curveCurrentColor;
    for (COLORREF line : c.curveLineColors)
        out << ',' << line;
    const QXImageConf::ThumbnailOverlay& o = c.thumbnailOverlay;
    out << '|' << c.thumbnailFontText << '|' << c.thumbnailColor << ',' << c.thumbnailAttachColor << ','
        << c.thumbnailDrawType << '|' << o.number << o.count << o.modality << o.bodyPart << o.protocol << o.thickness
        << o.seriesDescription << o.readed << o.seriesTime << o.multiFrame << o.annotationMark << '|'
        << c.thumbMovieIcon << c.thumbSeriesMovieIcon << c.thumbPopupMovieMenu << c.thumbDrawActiveSeries
        << c.everShowActiveThumbnail << '|' << c.thumbnailRows << '|' << c.thumbUseDisposition
        << percent(c.thumbDispositionMoniRatio) << ',' << c.thumbDispositionUseStackLimit << ','
        << c.thumbDispositionStackCol << ',' << c.thumbDispositionStackRow << '|' << c.thumbDblClick << '|'
        << c.thumbnailAntUser << '|' << c.thumbMouseWheelFunction << ',' << c.thumbShiftMouseWheelFunction << ','
        << c.exclusionSopClass << c.thumbTooltip << c.thumbProtocolFilter << '|' << util::join(c.hiddenProtocols, ",")
        << '|' << c.thumbUseStudyThumbnail << c.historyPopupType << '|' << c.historyPaletteListHeight << ','
        << c.calenderThumbSize << ',' << c.showCalenderThumb << c.paletteUseDisposition << ','
        << percent(c.paletteDispositionMoniRatio) << ',' << c.paletteDispositionUseStackLimit << ','
        << c.paletteDispositionStackCol << ',' << c.paletteDispositionStackRow << '|' << c.patientListTextColor
        << ',' << c.patientListTextSelColor << ',' << c.patientListBgColor << ',' << c.patientListBgSelColor << ','
        << c.patientListBgOddColor;
    for (std::int32_t size : {c.pagingBarWidth, c.fusionBarWidth, c.thumbHeight, c.wwwlAreaWidth, c.maxStackCol,
                              c.maxStackRow, c.maxTileCol, c.maxTileRow, c.divPanelSize, c.divPanelMarginTop,
                              c.divPanelMarginLeft, c.divPanelMarginBottom, c.divPanelMarginRight})
        out << ',' << size;
    return out.str();
}

std::string members(const QXImageConf& c)
{
    std::ostringstream out;
    out << c.reportUrl << '|' << c.micronRound << '|' << c.micronBeam << '|' << c.dateStyle << '|' << c.ageDay
        << c.ageWeek << c.ageMonth << c.ageYear << '|' << c.terminalId << '|' << c.hospitalCode << '|'
        << c.attachDde << '|' << c.monitorRowCol.x << ',' << c.monitorRowCol.y << '|' << c.monitorFit << '|'
        << c.monitorSize.x << ',' << c.monitorSize.y << '|' << c.monitorPixel.x << ',' << c.monitorPixel.y << '|'
        << c.pixelsPerMm << '|' << c.threadCount << '|' << c.mprThreadCount << '|' << c.threadPriority << '|'
        << c.threadModeOff << '|' << c.addStudyOnly << '|' << c.excludedSopClasses.size() << '|'
        << c.removePrivateGroups.size() << '|' << c.overlayFontText << '|' << c.overlayScaleHorz << '|'
        << c.overlayScaleVert << '|' << c.tinyMeasureTargets.size();
    for (const auto& j : c.jumpDistances)
        out << '|' << j[0] << ',' << j[1] << ',' << j[2];
    for (COLORREF color : c.vorlaColors)
        out << '|' << color;
    for (const auto& [modality, t] : c.tinyMeasureTargets)
        out << '|' << modality << t.density << t.position;
    // The viewer options.
    for (std::int32_t mode : c.configuredDrag)
        out << '|' << mode;
    for (std::int32_t state : c.showLayerDefaults)
        out << '|' << state;
    for (const std::string& label : c.toolBarLabels)
        out << '|' << label;
    out << '|' << c.dragMargin << c.isorateMouseOff << c.dndOutputLeftDrag << c.dndOutputShiftLeftDrag << '|'
        << c.gripSize << c.zoomControlSize << c.scrollBarPlace << c.clearTiming << '|' << c.historyDefaultReplace
        << '|' << c.historyDivide.x << ',' << c.historyDivide.y << '|' << c.seriesMenuFixPitchFont << '|'
        << c.seriesMenuShowItems << '|' << c.openReport << c.prOpenType << '|' << c.paletteImageSize.x << ','
        << c.paletteImageSize.y << '|' << c.toolBarSize << '|' << c.leftButtonCommand << '|'
        << c.rightButtonCommand << '|' << c.seriesListDivMode << c.seriesClose << c.seriesRelayout << '|'
        << c.studyLoopSingleFrameTime << '|' << c.stackPagingMode << c.pagingHtoF << '|' << c.wwwlUpdateRange
        << '|' << c.toolBarZoomSpeed << '|' << c.tempZoomMode;
    out << '|' << screeningToSpineMembers(c);
    // Tiny and display measure to the start-up tools.
    out << '|' << c.tinyMeasureFontSize << '|' << c.tinyMeasureCursorType << c.tinyMeasureAnyStack << '|'
        << c.roundDigits << '|' << c.tinyMeasureJumpAtModality << '|' << c.dispMeasureFontSize << '|'
        << c.dispMeasureShape << '|' << c.dispMeasureIndex << '|' << c.infoWindowFont << '|' << c.infoWindowFormat
        << '|' << c.dsaInitRate << '|' << c.mprFilterType << c.mprObliqueType << '|' << c.mprObliqueColor << '|'
        << c.mprDistance << '|' << c.mprClipAllSize.x << ',' << c.mprClipAllSize.y << '|' << c.mprMeasureFont
        << '|' << c.mprRoiStats.peakType << c.mprVoiStats.peakType << '|' << c.mprVoiStats.peakSize << '|'
        << c.passageHiliteRatio << '|' << c.listMode << c.syncKey << '|' << c.configuredMonitorSplit << '|'
        << c.antTool << c.markingTool << c.measureTool << '|' << c.antColor << '|' << c.antDrawType;
    if (c.tinyMeasureFont)
        out << '|' << c.tinyMeasureFont->family().toStdString() << c.tinyMeasureFont->bold();
    for (const auto& size : c.dispMeasureSizes)
        out << '|' << size;
    for (const auto& th : c.analyzeThresholds)
        out << '|' << th.set << th.value;
    for (std::size_t i = 0; i < 3; ++i)
        out << '|' << c.antStyleWidths[i] << ',' << c.antStyleFontSizes[i];
    out << stateToReportMembers(c);
    out << '|' << historyToLayoutMembers(c);
    return out.str();
}

void loadInto(QXImageConf& conf, IniFileManager& startup, const std::string& viewerText)
{
    SettingsIo io;
    io.setIni(QXImageConf::kCommonIni, &startup);
    io.setIni(QXImageConf::kStartupIni, &startup);
    io.setIni(QXImageConf::kPreviousIni, &startup);
    conf.loadSiteOptions(io);
    auto viewer = std::make_unique<IniFileManager>();
    viewer->parseText(viewerText.data(), static_cast<int>(viewerText.size()));
    conf.adoptIniFile(std::move(viewer));
    conf.loadViewerSettings();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFileManager startup;
    startup.parseText(text.data(), static_cast<int>(text.size()));

    QXImageConf first;
    loadInto(first, startup, text);
    first.saveViewerSettings();
    const std::string saved = static_cast<IniFileManager*>(first.getIniFile())->toText();

    QXImageConf second;
    loadInto(second, startup, saved);
    if (members(first) != members(second))
        std::abort();
    return 0;
}
