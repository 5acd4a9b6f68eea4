// The XML form of a stack's reading state: the same content as the stack
// section, lower-case elements, written into the caller's stream inside the
// stack's element. Texts go through the stream's element writers, which
// escape markup, so names and UIDs from outside cannot break the document.

#include "model/document/ImageModel.h"
#include "model/document/ImageModelStateKeys.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "image/ColorMapData.h"
#include "image/VMkImage.h"
#include "image/OpacityData.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "util/VMkStream.h"

#include <algorithm>
#include <cmath>

using namespace stack_state;

namespace {


// The zoom words of the XML form: zoom kind 1 is "magnificate" here.
constexpr WordTable kXmlScaleWords = {{"magnificate", 0}, {"real", 2}, {"width", 3}, {"height", 4}, {"in", 5}};

// An object's kept keys, one element each with the key as its attribute
// (key names need not be XML names).
void writeKeys(VMkStream& stream, const std::map<std::string, std::string>& keys)
{
    for (const auto& [key, value] : keys) {
        std::string attribute;
        attribute.reserve(key.size() + 8);
        for (const unsigned char c : key) {
            if (c == '"')
                attribute += "&quot;";
            else if (c == '&')
                attribute += "&amp;";
            else if (c == '<')
                attribute += "&lt;";
            else if (c >= 0x20 && c < 0x7f)
                attribute += static_cast<char>(c);
        }
        XMLGroup group(&stream, "key", " name=\"" + attribute + "\"");
        stream.writeXmlText("value", value);
    }
}

std::string studyValue(const ImageInfo& image, int column)
{
    const StudyInfo* study = image.getStudy();
    return study ? study->getValue(column, 0) : std::string();
}

}  // namespace

