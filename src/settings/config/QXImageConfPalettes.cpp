// [PALETTE]: where each floating tool palette opens, whether just outside
// the edge of its window, and its drawing scale; then the look of the
// selection frame of a palette. [ANNOTATION] PALETTE and OUTRANGE are read
// first and serve only as defaults of the measurement and operation
// palettes; they are never written. The marking and annotation palettes
// default to the measurement palette's values just read, and the
// perfusion-analysis palette takes the annotation palette's values at each
// load (its keys are written, never read).

#include "settings/config/QXImageConfNames.h"
#include "settings/config/ScreeningToSpineSections.h"

#include <algorithm>
#include <array>

namespace ScreeningToSpine {

namespace {

const char* const kPaletteSection = "PALETTE";

struct PaletteKeys {
    Conf::ToolPalette palette;
    const char* name;
};

// In the order of reading.
const PaletteKeys kPaletteKeys[] = {
    {Conf::kToolPaletteArea, "AREA"},           {Conf::kToolPaletteShutter, "SHUTTER"},
    {Conf::kToolPaletteMeasure, "MEASURE"},     {Conf::kToolPaletteMarking, "MARKING"},
    {Conf::kToolPaletteAnnotation, "ANNOTATION"}, {Conf::kToolPaletteMpvr, "MPVR"},
    {Conf::kToolPaletteFat, "FAT"},             {Conf::kToolPaletteOperation, "OPRATION"},
    {Conf::kToolPalettePerfusion, "PERFUSIONANALYSIS"},
};

// The order of writing.
const char* const kPaletteSaveOrder[] = {"AREA", "SHUTTER", "ANNOTATION", "MARKING", "MEASURE",
                                         "MPVR", "FAT",     "OPRATION",   "PERFUSIONANALYSIS"};

std::string posKey(const char* name)
{
    return std::string("POS:") + name;
}
std::string outKey(const char* name)
{
    return std::string("POS:") + name + "_OUT";
}
std::string sizeKey(const char* name)
{
    return std::string("SIZE:") + name;
}

// The three rows of a palette with fixed defaults; the marking and
// annotation palettes default to the measurement palette's values.
void addPaletteRows(Section& t, const PaletteKeys& p)
{
    const int i = p.palette;
    auto pos = [i](auto& c) -> auto& { return c.palettePlaces[i].position; };
    auto out = [i](auto& c) -> auto& { return c.palettePlaces[i].out; };
    auto size = [i](auto& c) -> auto& { return c.palettePlaces[i].size; };
    const std::int32_t fixedPos = p.palette == Conf::kToolPaletteMpvr ? 8 : 5;
    Section::Row posRow =
        MenuToMeasure::wordAt(kPaletteSection, posKey(p.name), pos, ConfNames::positions(), fixedPos, nullptr);
    Section::Row outRow = MenuToMeasure::at<bool>(kPaletteSection, outKey(p.name), out, false);
    Section::Row sizeRow = MenuToMeasure::at<std::int32_t>(kPaletteSection, sizeKey(p.name), size, 0);
    if (p.palette == Conf::kToolPaletteMarking || p.palette == Conf::kToolPaletteAnnotation) {
        const int m = Conf::kToolPaletteMeasure;
        posRow.defaultOf = [m](const Conf& c) { return SettingValue(c.palettePlaces[m].position); };
        outRow.defaultOf = [m](const Conf& c) { return SettingValue(c.palettePlaces[m].out); };
        sizeRow.defaultOf = [m](const Conf& c) { return SettingValue(c.palettePlaces[m].size); };
    }
    if (p.palette == Conf::kToolPalettePerfusion) {
        posRow.writeOnly();
        outRow.writeOnly();
        sizeRow.writeOnly();
    }
    t.add(std::move(posRow)).add(std::move(outRow)).add(std::move(sizeRow));
}

bool takesAnnotationDefault(const std::string& key)
{
    return key == "POS:MEASURE" || key == "POS:MEASURE_OUT" || key == "POS:OPRATION" ||
           key == "POS:OPRATION_OUT";
}

const Section& paletteTable();

void loadPalettes(Conf& c, SettingsIo& io)
{
    const std::int32_t antPos =
        io.readWord(Conf::kViewerIni, "ANNOTATION", "PALETTE", ConfNames::positions(), 5, nullptr);
    const bool antOut = io.readBool(Conf::kViewerIni, "ANNOTATION", "OUTRANGE", false);
    for (const Section::Row& r : paletteTable().rows()) {
        if (!r.loaded)
            continue;
        if (!takesAnnotationDefault(r.key)) {
            Section::readRow(r, c, io);
            continue;
        }
        Section::Row row = r;
        if (row.kind == SettingKind::boolean)
            row.defaultOf = [antOut](const Conf&) { return SettingValue(antOut); };
        else
            row.defaultOf = [antPos](const Conf&) { return SettingValue(antPos); };
        Section::readRow(row, c, io);
    }
    c.palettePlaces[Conf::kToolPalettePerfusion] = c.palettePlaces[Conf::kToolPaletteAnnotation];
}

const Section& paletteTable()
{
    static const Section s = [] {
        Section t("tool palette positions");
        for (const PaletteKeys& p : kPaletteKeys)
            addPaletteRows(t, p);
        t.add(Section::value(kPaletteSection, "SELFRAME", &Conf::selFrame, false))
            .add(Section::value(kPaletteSection, "SELFRAME:COLOR", &Conf::selFrameColor, makeColorRef(255, 0, 0)))
            .add(Section::value(kPaletteSection, "SELFRAME:THICK", &Conf::selFrameThick, 1));
        t.loadHook("palette defaults and positions", loadPalettes);
        for (const char* name : kPaletteSaveOrder)
            t.saveRow(kPaletteSection, posKey(name)).saveRow(kPaletteSection, outKey(name))
                .saveRow(kPaletteSection, sizeKey(name));
        t.saveRow(kPaletteSection, "SELFRAME")
            .saveRow(kPaletteSection, "SELFRAME:COLOR")
            .saveRow(kPaletteSection, "SELFRAME:THICK");
        return t;
    }();
    return s;
}

} // namespace

const Section& toolPalettes()
{
    return paletteTable();
}

} // namespace ScreeningToSpine
