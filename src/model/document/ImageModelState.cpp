// The stack section of a reading state: identity keys (the studies and
// series the stack shows), view keys (sort, focus, loop, divide, display
// parameters, per-image windows and rotations), the annotation and ROI
// sections, the analysis keys, and the one-stack reading state around them.
//
// Free texts (UIDs, series numbers, paths, names) come from files and peers:
// a text holding a line break or a NUL would add keys or sections to the
// state, so such a text is not written (and logged); names go through the
// ini file's line-break encoding.

#include "model/document/ImageModel.h"
#include "model/document/ImageModelStateKeys.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "dicom/SFDicomFile.h"
#include "image/ColorMapData.h"
#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "image/OpacityData.h"
#include "image/VMkImage.h"
#include "model/FusionParameter.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/StackDisplaySettings.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/Logger.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stack_state {

std::string stackSection(int stackIndex)
{
    return "STACK:" + std::to_string(stackIndex + 1);
}

std::string numbered(const char* prefix, int a)
{
    return std::string(prefix) + std::to_string(a);
}

std::string numbered(const char* prefix, int a, int b)
{
    return std::string(prefix) + std::to_string(a) + ":" + std::to_string(b);
}

bool isSafeText(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void logState(const std::string& line, bool error)
{
    if (Logger* logger = util::appLogger())
        logger->writeLine(error ? Logger::kError : Logger::kWarning, line.c_str());
}

bool setSafeText(IniFile& file, const std::string& section, const std::string& key, const std::string& value)
{
    if (!isSafeText(value)) {
        logState("reading state: " + section + " " + key + " holds a line break and is not written");
        return false;
    }
    return file.setString(section, key, value);
}

const char* word(const WordTable& table, int value)
{
    for (const auto& [text, number] : table)
        if (number == value)
            return text;
    return nullptr;
}

int wordValue(const WordTable& table, const std::string& text, int otherwise)
{
    for (const auto& [word, number] : table)
        if (text == word)
            return number;
    return otherwise;
}

const char* lutWord(const LUTData* lut, std::string& presetName)
{
    if (!lut)
        return nullptr;
    // The ramps are told by identity: their names follow the language.
    if (const LUTDataList* luts = ImageModel::displaySettings().fusionLuts) {
        if (lut == luts->getRedLut())
            return "red";
        if (lut == luts->getGreenLut())
            return "green";
        if (lut == luts->getBlueLut())
            return "blue";
    }
    presetName = lut->name();
    return "preset";
}

}  // namespace stack_state

using namespace stack_state;

