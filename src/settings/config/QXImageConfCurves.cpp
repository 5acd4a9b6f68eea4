// [ORIENTATION_CUBE], [PASSAGE] and [ANALIZE]: the positioner-angle labels of
// the orientation cube, the look of the passage (time-course) curves and the
// nine thresholds with ten colours of the colour-banded analysis display.
// The save writes the MTV presets between the orientation cube and
// [PASSAGE].

#include "settings/config/QXImageConf.h"

#include "settings/IniFile.h"
#include "settings/config/MenuToMeasureSections.h"

#include <string>

namespace {

using CurveConf = QXImageConf;
using CurveSection = SettingsSection<QXImageConf>;
using MenuToMeasure::addInOrder;

const char* const kCube = "ORIENTATION_CUBE";
const char* const kPassage = "PASSAGE";
const char* const kAnalize = "ANALIZE";


// The leading decimal number of a text, as the C library reads one; 0 when
// the text does not begin with one. Only the C locale's decimal point is a
// decimal point.
double curveLeadingNumber(const std::string& text, bool& whole)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t end = i;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    const std::size_t digitsFrom = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
    }
    const bool hasDigits = end > digitsFrom && !(end == digitsFrom + 1 && text[digitsFrom] == '.');
    if (hasDigits && end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9')
                ++e;
            end = e;
        }
    }
    whole = hasDigits && end == text.size();
    if (!hasDigits)
        return 0.0;
    double value = 0.0;
    if (!SettingText::parseReal(std::string_view(text).substr(i, end - i), value))
        return 0.0;
    return value;
}

void loadThreshold(CurveConf& c, SettingsIo& io, std::size_t n)
{
    const std::string key = "BELOW:" + std::to_string(n);
    QXImageConf::AnalyzeThreshold& th = c.analyzeThresholds[n];
    const std::string text = io.readText(CurveConf::kViewerIni, kAnalize, key, std::string());
    if (text.empty()) {
        th = {};
        return;
    }
    bool whole = false;
    th.set = true;
    th.value = curveLeadingNumber(text, whole);
    if (!whole)
        io.noteMalformed(kAnalize, key, text, IniFile::formatDouble(th.value));
}

void saveThreshold(CurveConf& c, SettingsIo& io, std::size_t n)
{
    const std::string key = "BELOW:" + std::to_string(n);
    const QXImageConf::AnalyzeThreshold& th = c.analyzeThresholds[n];
    if (th.set)
        io.writeReal(CurveConf::kViewerIni, kAnalize, key, th.value);
    else
        io.writeText(CurveConf::kViewerIni, kAnalize, key, std::string());
}

CurveSection::Row analyzeColor(std::size_t n)
{
    return CurveSection::custom<COLORREF>(
        kAnalize, "COLOR:" + std::to_string(n), [n](const CurveConf& c) { return c.analyzeColors[n]; },
        [n](CurveConf& c, COLORREF v) { c.analyzeColors[n] = v; }, makeColorRef(255, 255, 255));
}

const CurveSection& curveSection()
{
    static const CurveSection s = [] {
        CurveSection t("orientation cube, passage curves and thresholds");
        addInOrder(t, CurveSection::value(kCube, "POSITIONERANGLES_FONTSIZE_L", &CurveConf::cubeFontSizeLarge, 18));
        addInOrder(t, CurveSection::value(kCube, "POSITIONERANGLES_FONTSIZE_S", &CurveConf::cubeFontSizeSmall, 10));
        addInOrder(t, CurveSection::value(kCube, "POSITIONERANGLES_COLOR", &CurveConf::cubeAngleColor,
                                        makeColorRef(210, 210, 210)));
        t.saveHook("MTV presets", [](CurveConf& c, SettingsIo& io) { c.saveMtvPresets(io); });
        addInOrder(t, CurveSection::value(kPassage, "SMOOTH", &CurveConf::passageSmooth, false));
        addInOrder(t, CurveSection::value(kPassage, "MINMAX", &CurveConf::passageMinMax, true));
        addInOrder(t, CurveSection::value(kPassage, "ROINO", &CurveConf::passageRoiNo, true));
        // A missing number keeps the value held.
        addInOrder(t,
                   CurveSection::value(kPassage, "HILITE_RATIO", &CurveConf::passageHiliteRatio, 0).defaultCurrent());
        addInOrder(t, CurveSection::value(kPassage, "HILITE_LUT_INDEX", &CurveConf::passageHiliteLutIndex, 0)
                        .defaultCurrent());
        addInOrder(t, CurveSection::value(kPassage, "SHADOW_LUT_INDEX", &CurveConf::passageShadowLutIndex, 0)
                        .defaultCurrent());
        for (std::size_t n = 0; n < 9; ++n) {
            t.loadHook("threshold", [n](CurveConf& c, SettingsIo& io) { loadThreshold(c, io, n); });
            t.saveHook("threshold", [n](CurveConf& c, SettingsIo& io) { saveThreshold(c, io, n); });
            addInOrder(t, analyzeColor(n));
        }
        addInOrder(t, analyzeColor(9));
        return t;
    }();
    return s;
}

} // namespace

void QXImageConf::loadCurveSettings(SettingsIo& io)
{
    curveSection().load(*this, io);
}

void QXImageConf::saveCurveSettings(SettingsIo& io)
{
    curveSection().save(*this, io);
}