bool ImageModel::writeStateXml(VMkStream& stream, int stackIndex)
{
    if (!ready_.load())
        return false;
    ImageInfo* focus = getFocusImageEx(false);
    const int stackNumber = stackIndex + 1;
    {
        XMLGroup idList(&stream, "idlist");
        for (const auto& study : seriesList_)
            for (int s = 0; s < study->getChildCount(); ++s) {
                const TreeItem* series = study->getChild(static_cast<unsigned>(s));
                XMLGroup id(&stream, "id");
                stream.writeXmlText("study", study->getValue(kStudyUid, 0));
                stream.writeXmlText("series", series ? series->getValue(0, 0) : std::string());
                stream.writeXmlText("no", series ? series->getValue(1, 0) : std::string());
            }
    }
    if (const char* mode = word(kViewModeWords, viewMode_.load()))
        stream.writeXmlText("viewmode", mode);
    if (pressCount_ > 0 && pressMode_ >= 0 && pressMode_ <= 2) {
        XMLGroup press(&stream, "press");
        stream.writeXmlText("mode", word(kPressWords, pressMode_));
        stream.writeXmlInt("count", pressCount_);
        stream.writeXmlDouble("slide", pressSlide_);
        if (pressThinMove_)
            stream.writeXmlBool("thin", true);
    }
    {
        XMLGroup sort(&stream, "sort");
        if (const char* key = word(kSortWords, static_cast<int>(sortKey_)))
            stream.writeXmlText("key", key);
        if (sortAscending_)
            stream.writeXmlBool("desc", true);
        if (const char* key = word(kSecondSortWords, secondSortKey_))
            stream.writeXmlText("secondkey", key);
        if (secondSortAscending_)
            stream.writeXmlBool("seconddesc", true);
        if (ignoreSeriesOrder_)
            stream.writeXmlBool("sortnoseries", true);
    }
    const bool bothSet = loopStart_ >= 0 && loopEnd_ >= 0;
    const int loopFirst = bothSet ? std::min(loopStart_, loopEnd_) : loopStart_;
    const int loopLast = bothSet ? std::max(loopStart_, loopEnd_) : loopEnd_;
    if (loopFirst >= 0 || loopLast >= 0) {
        XMLGroup loop(&stream, "loop");
        if (loopFirst >= 0)
            stream.writeXmlInt("start", loopFirst);
        if (loopLast >= 0)
            stream.writeXmlInt("end", loopLast);
    }
    if (!singleImageMode_ && (divideColumns_ != 1 || divideRows_ != 1)) {
        stream.writeXmlPoint("divide", divideColumns_, divideRows_);
        stream.writeXmlInt("selpos", selectedPanel_);
    }
    {
        XMLGroup offset(&stream, "tpoffset");
        stream.writeXmlInt("index", syncReference_.index);
        stream.writeXmlDouble("location", syncReference_.location);
        XMLGroup coord(&stream, "coord");
        stream.writeXmlDouble("x", syncReference_.x);
        stream.writeXmlDouble("y", syncReference_.y);
        stream.writeXmlDouble("z", syncReference_.z);
    }
    {
        XMLGroup mpvr(&stream, "mpvr");
        stream.writeXmlInt("method", recon_.mpvrMethod);
        stream.writeXmlDouble("slab", recon_.slab);
        if (recon_.slabInPixels)
            stream.writeXmlBool("slabpix", true);
        stream.writeXmlDouble("distance", recon_.distance);
        if (recon_.distanceInPixels)
            stream.writeXmlBool("distancepix", true);
        XMLGroup degree(&stream, "degree");
        stream.writeXmlDouble("h", obliqueAngles_[1]);
        stream.writeXmlDouble("v", obliqueAngles_[0]);
    }
    {
        XMLGroup vrm(&stream, "vrm");
        stream.writeXmlInt("method", recon_.vrmMethod);
        stream.writeXmlInt("degree", recon_.vrmDegree);
    }
    if (opacity_) {
        const int kind = opacity_->kind();
        if (kind == OpacityData::Gamma || kind == OpacityData::SymmetricGamma) {
            XMLGroup group(&stream, "opacity");
            stream.writeXmlText("type", kind == OpacityData::Gamma ? "gamma" : "sgamma");
            stream.writeXmlDouble("gammavalue", opacity_->gamma());
        } else if (kind == OpacityData::CurveFile) {
            XMLGroup group(&stream, "opacity");
            stream.writeXmlText("type", "curve");
            stream.writeXmlText("opacitylabel", opacity_->name());
        }
    }
    if (colorMap_) {
        XMLGroup map(&stream, "colormap");
        for (int i = 0; i < colorMap_->size(); ++i) {
            const ColorMapRange* entry = colorMap_->getEntry(i);
            XMLGroup group(&stream, "entry");
            if (!entry || !entry->enabled)
                continue;
            stream.writeXmlDouble("minvalue", entry->value1);
            stream.writeXmlColor("mincolor", entry->color1);
            stream.writeXmlDouble("maxvalue", entry->value2);
            stream.writeXmlColor("maxcolor", entry->color2);
        }
    }
    if (focus) {
        if (focus->getImageMode() == 2)
            stream.writeXmlBool("DICOM", true);
        std::string lutName;
        if (focus->getInvert()) {
            stream.writeXmlText("lut", "invert");
        } else if (const char* lut = lutWord(focus->getColorLut(), lutName)) {
            stream.writeXmlText("lut", lut);
            if (!lutName.empty())
                stream.writeXmlText("lutlabel", lutName);
        }
        if (const char* filter = word(kFilterWords, focus->getFilter()))
            stream.writeXmlText("filter", filter);
        if (focus->getRotation() != 0)
            stream.writeXmlInt("degree", focus->getRotation());
        if (focus->isFlipped())
            stream.writeXmlBool("flip", true);
        if (const char* scale = word(kXmlScaleWords, focus->getZoomMode()))
            stream.writeXmlText("scalemode", scale);
        if (focus->getZoomFactor() != 1)
            stream.writeXmlDouble("scalerate", focus->getZoomFactor());
        double x = 0, y = 0, panScale = 0;
        focus->getStoredPan(x, y, panScale);
        stream.writeXmlPoint("offset", static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        if (stored_.wwwlOptimize)
            stream.writeXmlBool("WWWLOptimize", true);
    }

    XMLGroup imageList(&stream, "imagelist");
    int objectNumber = 0;
    int roiNumber = 0;
    for (ImageInfo* image : getImageList()) {
        std::string attributes;
        if (image == focus)
            attributes += " focus=\"true\"";
        if (image->getUserFlag())
            attributes += " flag=\"true\"";
        XMLGroup group(&stream, "image", attributes);
        stream.writeXmlText("study", studyValue(*image, kStudyUid));
        stream.writeXmlText("series", image->getAttr(ImageAttr::SeriesInstanceUid));
        stream.writeXmlText("sop", image->getAttr(ImageAttr::SopInstanceUid));
        stream.writeXmlText("position", image->getAttr(ImageAttr::PositionNo));
        stream.writeXmlText("createdate", studyValue(*image, kStudyCreateDate));
        stream.writeXmlText("disknumber", image->getAttr(ImageAttr::DiscNo));
        stream.writeXmlText("diskside", image->getAttr(ImageAttr::DiscSide));
        if (!stored_.wwwlOptimize && image->getWindowKind() != 0) {
            XMLGroup window(&stream, "window");
            double width = 0, level = 0;
            image->getWindow(width, level);
            stream.writeXmlDouble("ww", width);
            stream.writeXmlDouble("wl", level);
        }
        if (image->getPixelImage() && image->getPixelImage()->getIsMonochrome1())
            stream.writeXmlBool("monochrome1", true);
        if (const Annotation* annotations = image->getAnnotation(false); annotations && annotations->getCount() > 0) {
            XMLGroup list(&stream, "antlist");
            for (int j = 0; j < annotations->getCount(); ++j) {
                const AntObject* object = annotations->getAt(j);
                if (!object)
                    continue;
                ++objectNumber;
                XMLGroup ant(&stream, "ant",
                             " id=\"" + std::to_string(stackNumber) + ":" + std::to_string(objectNumber) + "\"");
                stream.writeXmlText("type", object->getTypeName());
                writeKeys(stream, object->keys());
            }
        }
        if (const PerfusionAnalysisROItation* rois = image->getPerfusionROI(false); rois && rois->getCount() > 0) {
            XMLGroup list(&stream, "paroilist");
            for (int j = 0; j < rois->getCount(); ++j) {
                const PerfusionAnalysisROItation::Keys* roi = rois->getAt(j);
                if (!roi)
                    continue;
                ++roiNumber;
                XMLGroup group(&stream, "paroi",
                               " id=\"" + std::to_string(stackNumber) + ":" + std::to_string(roiNumber) + "\"");
                stream.writeXmlText("type", PerfusionAnalysisROItation::typeOf(*roi));
                writeKeys(stream, *roi);
            }
        }
    }
    return true;
}