namespace {


POINT roundedPan(const ImageInfo& image)
{
    double x = 0, y = 0, scale = 0;
    image.getStoredPan(x, y, scale);
    return POINT{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

}  // namespace

void ImageModel::writeIdentityKeys(IniFile& file, const std::string& section, bool withPatientId)
{
    int m = 1;
    for (const auto& study : seriesList_) {
        for (int s = 0; s < study->getChildCount(); ++s, ++m) {
            const TreeItem* series = study->getChild(static_cast<unsigned>(s));
            if (withPatientId)
                setSafeText(file, section, numbered("PID:", m), study->getValue(kStudyPatientId, 0));
            setSafeText(file, section, numbered("STUDY:", m), study->getValue(kStudyUid, 0));
            setSafeText(file, section, numbered("SERIES:", m), series ? series->getValue(0, 0) : std::string());
            setSafeText(file, section, numbered("NO:", m), series ? series->getValue(1, 0) : std::string());
        }
    }
}

void ImageModel::writeViewState(IniFile& file, const std::string& section, bool imageList)
{
    const int mode = viewMode_.load();
    if (const char* text = word(kViewModeWords, mode))
        file.setString(section, "VIEWMODE", text);
    if (mode == 6) {
        file.setDouble(section, "OBLIQUE:CENTER:X", obliqueCentre_.x);
        file.setDouble(section, "OBLIQUE:CENTER:Y", obliqueCentre_.y);
        file.setDouble(section, "OBLIQUE:CENTER:Z", obliqueCentre_.z);
        const std::pair<const char*, const dPoint*> parts[] = {{"POS", &obliquePlane_.origin},
                                                               {"X", &obliquePlane_.u},
                                                               {"Y", &obliquePlane_.v},
                                                               {"Z", &obliquePlane_.n}};
        for (const auto& [name, point] : parts) {
            const std::string base = std::string("OBLIQUE:") + name + ":";
            file.setDouble(section, base + "X", point->x);
            file.setDouble(section, base + "Y", point->y);
            file.setDouble(section, base + "Z", point->z);
        }
    }
    if (pressCount_ > 0 && pressMode_ >= 0 && pressMode_ <= 2) {
        file.setInt(section, "PRESS:COUNT", pressCount_);
        file.setString(section, "PRESS:MODE", word(kPressWords, pressMode_));
        file.setDouble(section, "PRESS:SLIDE", pressSlide_);
        file.setBool(section, "PRESS:THINMOVE", pressThinMove_);
    }
    if (const char* text = word(kSortWords, static_cast<int>(sortKey_)))
        file.setString(section, "SORTKEY", text);
    if (sortAscending_)
        file.setBool(section, "DESC", true);
    if (secondSortKey_ == 3 || secondSortKey_ == 4)
        file.setString(section, "SECONDKEY", word(kSortWords, secondSortKey_));
    if (secondSortAscending_)
        file.setBool(section, "SECONDDESC", true);
    if (ignoreSeriesOrder_)
        file.setBool(section, "SORTNOSERIES", true);
    file.setInt(section, "FOCUSIMAGE", focus_.load());
    const bool bothSet = loopStart_ >= 0 && loopEnd_ >= 0;
    const int loopFirst = bothSet ? std::min(loopStart_, loopEnd_) : loopStart_;
    const int loopLast = bothSet ? std::max(loopStart_, loopEnd_) : loopEnd_;
    if (loopFirst >= 0)
        file.setInt(section, "LOOPSTART", loopFirst);
    if (loopLast >= 0)
        file.setInt(section, "LOOPEND", loopLast);
    if (!singleImageMode_ && (divideColumns_ != 1 || divideRows_ != 1)) {
        file.setPoint(section, "PANEL", POINT{divideColumns_, divideRows_});
        file.setInt(section, "SELPOS", selectedPanel_);
    }
    file.setInt(section, "TPOFFSET:INDEX", syncReference_.index);
    file.setDouble(section, "TPOFFSET:LOCATION", syncReference_.location);
    file.setDouble(section, "TPOFFSET:X", syncReference_.x);
    file.setDouble(section, "TPOFFSET:Y", syncReference_.y);
    file.setDouble(section, "TPOFFSET:Z", syncReference_.z);
    file.setInt(section, "MPVR:METHOD", recon_.mpvrMethod);
    file.setDouble(section, "MPVR:SLAB", recon_.slab);
    file.setBool(section, "MPVR:SLABPIX", recon_.slabInPixels);
    file.setDouble(section, "MPVR:DISTANCE", recon_.distance);
    file.setBool(section, "MPVR:DISTANCEPIX", recon_.distanceInPixels);
    file.setDouble(section, "MPVR:DEGREE_H", obliqueAngles_[1]);
    file.setDouble(section, "MPVR:DEGREE_V", obliqueAngles_[0]);
    file.setInt(section, "VRM:METHOD", recon_.vrmMethod);
    file.setInt(section, "VRM:DEGREE", recon_.vrmDegree);
    if (opacity_) {
        const int kind = opacity_->kind();
        if (kind == OpacityData::Gamma || kind == OpacityData::SymmetricGamma) {
            file.setString(section, "OPACITY:TYPE", kind == OpacityData::Gamma ? "gamma" : "sgamma");
            file.setDouble(section, "OPACITY:VALUE", opacity_->gamma());
        } else if (kind == OpacityData::CurveFile) {
            file.setString(section, "OPACITY:TYPE", "preset");
            setSafeText(file, section, "OPACITY:LABEL", opacity_->name());
        }
    }
    if (colorMap_) {
        file.setInt(section, "CMAP:COUNT", colorMap_->size());
        for (int i = 0; i < colorMap_->size(); ++i) {
            const ColorMapRange* entry = colorMap_->getEntry(i);
            if (!entry || !entry->enabled)
                continue;
            const std::string base = numbered("CMAP:", i + 1) + ":";
            file.setColor(section, base + "MIN:COLOR", entry->color1);
            file.setColor(section, base + "MAX:COLOR", entry->color2);
            file.setDouble(section, base + "MIN:RANGE", entry->value1);
            file.setDouble(section, base + "MAX:RANGE", entry->value2);
        }
    }
    if (dsa_ && (maskMode_ == 1 || maskMode_ == 2)) {
        file.setString(section, "DSA_MODE", maskMode_ == 1 ? "avgsub" : "tid");
        file.setInt(section, "DSA_FRAME", stored_.dsaFrame);
        file.setPoint(section, "DSA_OFFSET", stored_.dsaOffset);
        file.setInt(section, "DSA_RATE", stored_.dsaRate);
        file.setInt(section, "DSA_INTERCEPT", stored_.dsaIntercept);
    }

    const std::vector<ImageInfo*>& list = getImageList();
    ImageInfo* focus = getFocusImageEx(false);
    if (!focus)
        return;
    setSafeText(file, section, "FOCUS:SOP", focus->getAttr(ImageAttr::SopInstanceUid));
    setSafeText(file, section, "FOCUS:FRAME", focus->getAttr(ImageAttr::PositionNo));
    if (focus->getImageMode() == 2)
        file.setBool(section, "DICOM", true);
    if (stored_.wwwlOptimize)
        file.setBool(section, "WWWLOPTIMIZE", true);
    std::string lutName;
    if (focus->getInvert()) {
        file.setString(section, "COLORLUT:TYPE", "invert");
    } else if (const char* lut = lutWord(focus->getColorLut(), lutName)) {
        file.setString(section, "COLORLUT:TYPE", lut);
        if (!lutName.empty())
            setSafeText(file, section, "COLORLUT:LABEL", lutName);
    }
    if (const char* filter = word(kFilterWords, focus->getFilter()))
        file.setString(section, "FILTER", filter);
    if (focus->getRotation() != 0 || focus->isFlipped()) {
        file.setInt(section, "DEGREE", focus->getRotation());
        file.setBool(section, "FLIP", focus->isFlipped());
    }
    if (const char* scale = word(kScaleWords, focus->getZoomMode()))
        file.setString(section, "SCALE:MODE", scale);
    if (focus->getZoomFactor() != 1)
        file.setDouble(section, "SCALE:RATE", focus->getZoomFactor());
    file.setPoint(section, "OFFSET", roundedPan(*focus));

    std::string lastSeries;
    int run = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ImageInfo& image = *list[i];
        const int number = static_cast<int>(i) + 1;
        if (imageList) {
            const std::string& seriesUid = image.getAttr(ImageAttr::SeriesInstanceUid);
            if (run == 0 || seriesUid != lastSeries) {
                ++run;
                lastSeries = seriesUid;
                const std::string runSection = numbered("SERIES:", run);
                const StudyInfo* study = image.getStudy();
                setSafeText(file, runSection, "DATE", study ? study->getValue(kStudyCreateDate, 0) : std::string());
                setSafeText(file, runSection, "STUDY", study ? study->getValue(kStudyUid, 0) : std::string());
                setSafeText(file, runSection, "SERIES", seriesUid);
                setSafeText(file, runSection, "DISKNO", image.getAttr(ImageAttr::DiscNo));
                setSafeText(file, runSection, "DISKSIDE", image.getAttr(ImageAttr::DiscSide));
            }
            std::string sop = std::to_string(run) + "," + image.getAttr(ImageAttr::SopInstanceUid);
            if (image.getFrameCount() > 1)
                sop += "," + image.getAttr(ImageAttr::PositionNo);
            setSafeText(file, section, numbered("SOP:", number), sop);
        }
        if (imageList || (!stored_.wwwlOptimize && image.getWindowKind() != 0)) {
            double width = 0, level = 0;
            image.getWindow(width, level);
            file.setDouble(section, numbered("WW:", number), width);
            file.setDouble(section, numbered("WL:", number), level);
            if (image.getPixelImage() && image.getPixelImage()->getIsMonochrome1())
                file.setDouble(section, numbered("MONO1:", number), 1);
        }
        if (image.getRotation() != focus->getRotation() || image.isFlipped() != focus->isFlipped()) {
            file.setInt(section, numbered("DEGREE:", number), image.getRotation());
            file.setBool(section, numbered("FLIP:", number), image.isFlipped());
        }
    }
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i]->getUserFlag())
            file.setBool(section, numbered("FLAG:", static_cast<int>(i) + 1), true);
    if (!removedImages_.empty())
        for (std::size_t i = 0; i < images_.size(); ++i)
            setSafeText(file, section, numbered("SOPIUID", static_cast<int>(i) + 1),
                        images_[i]->getAttr(ImageAttr::SopInstanceUid));
}

