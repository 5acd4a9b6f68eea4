#include "settings/profile/DicomPrintDef.h"

#include "settings/IniFile.h"
#include "util/Language.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <deque>

namespace {

struct FilmSizeState {
    DicomPrintDef::FilmSizeTable table{};
    // The message labels. Copies of the table point at them, so a text once
    // handed out is never changed or freed. Before a message table is chosen
    // they are empty and fetched again by the next fill.
    std::deque<std::string> texts;
    const char* label8x10 = "";
    const char* label10x12 = "";
    const char* label14x17 = "";
    bool labelsKept = false;
    bool filled = false;
};

const char* keep(std::deque<std::string>& texts, std::string text)
{
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

FilmSizeState& filmSizeState()
{
    static FilmSizeState state;
    return state;
}

} // namespace

void DicomPrintDef::initFilmSizeTable()
{
    FilmSizeState& s = filmSizeState();
    if (!s.filled) {
        s.filled = true;
        util::addMessageRefresher([] { initFilmSizeTable(); });
    }
    if (!s.labelsKept) {
        s.label8x10 = keep(s.texts, util::getMessage(msg::M8X10Inch_210));
        s.label10x12 = keep(s.texts, util::getMessage(msg::M10X12Inch_211));
        s.label14x17 = keep(s.texts, util::getMessage(msg::M14X17Inch_212));
        s.labelsKept = *s.label8x10 != '\0';
    }
    s.table = FilmSizeTable{{
        {s.label8x10, "8INX10IN", 2032, 2540},
        {"8.5 x 11 inch", "8.5INX11IN", 2159, 2794},
        {s.label10x12, "10INX12IN", 2540, 3048},
        {"10 x 14 inch", "10INX14IN", 2540, 3556},
        {"11 x 14 inch", "11INX14IN", 2794, 3556},
        {"11 x 17 inch", "11INX17IN", 2794, 4318},
        {"14 x 14 inch", "14INX14IN", 3556, 3556},
        {s.label14x17, "14INX17IN", 3556, 4318},
        {"24 x 24 cm", "24CMX24CM", 2400, 2400},
        {"24 x 30 cm", "24CMX30CM", 2400, 3000},
        {"A4", "A4", 2100, 2970},
        {"A3", "A3", 2970, 4200},
        {nullptr, nullptr, 0, 0},
    }};
}

const DicomPrintDef::FilmSizeTable& DicomPrintDef::filmSizeTable()
{
    if (!filmSizeState().filled)
        initFilmSizeTable();
    return filmSizeState().table;
}

DicomPrintDef::DicomPrintDef() : filmSizes(filmSizeTable()) {}

DicomPrintDef::~DicomPrintDef() = default;

void DicomPrintDef::read(IniFile& file, const std::string& section)
{
    label = file.getString(section, "LABEL", "");
    useColor = file.getBool(section, "USE_COLOR", false);
    color = file.getBool(section, "COLOR", false) ? 1 : 0;
    filmSizes = filmSizeTable();
    if (file.getString(section, "TYPE", "") == "local")
        readLocal(file, section);
    else
        readDicom(file, section);
    readLayouts(file, section);
}

void DicomPrintDef::readLocal(IniFile& file, const std::string& section)
{
    printerType = kLocalPrinter;
    dpm = 1.0;
    pixelSpaceCorrect = 1.0;
    use12Bit = false;
    form = file.getString(section, "FORM", "");
    printer = file.getString(section, "PRINTER", "");
    parameter = file.getString(section, "PARAMETER", "");
    imageSize = file.getPoint(section, "IMAGESIZE", POINT{600, 800});
    useReal = file.getBool(section, "USE_REAL", false);
    realSize = file.getPoint(section, "REALSIZE", POINT{0, 0});
    useComment = file.getBool(section, "USE_COMMENT", false);
}

void DicomPrintDef::readDicom(IniFile& file, const std::string& section)
{
    const auto text = [&](const char* key) { return file.getString(section, key, ""); };
    printerType = kDicomPrinter;
    dpm = file.getDouble(section, "DPM", 4.0, 0, 0);
    pixelSpaceCorrect = file.getDouble(section, "PIXELSPACE_CORRECT", 1.0, 0, 0);
    use12Bit = file.getBool(section, "USE_12BIT", false);
    aeTitle = text("AETITLE");
    ipAddress = text("IPADDRESS");
    port = file.getInt(section, "PORTNO", 0, 0, 0);
    const std::string prio = text("PRIORITY");
    priority = prio == "HIGH" ? kPriorityHigh : prio == "LOW" ? kPriorityLow : kPriorityMedium;
    mediumType = text("MEDIUM_TYPE");
    filmDestination = text("FILM_DESTINATION");
    filmSessionLabel = text("FILM_SESSION_LABEL");
    memory = text("MEMORY");
    annotationId = text("ANNOTATION_ID");
    magnification = text("MAGNIFICATION");
    smoothing = text("SMOOTHING");
    borderDensity = text("BORDER_DENSITY");
    emptyImageDensity = text("EMPTY_IMAGE_DENSITY");
    minDensity = text("MIN_DENSITY");
    maxDensity = text("MAX_DENSITY");
    trim = text("TRIM");
    config = text("CONFIG");
    illumination = text("ILLUMINATION");
    ambLight = text("AMBLIGHT");
    crop = text("CROP");
    resolution = text("RESOLUTION");
    owner = text("OWNER");
    filmSize = text("FILM_SIZE");
    filmOrientation = text("FILM_ORIENTATION") == "LANDSCAPE" ? kLandscape : kPortrait;
    margin = file.getRect(section, "MARGIN", RECT{});
    marginH = file.getRect(section, "MARGIN_H", RECT{});
    for (FilmSizeEntry& row : filmSizes) {
        if (row.label == nullptr && row.id == nullptr)
            break;
        const POINT size = file.getPoint(section, row.id, POINT{row.width, row.height});
        row.width = size.x;
        row.height = size.y;
    }
}

void DicomPrintDef::readLayouts(IniFile& file, const std::string& section)
{
    useRow = file.getBool(section, "USE_ROW", false);
    useCol = file.getBool(section, "USE_COL", false);
    const std::string word = file.getString(section, "LAYOT", "");
    static constexpr const char* kCustomWords[] = {"CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4"};
    layout = kLayoutStandard;
    if (useRow && word == "ROW")
        layout = kLayoutRow;
    else if (useCol && word == "COL")
        layout = kLayoutColumn;
    else if (word == "ORIGIN")
        layout = kLayoutActualSize;
    else
        for (int i = 0; i < 4; ++i)
            if (word == kCustomWords[i])
                layout = kLayoutCustom1 + i;
    standard = file.getString(section, "STANDARD", "2,3");
    row = file.getString(section, "ROW", "1,3");
    col = file.getString(section, "COL", "1,3");
    for (int i = 0; i < 4; ++i)
        custom[static_cast<std::size_t>(i)] = file.getString(section, kCustomWords[i], "");
}
