// The first stretch of the viewer settings: the default division of a stack
// and [ZURUROZUVOREV], the colours and line widths of pane frames, reference
// lines and the flag rectangle. The loader and the save begin here.

#include "settings/config/QXImageConf.h"

#include "settings/config/SettingsSection.h"

namespace {

using FrameConf = QXImageConf;
using FrameSection = SettingsSection<QXImageConf>;

// Each of red, green and blue halved (255 gives 127).
COLORREF halvedColor(COLORREF c)
{
    return makeColorRef(colorRed(c) / 2, colorGreen(c) / 2, colorBlue(c) / 2);
}

const char* const kFrames = "ZURUROZUVOREV";

FrameSection::Row frameColor(const char* key, COLORREF FrameConf::*member, COLORREF def)
{
    return FrameSection::value(kFrames, key, member, def);
}

FrameSection::Row frameWidth(const char* key, std::int32_t FrameConf::*member, std::int32_t def)
{
    return FrameSection::value(kFrames, key, member, def);
}

// The row's default is a colour read just before, halved.
FrameSection::Row halvedFrom(FrameSection::Row row, COLORREF FrameConf::*source)
{
    row.defaultOf = [source](const FrameConf& c) { return SettingValue(halvedColor(c.*source)); };
    return row;
}

const FrameSection& frameSettings()
{
    static const FrameSection s = [] {
        const COLORREF grey = makeColorRef(200, 200, 200);
        FrameSection t("frames and reference lines");
        t.add(FrameSection::value("OPTION", "DEFAULTDIVIDE", &FrameConf::defaultDivide, POINT{2, 2}).notSaved())
            .add(frameColor("BGCOLOR", &FrameConf::bgColor, makeColorRef(0, 0, 0)))
            .add(frameColor("INVCOLOR", &FrameConf::invColor, makeColorRef(0, 0, 0)))
            .add(frameColor("CHARTISTCOLOR", &FrameConf::chartistColor, makeColorRef(180, 180, 180)))
            .add(frameWidth("CHARTISTWIDTH", &FrameConf::chartistWidth, 1))
            .add(frameColor("FOCUS_FRAMECOLOR", &FrameConf::focusFrameColor, grey))
            .add(frameWidth("FOCUS_FRAMEWIDTH", &FrameConf::focusFrameWidth, 4))
            .add(frameColor("FOCUS_REFLINECOLOR", &FrameConf::focusRefLineColor, grey))
            .add(frameWidth("FOCUS_REFLINEWIDTH", &FrameConf::focusRefLineWidth, 1))
            .add(halvedFrom(frameColor("LIMIT_REFLINECOLOR", &FrameConf::limitRefLineColor, 0),
                            &FrameConf::focusRefLineColor))
            .add(frameWidth("LIMIT_REFLINEWIDTH", &FrameConf::limitRefLineWidth, 1)
                     .defaultFrom(&FrameConf::focusRefLineWidth))
            .add(frameColor("SELECT_FRAMECOLOR", &FrameConf::selectFrameColor, grey))
            .add(frameWidth("SELECT_FRAMEWIDTH", &FrameConf::selectFrameWidth, 2))
            .add(frameColor("SELECT_REFLINECOLOR", &FrameConf::selectRefLineColor, grey))
            .add(frameWidth("SELECT_REFLINEWIDTH", &FrameConf::selectRefLineWidth, 1))
            .add(halvedFrom(frameColor("SELIMIT_REFLINECOLOR", &FrameConf::selimitRefLineColor, 0),
                            &FrameConf::selectRefLineColor))
            .add(frameWidth("SELIMIT_REFLINEWIDTH", &FrameConf::selimitRefLineWidth, 1)
                     .defaultFrom(&FrameConf::selectRefLineWidth))
            .add(frameColor("FUSION_FRAMECOLOR", &FrameConf::fusionFrameColor, grey))
            .add(frameColor("FUSION_REFLINECOLOR", &FrameConf::fusionRefLineColor, grey))
            .add(frameWidth("FUSION_REFLINEWIDTH", &FrameConf::fusionRefLineWidth, 1))
            .add(FrameSection::value(kFrames, "DRAW_FLAGRECT", &FrameConf::drawFlagRect, false))
            .add(frameColor("FLAGRECT_COLOR", &FrameConf::flagRectColor, makeColorRef(255, 255, 0)))
            .add(frameWidth("FLAGRECT_WIDTH", &FrameConf::flagRectWidth, 1))
            .add(frameWidth("DRAWMARGIN", &FrameConf::drawMargin, 2).defaultFrom(&FrameConf::selectFrameWidth));

        t.loadRow("OPTION", "DEFAULTDIVIDE")
            .loadHook("default division",
                      [](FrameConf& c, SettingsIo&) {
                          c.defaultDivide.x = c.defaultDivide.x < 1 ? 1 : c.defaultDivide.x;
                          c.defaultDivide.y = c.defaultDivide.y < 1 ? 1 : c.defaultDivide.y;
                      })
            .loadHook("history list placement", [](FrameConf& c, SettingsIo& io) { c.loadHistoryPlacement(io); });
        for (const char* key : {"BGCOLOR", "INVCOLOR"}) {
            t.loadRow(kFrames, key);
            if (key[0] == 'B')
                t.loadHook("background brush", [](FrameConf& c, SettingsIo&) { c.bgBrush.rebuild(c.bgColor); });
            else
                t.loadHook("inverted brush", [](FrameConf& c, SettingsIo&) { c.invBrush.rebuild(c.invColor); });
        }
        for (const char* key : {"CHARTISTCOLOR", "CHARTISTWIDTH", "FOCUS_FRAMECOLOR", "FOCUS_FRAMEWIDTH",
                                "FOCUS_REFLINECOLOR", "FOCUS_REFLINEWIDTH", "LIMIT_REFLINECOLOR",
                                "LIMIT_REFLINEWIDTH", "SELECT_FRAMECOLOR", "SELECT_FRAMEWIDTH",
                                "SELECT_REFLINECOLOR", "SELECT_REFLINEWIDTH", "SELIMIT_REFLINECOLOR",
                                "SELIMIT_REFLINEWIDTH", "FUSION_FRAMECOLOR", "FUSION_REFLINECOLOR",
                                "FUSION_REFLINEWIDTH", "DRAW_FLAGRECT", "FLAGRECT_COLOR", "FLAGRECT_WIDTH",
                                "DRAWMARGIN"})
            t.loadRow(kFrames, key);
        // The save writes DRAWMARGIN fifth.
        for (const char* key : {"BGCOLOR", "INVCOLOR", "CHARTISTCOLOR", "CHARTISTWIDTH", "DRAWMARGIN",
                                "FOCUS_FRAMECOLOR", "FOCUS_FRAMEWIDTH", "FOCUS_REFLINECOLOR", "FOCUS_REFLINEWIDTH",
                                "LIMIT_REFLINECOLOR", "LIMIT_REFLINEWIDTH", "SELECT_FRAMECOLOR",
                                "SELECT_FRAMEWIDTH", "SELECT_REFLINECOLOR", "SELECT_REFLINEWIDTH",
                                "SELIMIT_REFLINECOLOR", "SELIMIT_REFLINEWIDTH", "FUSION_FRAMECOLOR",
                                "FUSION_REFLINECOLOR", "FUSION_REFLINEWIDTH", "DRAW_FLAGRECT", "FLAGRECT_COLOR",
                                "FLAGRECT_WIDTH"})
            t.saveRow(kFrames, key);
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::SolidBrush::rebuild(COLORREF c)
{
    color = c;
    made = true;
}

void QXImageConf::loadFrameSettings(SettingsIo& io)
{
    frameSettings().load(*this, io);
}

void QXImageConf::saveFrameSettings(SettingsIo& io)
{
    frameSettings().save(*this, io);
}