bool ImageModel::writeStackState(IniFile& file, bool leaveOutGeneral, int stackIndex, bool noPatientId,
                                 bool anonymous, bool imageList)
{
    if (!ready_.load() || compartmentResult_)
        return false;
    const std::string section = stackSection(stackIndex);
    if (!leaveOutGeneral) {
        if (anonymous_) {
            file.setBool(section, "ANNONYMOUS", true);
            file.setMultiline(section, "ANNONYM_NAME", anonymousName_);
        }
        if (selected_.load())
            file.setBool(section, "SELECT", true);
        if (groupNumber_ >= 0)
            file.setInt(section, "GROUP", groupNumber_);
    }
    const bool withPatientId = stackIndex >= 0 && !noPatientId && !anonymous;
    writeIdentityKeys(file, section, withPatientId);
    writeViewState(file, section, imageList);
    file.setBool(section, "SHOWGSPS", showGsps_);
    file.setBool(section, "SHOWSR", showSr_);

    const int stackNumber = stackIndex + 1;
    int objectNumber = 0;
    int roiNumber = 0;
    const std::vector<ImageInfo*>& list = getImageList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        ImageInfo& image = *list[i];
        const int imageNumber = static_cast<int>(i) + 1;
        int k = 0;
        for (Annotation* container : {image.getAnnotation(false), image.getShutterAnnotation(false)}) {
            if (!container)
                continue;
            for (int j = 0; j < container->getCount(); ++j) {
                const AntObject* object = container->getAt(j);
                if (!object)
                    continue;
                ++objectNumber;
                file.setInt(section, numbered("ANT:", imageNumber, ++k), objectNumber);
                // An unattached sphere keeps its number but has no section.
                if (object->getTypeName() == "voi_sphere" && !object->getImage())
                    continue;
                object->save(file, numbered("ANT:", stackNumber, objectNumber));
            }
        }
        if (PerfusionAnalysisROItation* rois = image.getPerfusionROI(false)) {
            int r = 0;
            for (int j = 0; j < rois->getCount(); ++j) {
                ++roiNumber;
                file.setInt(section, numbered("PAROI:", imageNumber, ++r), roiNumber);
                rois->saveRoi(j, file, numbered("PAROI:", stackNumber, roiNumber));
            }
        }
    }
    // The paired (stereo) stack: its identity and view keys in a section of
    // the same number.
    if (ImageModel* paired = pairedModel_.get()) {
        file.setBool(section, "STEREO", true);
        const std::string stereo = numbered("STEREO:", stackNumber);
        paired->writeIdentityKeys(file, stereo, withPatientId);
        paired->writeViewState(file, stereo, imageList);
    }
    if (pairedModel_ || hasPairedImages_) {
        file.setInt(section, "STEREO:X", stereoX_);
        file.setInt(section, "STEREO:Y", stereoY_);
        file.setDouble(section, "STEREO:SCALE", stereoScale_);
    }
    if (!removedImages_.empty())
        for (std::size_t i = 0; i < images_.size(); ++i)
            setSafeText(file, section, numbered("SOPIUID", static_cast<int>(i) + 1),
                        images_[i]->getAttr(ImageAttr::SopInstanceUid));
    if (stored_.fatFraction)
        writeFatFractionState(file, stackIndex);
    else if (stored_.duplicatesRemoved)
        writeDeleteDuplicateState(file, stackIndex);
    else if (stored_.ecvEnabled)
        writeEcvState(file, stackIndex);
    return true;
}

