// The images the viewer renders for others: [SENDIMAGE] (the image sent to
// a target), [CLIPIMAGE] (the image copied to the clipboard) and
// [DNDOUTPUTIMAGE] (the image dragged out of a pane). The limit of the
// number of images sent comes from the start-up ini.

#include "settings/config/MenuToMeasureSections.h"

namespace MenuToMeasure {

namespace {

const SettingWord kSubWindowPlaces[] = {{0, "none"},     {1, "together"},   {2, "lefttop"},
                                        {3, "righttop"}, {4, "leftbottom"}, {5, "rightbottom"}};
const SettingWord kClipSizeTypes[] = {{0, "none"}, {1, "original"}, {2, "set"}};

const char* const kSend = "SENDIMAGE";
const char* const kClip = "CLIPIMAGE";
const char* const kDnd = "DNDOUTPUTIMAGE";

template <class M, class D>
void outputRow(Section& t, const char* section, const char* key, M Conf::*member, D def)
{
    addInOrder(t, Section::value(section, key, member, def));
}

// Without its own key the keyboard isolation takes the older [OPTION] key.
void loadKeyboardIsolation(Conf& c, SettingsIo& io)
{
    if (io.text(Conf::kViewerIni, kSend, "ISOLATE_KEYBOARD_SENDIMAGE"))
        c.isolateKeyboardSendImage = io.readBool(Conf::kViewerIni, kSend, "ISOLATE_KEYBOARD_SENDIMAGE", true);
    else
        c.isolateKeyboardSendImage = io.readBool(Conf::kViewerIni, "OPTION", "ISORATE:KEYBOARD", false);
}

} // namespace

const Section& imageOutput()
{
    static const Section s = [] {
        Section t("send, clip and drag-out images");
        Section::Row size = Section::value(kSend, "SIZE", &Conf::sendImageSize, POINT{512, 512});
        // The sent image is square: its height is its width.
        size.set = [](Conf& c, SettingValue&& v) {
            const POINT p = std::get<POINT>(v);
            c.sendImageSize = POINT{p.x, p.x};
        };
        addInOrder(t, std::move(size));
        outputRow(t, kSend, "SIZE_PRS", &Conf::sendImageSizePrs, POINT{512, 512});
        outputRow(t, kSend, "QUALITY", &Conf::sendImageQuality, 80);
        outputRow(t, kSend, "OVERLAY", &Conf::sendImageOverlay, false);
        outputRow(t, kSend, "OVERLAY_FONTSIZE", &Conf::sendImageOverlayFontSize, -1);
        outputRow(t, kSend, "OVERLAY_SPECIFIC", &Conf::sendImageOverlaySpecific, false);
        outputRow(t, kSend, "ANNOTATION", &Conf::sendImageAnnotation, true);
        outputRow(t, kSend, "PERFUSION_ANALYSIS_ROITATION", &Conf::sendImagePerfusionRoi, true);
        outputRow(t, kSend, "REFLINE", &Conf::sendImageRefLine, true);
        outputRow(t, kSend, "REFLINEWIDTH", &Conf::sendImageRefLineWidth, 1);
        addInOrder(t, Section::word(kSend, "SUBWINDOW", &Conf::sendImageSubWindow, kSubWindowPlaces, 0, "none"));
        outputRow(t, kSend, "SUBIMAGERECT", &Conf::subImageRect, RECT{10, 10, 160, 160});
        outputRow(t, kSend, "ONFLAG", &Conf::sendImageOnFlag, false);
        outputRow(t, kSend, "WARN_PRESTUDY", &Conf::sendImageWarnPreStudy, false);
        outputRow(t, kSend, "WARN_SAMEIMAGE", &Conf::sendImageWarnSameImage, false);
        outputRow(t, kSend, "RESETTOOL", &Conf::sendImageResetTool, false);
        outputRow(t, kSend, "SENDIMAGE_SELECTAREA", &Conf::sendImageSelectArea, false);
        outputRow(t, kSend, "SENDIMAGE_CENTRALFIX", &Conf::sendImageCentralFix, false);
        outputRow(t, kSend, "DRAW_SENDIMAGE_AREA", &Conf::drawSendImageArea, false);
        addInOrder(t, Section::value(kSend, "SENDIMAGE_LIMIT", &Conf::sendImageLimit, 30)
                          .from(Conf::kStartupIni)
                          .notSaved());
        Section::Row count = Section::value(kSend, "NUMBER_OF_IMAGES", &Conf::sendImageCount, 30);
        count.set = [](Conf& c, SettingValue&& v) {
            const std::int32_t n = std::get<std::int32_t>(v);
            c.sendImageCount = n > c.sendImageLimit ? c.sendImageLimit : n;
        };
        addInOrder(t, std::move(count));
        outputRow(t, kSend, "START_FIRST_IMAGE", &Conf::sendImageStartFirst, true);
        t.add(Section::value(kSend, "ISOLATE_KEYBOARD_SENDIMAGE", &Conf::isolateKeyboardSendImage, true));
        t.loadHook("keyboard isolation", loadKeyboardIsolation);
        t.saveRow(kSend, "ISOLATE_KEYBOARD_SENDIMAGE");
        outputRow(t, kSend, "BG_WHITE", &Conf::sendImageBgWhite, false);

        addInOrder(t, Section::word(kClip, "SIZETYPE", &Conf::clipSizeType, kClipSizeTypes, 0, "none"));
        outputRow(t, kClip, "SIZE", &Conf::clipSize, POINT{512, 512});
        outputRow(t, kClip, "OVERLAY", &Conf::clipOverlay, false);
        outputRow(t, kClip, "OVERLAY_FONTSIZE", &Conf::clipOverlayFontSize, -1);
        outputRow(t, kClip, "OVERLAY_SPECIFIC", &Conf::clipOverlaySpecific, false);
        outputRow(t, kClip, "ANNOTATION", &Conf::clipAnnotation, true);
        outputRow(t, kClip, "PERFUSION_ANALYSIS_ROITATION", &Conf::clipPerfusionRoi, true);
        outputRow(t, kClip, "REFLINE", &Conf::clipRefLine, true);
        outputRow(t, kClip, "REFLINEWIDTH", &Conf::clipRefLineWidth, 1);

        outputRow(t, kDnd, "SIZE", &Conf::dndSize, POINT{512, 512});
        outputRow(t, kDnd, "QUALITY", &Conf::dndQuality, 80);
        outputRow(t, kDnd, "OVERLAY", &Conf::dndOverlay, false);
        outputRow(t, kDnd, "OVERLAY_FONTSIZE", &Conf::dndOverlayFontSize, -1);
        outputRow(t, kDnd, "OVERLAY_SPECIFIC", &Conf::dndOverlaySpecific, false);
        outputRow(t, kDnd, "ANNOTATION", &Conf::dndAnnotation, true);
        outputRow(t, kDnd, "SENDIMAGE_CENTRALFIX", &Conf::dndCentralFix, false);
        t.loadHook("saved profile files", [](Conf& c, SettingsIo&) { c.listIniFiles(); });
        return t;
    }();
    return s;
}

} // namespace MenuToMeasure
