#include "view/render/ImageDrawerSettings.h"

#include "settings/IniFile.h"

#include <QFont>
#include <QString>

ImageDrawerSettings::ImageDrawerSettings() : overlayFont(std::make_unique<QFont>(QStringLiteral("DejaVu Sans"))) {}

ImageDrawerSettings::~ImageDrawerSettings() = default;

ImageDrawerSettings::ImageDrawerSettings(const ImageDrawerSettings& other)
{
    *this = other;
}

ImageDrawerSettings& ImageDrawerSettings::operator=(const ImageDrawerSettings& other)
{
    if (this == &other)
        return *this;
    backgroundColour = other.backgroundColour;
    invertColour = other.invertColour;
    focusFrameWidth = other.focusFrameWidth;
    overlayColour = other.overlayColour;
    dentColour = other.dentColour;
    anonymisedColour = other.anonymisedColour;
    useOlderColour = other.useOlderColour;
    olderColour = other.olderColour;
    useNewerColour = other.useNewerColour;
    newerColour = other.newerColour;
    otherStudyBracket = other.otherStudyBracket;
    drawType = other.drawType;
    scaleHorz = other.scaleHorz;
    scaleVert = other.scaleVert;
    overlayFont = std::make_unique<QFont>(*other.overlayFont);
    anonymise = other.anonymise;
    showShutter = other.showShutter;
    referenceLineRect = other.referenceLineRect;
    overlayDent = other.overlayDent;
    sendImageSize = other.sendImageSize;
    subWindow = other.subWindow;
    subImageRect = other.subImageRect;
    srUseAuto = other.srUseAuto;
    srColour = other.srColour;
    srShowTypes = other.srShowTypes;
    showAnyJudge = other.showAnyJudge;
    gspsPerStack = other.gspsPerStack;
    showGspsAnnotation = other.showGspsAnnotation;
    srPerStack = other.srPerStack;
    showSrAnnotation = other.showSrAnnotation;
    loginUserId = other.loginUserId;
    terminalAnonymise = other.terminalAnonymise;
    perfusionAnalysis = other.perfusionAnalysis;
    mouseModes = other.mouseModes;
    fontList = other.fontList;
    overlayScript = other.overlayScript;
    pane = other.pane;
    return *this;
}

void ImageDrawerSettings::load(const IniFile& ini)
{
    const char* z = "ZURUROZUVOREV";
    backgroundColour = ini.getColor(z, "BGCOLOR", 0x000000);
    invertColour = ini.getColor(z, "INVCOLOR", 0x000000);
    focusFrameWidth = ini.getInt(z, "FOCUS_FRAMEWIDTH", 2, 0, 100);

    const char* o = "OVERLAY";
    overlayColour = ini.getColor(o, "COLOR", 0xD2D2D2);
    dentColour = ini.getColor(o, "COLOR:DENT", 0x64FF64);
    anonymisedColour = ini.getColor(o, "COLOR:ANONYMED", 0x646464);
    // Files of the older layout have one pair of today's colour for both.
    const bool older = !ini.getValue(o, "OLDERCOLOR", "").empty();
    useOlderColour = ini.getBool(o, older ? "USE_OLDERCOLOR" : "USE_TODAYCOLOR", false);
    olderColour = ini.getColor(o, older ? "OLDERCOLOR" : "TODAYCOLOR", 0xFFFFFF);
    const bool newer = !ini.getValue(o, "NEWERCOLOR", "").empty();
    useNewerColour = ini.getBool(o, newer ? "USE_NEWERCOLOR" : "USE_TODAYCOLOR", false);
    newerColour = ini.getColor(o, newer ? "NEWERCOLOR" : "TODAYCOLOR", 0xFFFFFF);
    otherStudyBracket = ini.getBool(o, "USE_OTHERSTUDY_BRACKET", false);
    drawType = ini.getValue(o, "DRAWTYPE", "color");
    scaleHorz = ini.getInt(o, "SCALE_HORZ", 40, 0, 100);
    scaleVert = ini.getInt(o, "SCALE_VERT", 40, 0, 100);
    const std::string font = ini.getValue(o, "FONT", "");
    if (!font.empty()) {
        QFont parsed;
        if (parsed.fromString(QString::fromStdString(font)))
            overlayFont = std::make_unique<QFont>(parsed);
    }

    anonymise = ini.getInt("STATE", "ANNONYMOUSE", 0, 0, 0);
    showShutter = ini.getBool("STATE", "SHOW_SHUTTER", false);
    referenceLineRect = ini.getBool("STATE", "REFERENCELINE_RECT", false);
    overlayDent = ini.getBool("STATE", "OVERLAY_DENT", true);

    sendImageSize = ini.getInt("SENDIMAGE", "SIZE", 512, 0, 0);
    subWindow = ini.getValue("SENDIMAGE", "SUBWINDOW", "none");
    subImageRect = ini.getRect("SENDIMAGE", "SUBIMAGERECT", RECT{});

    srUseAuto = ini.getBool("SR", "USE_SR_AUTO", false);
    srColour = ini.getBool("SR", "USE_SR_COLOR", false) ? ini.getColor("SR", "SR_COLOR", 0xFFFFFF) : 0xFFFFFF;
    srShowTypes = ini.getValue("SR", "SHOW_ANT_TYPE", "");
    showAnyJudge = ini.getBool("ZVM", "SHOW_ANY_JUDGE", false);
    gspsPerStack = ini.getBool("GSPS", "SHOW_ANT_STACK", false);
    showGspsAnnotation = ini.getBool("STATE", "SHOW_GSPS_ANNOTATION", false);
    srPerStack = ini.getBool("SR", "SHOW_ANT_STACK", false);
    showSrAnnotation = ini.getBool("STATE", "SHOW_SR_ANNOTATION", false);
    pane.load(ini);
}