void ImageModel::writeFusionState(IniFile& file, int stackIndex, int childStackIndex)
{
    const std::string section = stackSection(stackIndex);
    file.setInt(section, "FUSION:STACKNO", childStackIndex + 1);
    if (!fusionChild_ || !fusionParameter_)
        return;
    if (const char* type = word(kFusionWords, fusionParameter_->fusionType))
        file.setString(section, "FUSION:TYPE", type);
    if (const char* mesh = word(kMeshWords, fusionParameter_->pattern))
        file.setString(section, "FUSION:MESH", mesh);
    file.setInt(section, "FUSION:RATE", fusionParameter_->rate);
    std::string lutName;
    if (const char* lut = lutWord(fusionParameter_->colorLut, lutName)) {
        file.setString(section, "FUSIONLUT:TYPE", lut);
        if (!lutName.empty())
            setSafeText(file, section, "FUSIONLUT:LABEL", lutName);
    }
}

void ImageModel::writeDeleteDuplicateState(IniFile& file, int stackIndex)
{
    const std::string section = stackSection(stackIndex);
    file.setBool(section, "DELETE_DUPLICATE", true);
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (const SFDicomFile* data = images_[i]->getDicomFile())
            setSafeText(file, section, numbered("SOPIUID", static_cast<int>(i) + 1), data->getString(0x0008, 0x0018));
}

