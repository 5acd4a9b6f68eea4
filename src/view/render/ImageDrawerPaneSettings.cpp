#include "view/render/ImageDrawerPaneSettings.h"

#include "settings/IniFile.h"

void ImageDrawerPaneSettings::load(const IniFile& ini)
{
    showHistogram = ini.getBool("STATE", "SHOW_HISTGRAM", false);
    overlayAllPanel = ini.getBool("STATE", "OVERLAY_ALLPANEL", false);

    slidingCentreDisplay = ini.getBool("OPTION", "SLIDINGCENTERDISP", false);
    scrollBar = ini.getValue("OPTION", "SCROLLBAR", "left");
    removePrivateGroups = ini.getValue("OPTION", "REMOVE_PRIVATEGROUP", "");

    cursorCentreWidth = ini.getInt("MPR", "CURSOR_CENTER_WIDTH", 10, 0, 1000);
    mprLineColour = ini.getColor("MPR", "LINE_COLOR", 0x00FFFF);

    curveWidth = ini.getInt("CURVE", "WIDTH", 50, 0, 100);
    curveHeight = ini.getInt("CURVE", "HEIGHT", 20, 0, 100);

    const char* z = "ZURUROZUVOREV";
    drawFlagRect = ini.getBool(z, "DRAW_FLAGRECT", false);
    flagRectWidth = ini.getInt(z, "FLAGRECT_WIDTH", 2, 0, 100);
    flagRectColour = ini.getColor(z, "FLAGRECT_COLOR", 0x0000FF);
    drawMargin = ini.getInt(z, "DRAWMARGIN", 0, 0, 1000);

    otherStudyBracketColour = ini.getColor("OVERLAY", "OTHERSTUDY_BRACKET_COLOR", 0x00FFFF);

    conceptCodeFont = ini.getValue("KEYOBJECT", "CONCEPTCODE_FONT", "");
    personsNameFont = ini.getValue("KEYOBJECT", "PERSONSNAME_FONT", "");
    descriptionFont = ini.getValue("KEYOBJECT", "DESCRIPTION_FONT", "");

    const std::string size = ini.getValue("SENDIMAGE", "SIZE", "");
    if (size.find(',') != std::string::npos) {
        const POINT p = ini.getPoint("SENDIMAGE", "SIZE", POINT{512, 512});
        sendSize = SIZE{p.x, p.y};
    } else {
        const int side = ini.getInt("SENDIMAGE", "SIZE", 512, 0, 0);
        sendSize = SIZE{side, side};
    }
    sendCentralFix = ini.getBool("SENDIMAGE", "SENDIMAGE_CENTRALFIX", false);

    const char* t = "THUMBNAIL";
    thumbnailFont = ini.getValue(t, "FONT", "");
    thumbnailColour = ini.getColor(t, "COLOR", 0xD2D2D2);
    attachColour = ini.getColor(t, "COLOR:ATTACH", thumbnailColour);
    thumbnailDrawType = ini.getValue(t, "DRAWTYPE", "color");
    showNumber = ini.getBool(t, "OVERLAY:number", false);
    showCount = ini.getBool(t, "OVERLAY:count", false);
    showModality = ini.getBool(t, "OVERLAY:modality", false);
    showBodyPart = ini.getBool(t, "OVERLAY:bodypart", false);
    showProtocol = ini.getBool(t, "OVERLAY:protocol", false);
    showThickness = ini.getBool(t, "OVERLAY:thickness", false);
    showSeriesDescription = ini.getBool(t, "OVERLAY:seriesDescription", false);
    showReaded = ini.getBool(t, "OVERLAY:readed", false);
    showSeriesTime = ini.getBool(t, "OVERLAY:seriesTime", false);
    showMultiFrame = ini.getBool(t, "OVERLAY:multiFrame", false);
    showAnnotationMark = ini.getBool(t, "OVERLAY:annotationMark", false);
    movieIcon = ini.getBool(t, "MOVIEICON", false);
    seriesMovieIcon = ini.getBool(t, "SERIESMOVIEICON", false);
    thumbnailSmooth = ini.getBool("MONITOR", "THUMB_INTERPORATE", false);
    thinSliceComment = ini.getValue("HOSPITAL_RULE", "COMMENT:THINSLICE", "");
}
