#pragma once

// One printer of the film-print dialogs: a DICOM print peer (AE title, host,
// port and the Basic Print Management choices it offers) or a local printer,
// with the layouts, margins and film dimensions the dialog works with. The
// definitions come from the numbered sections of QXPrint.ini.

#include "util/WinTypes.h"

#include <array>
#include <string>

class IniFile;

// One row of the film-size table: a label, a DICOM Film Size ID and the film
// dimensions in tenths of a millimetre. A row whose label and ID are null
// ends the table.
struct FilmSizeEntry {
    const char* label = nullptr;
    const char* id = nullptr;
    int width = 0;
    int height = 0;
};

class DicomPrintDef {
public:
    // The rows of the film-size table, the end row included.
    static constexpr std::size_t kFilmSizeRows = 13;
    using FilmSizeTable = std::array<FilmSizeEntry, kFilmSizeRows>;

    enum PrinterType { kDicomPrinter = 0, kLocalPrinter = 1 };
    enum Priority { kPriorityHigh = 0, kPriorityMedium = 1, kPriorityLow = 2 };
    enum Orientation { kPortrait = 0, kLandscape = 1 };
    enum Layout {
        kLayoutStandard = 0,
        kLayoutActualSize = 1,
        kLayoutRow = 2,
        kLayoutColumn = 3,
        kLayoutCustom1 = 4, // CUSTOM1 to CUSTOM4 are 4 to 7
    };

    // Every member at its initial value, the film sizes a copy of the table.
    DicomPrintDef();
    virtual ~DicomPrintDef();
    DicomPrintDef(const DicomPrintDef&) = default;
    DicomPrintDef& operator=(const DicomPrintDef&) = default;

    // Reads one section; a missing section or key gives the read defaults.
    void read(IniFile& file, const std::string& section);

    // Fills the process-wide film-size table. The three labels that come from
    // the message table are fetched once and then kept, in the language that
    // was active then (a call before any table was chosen does not count).
    // The first call also registers the table with the message-table switch,
    // which then calls it on every switch.
    static void initFilmSizeTable();
    // The process-wide table (filled on first use when nobody filled it yet).
    static const FilmSizeTable& filmSizeTable();

    std::string label;
    int printerType = kDicomPrinter;
    bool useColor = false;
    int color = 0;
    double dpm = 4.0;
    double pixelSpaceCorrect = 1.0;
    std::string aeTitle;
    std::string ipAddress = "127.0.0.1";
    int port = 5000;
    bool use12Bit = false;
    int priority = kPriorityMedium;
    std::string mediumType = "PAPER,[CLEAR FILM],BLUE FILM";
    std::string filmDestination = "MAGAZINE,[PROCESSOR],BIN_1,BIN_2,BIN_3,BIN_4";
    std::string filmSessionLabel;
    std::string memory;
    std::string annotationId;
    std::string magnification;
    std::string smoothing;
    std::string borderDensity;
    std::string emptyImageDensity;
    std::string minDensity;
    std::string maxDensity;
    std::string trim;
    std::string config = "KC_LUT=1,KC_LUT=2,KC_LUT=3,KC_LUT=4,KC_LUT=5,KC_LUT=6,KC_LUT=7,KC_CUSTOM";
    std::string illumination;
    std::string ambLight;
    std::string crop;
    std::string resolution;
    std::string owner;
    std::string filmSize = "8INX10IN,[10INX12IN],11INX14IN,14INX14IN,14INX17IN";
    int filmOrientation = kPortrait;
    RECT margin{};
    RECT marginH{};
    std::string form;
    std::string printer;
    std::string parameter;
    POINT imageSize{600, 800};
    bool useReal = false;
    POINT realSize{};
    bool useComment = false;
    bool useRow = false;
    bool useCol = false;
    int layout = kLayoutStandard;
    std::string standard = "2,3";
    std::string row = "1,3";
    std::string col = "1,3";
    std::array<std::string, 4> custom;
    // This printer's copy of the film-size table; the texts point into the
    // process-wide table.
    FilmSizeTable filmSizes{};

private:
    void readLocal(IniFile& file, const std::string& section);
    void readDicom(IniFile& file, const std::string& section);
    void readLayouts(IniFile& file, const std::string& section);
};