void ImageModel::writeEcvState(IniFile& file, int stackIndex)
{
    const std::string section = stackSection(stackIndex);
    file.setBool(section, "ECV", true);
    file.setDouble(section, "ECV:HEMATOCRIT", stored_.ecvHematocrit);
    file.setDouble(section, "ECV:IODINE", stored_.ecvIodine);
}

void ImageModel::writeFatFractionState(IniFile& file, int stackIndex)
{
    const std::string section = stackSection(stackIndex);
    file.setBool(section, "FATFRACTION", true);
    setSafeText(file, section, "SERIESNUMBER_OF_OUTOFPHASE", stored_.outOfPhaseSeriesNumber);
    setSafeText(file, section, "SERIES_IUID_OF_OUTOFPHASE", stored_.outOfPhaseSeriesUid);
}

bool ImageModel::writeReadingState(IniFile& file, bool anonymous, const std::string& anonymousName, bool imageList,
                                   const std::string& author)
{
    const std::string general = "GENERAL";
    if (!author.empty())
        file.setMultiline(general, "AUTHOR", author);
    file.setString(general, "CREATE_DATETIME",
                   QDateTime::currentDateTime().toString("yyyy/MM/dd HH:mm:ss").toStdString());
    file.setInt(general, "VERSION", 2);
    file.setString(general, "TYPE", "once");
    if (anonymous) {
        file.setBool(general, "ANNONYMOUS", true);
        file.setMultiline(general, "ANNONYM_NAME", anonymousName);
    }
    bool local = false, server = false, dicomQr = false, fromFiles = false;
    for (const auto& study : seriesList_) {
        const int kind = study->getSourceKind();
        if (kind == 3) {
            fromFiles = true;
            break;
        }
        local = local || kind == 2;
        server = server || kind == 1;
        dicomQr = dicomQr || kind == 5;
    }
    if (fromFiles) {
        file.setBool("PATHLIST", "FULLPATH", true);
        file.setInt("PATHLIST", "COUNT", static_cast<int>(images_.size()));
        for (std::size_t i = 0; i < images_.size(); ++i)
            setSafeText(file, "PATHLIST", numbered("PATH:", static_cast<int>(i) + 1), images_[i]->getDicomPath());
    } else {
        file.setBool(general, "LOCALQUERY", local);
        file.setBool(general, "SERVERQUERY", server);
        // This edition has one server: no study comes from another one.
        file.setBool(general, "HISTORYQUERY", false);
        file.setBool(general, "DICOMQR", dicomQr);
    }
    const bool written = writeStackState(file, true, -1, false, anonymous, imageList);
    if (written && fusionChild_) {
        writeFusionState(file, -1, 0);
        fusionChild_->writeStackState(file, true, 0, false, anonymous, imageList);
    }
    return written;
}
