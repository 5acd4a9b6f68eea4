#include "dicom/CTagDic.h"

#include "dicom/Tags.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

std::uint16_t foldGroup(std::uint16_t group)
{
    if ((group & 0xFF00) == 0x5000 || (group & 0xFF00) == 0x6000)
        return group & 0xFF00;
    return group;
}

std::uint16_t twoChars(char first, char second)
{
    return static_cast<std::uint16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
}

CTagDicItem makeItem(const char* vr, const char* name, const char* keyword)
{
    CTagDicItem item;
    item.vr = twoChars(vr[0], vr[1]);
    item.vm = twoChars('1', ' ');
    item.vmText = "1";
    item.name = name;
    item.keyword = keyword;
    return item;
}

const CTagDicItem kPrivateCreator = makeItem("LO", "Private Creator", "PrivateCreator");
const CTagDicItem kGroupLength = makeItem("UL", "Group Length", "GroupLength");

struct SyntaxRow {
    const char* uid;
    bool supported;
    int byteOrder;
    int compression;
    const char* name;
};

const SyntaxRow kSyntaxes[] = {
    {"1.2.840.10008.1.2", true, 0, 0, "Implicit RAW"},
    {"1.2.840.10008.1.2.1", true, 1, 0, "Explicit RAW"},
    {"1.2.840.10008.1.2.1.99", false, 1, 0, "Deflated Explicit VR Little Endian"},
    {"1.2.840.10008.1.2.2", true, 2, 0, "Explicit(big endian) RAW"},
    {"1.2.840.10008.1.2.4.50", true, 1, 1, "JPEG 1 baseline"},
    {"1.2.840.10008.1.2.4.51", true, 1, 2, "JPEG 2 (8-bit), 4 (12-bit) extended"},
    {"1.2.840.10008.1.2.4.52", false, 1, 2, "JPEG 3 (8-bit), 5 (12-bit) extended"},
    {"1.2.840.10008.1.2.4.53", false, 1, 2, "JPEG 6 (8-bit), 8 (12-bit) spectral selection, non-hierarchical"},
    {"1.2.840.10008.1.2.4.54", false, 1, 2, "JPEG 7 (8-bit), 9 (12-bit) spectral selection, non-hierarchical"},
    {"1.2.840.10008.1.2.4.55", false, 1, 2, "JPEG 10 (8-bit), 12 (12-bit) full progression, non-hierarchical"},
    {"1.2.840.10008.1.2.4.56", false, 1, 2, "JPEG 11 (8-bit), 13 (12-bit) full progression, non-hierarchical"},
    {"1.2.840.10008.1.2.4.57", false, 1, 3, "JPEG 14 lossless, non-hierarchical"},
    {"1.2.840.10008.1.2.4.58", false, 1, 3, "JPEG 15 lossless, non-hierarchical"},
    {"1.2.840.10008.1.2.4.59", false, 1, 4, "JPEG 16 (8-bit), 18 (12-bit) extended, hierarchical"},
    {"1.2.840.10008.1.2.4.60", false, 1, 4, "JPEG 17 (8-bit), 19 (12-bit) extended, hierarchical"},
    {"1.2.840.10008.1.2.4.61", false, 1, 4, "JPEG 20 (8-bit), 22 (12-bit) spectral selection, hierarchical"},
    {"1.2.840.10008.1.2.4.62", false, 1, 4, "JPEG 21 (8-bit), 23 (12-bit) spectral selection, hierarchical"},
    {"1.2.840.10008.1.2.4.63", false, 1, 4, "JPEG 24 (8-bit), 26 (12-bit) full progression, hierarchical"},
    {"1.2.840.10008.1.2.4.64", false, 1, 4, "JPEG 25 (8-bit), 27 (12-bit) full progression, hierarchical"},
    {"1.2.840.10008.1.2.4.65", false, 1, 3, "JPEG 28 lossless, hierarchical"},
    {"1.2.840.10008.1.2.4.66", false, 1, 3, "JPEG 29 lossless, hierarchical"},
    {"1.2.840.10008.1.2.4.70", true, 1, 3,
     "JPEG 14 (Selection Value 1) lossless, hierarchical, first-order prediction"},
    {"1.2.840.10008.1.2.4.80", true, 1, 5, "JPEG-LS Lossless Image Compression"},
    {"1.2.840.10008.1.2.4.81", true, 1, 5, "JPEG-LS Lossy (Near-Lossless) Image Compression"},
    {"1.2.840.10008.1.2.4.90", true, 1, 6, "JPEG 2000 Image Compression (Lossless Only)"},
    {"1.2.840.10008.1.2.4.91", true, 1, 6, "JPEG 2000 Image Compression"},
    {"1.2.840.10008.1.2.4.100", false, 1, 7, "MPEG2 Main Profile @ Main Level"},
    {"1.2.840.10008.1.2.5", true, 1, 8, "RLE Lossless"},
};

struct ClassRow {
    const char* uid;  // after "1.2.840.10008.5.1.4.1.1."
    int category;
    const char* name;
};

const ClassRow kClasses[] = {
    {"1", 0, "Computed Radiography Image Storage"},
    {"1.1", 0, "Digital X-Ray Image Storage - For Presentation"},
    {"1.1.1", 0, "Digital X-Ray Image Storage - For Processing"},
    {"1.2", 0, "Digital Mammography Image Storage - For Presentation"},
    {"1.2.1", 0, "Digital Mammography Image Storage - For Processing"},
    {"1.3", 0, "Digital Intra-oral X-Ray Image Storage - For Presentation"},
    {"1.3.1", 0, "Digital Intra-oral X-Ray Image Storage - For Processing"},
    {"2", 0, "CT Image Storage"},
    {"2.1", 0, "Enhanced CT Image Storage"},
    {"4", 0, "MR Image Storage"},
    {"4.1", 0, "Enhanced MR Image Storage"},
    {"4.3", 0, "Enhanced MR Color Image Storage"},
    {"6.1", 0, "Ultrasound Image Storage"},
    {"3.1", 0, "Ultrasound Multi-frame Image Storage"},
    {"6.2", 0, "Enhanced US Volume Storage"},
    {"7", 0, "Secondary Capture Image Storage"},
    {"7.1", 0, "Multi-frame Single Bit Secondary Capture Image Storage"},
    {"7.2", 0, "Multi-frame Grayscale Byte Secondary Capture Image Storage"},
    {"7.3", 0, "Multi-frame Grayscale Word Secondary Capture Image Storage"},
    {"7.4", 0, "Multi-frame True Color Secondary Capture Image Storage"},
    {"12.1", 0, "X-Ray Angiographic Image Storage"},
    {"12.1.1", 0, "Enhanced XA Image Storage"},
    {"12.2", 0, "X-Ray Radiofluoroscopic Image Storage"},
    {"12.2.1", 0, "Enhanced XRF Image Storage"},
    {"13.1.1", 0, "X-Ray 3D Angiographic Image Storage"},
    {"13.1.2", 0, "X-Ray 3D Craniofacial Image Storage"},
    {"13.1.3", 0, "Breast Tomosynthesis Image Storage"},
    {"20", 0, "Nuclear Medicine Image Storage"},
    {"77.1.1", 0, "VL Endoscopic Image Storage"},
    {"77.1.1.1", 0, "Endoscopic Image Storage"},
    {"77.1.2", 0, "VL Microscopic Image Storage"},
    {"77.1.2.1", 0, "Video Microscopic Image Storage"},
    {"77.1.3", 0, "VL Slide-Coordinates Microscopic Image Storage"},
    {"77.1.4", 0, "Microscopic Image VL Photographic Image Storage"},
    {"77.1.4.1", 0, "Video Photographic Image Storage"},
    {"77.1.5.1", 0, "Ophthalmic Photography 8 Bit Image Storage"},
    {"77.1.5.2", 0, "Ophthalmic Photography 16 Bit Image Storage"},
    {"77.1.5.4", 0, "Ophthalmic Tomography Image Storage"},
    {"128", 0, "Positron Emission Tomography Image Storage"},
    {"130", 0, "Enhanced PET Image Storage"},
    {"4.2", 1, "MR Spectroscopy Storage"},
    {"9.1.1", 1, "12-lead ECG Waveform Storage"},
    {"9.1.2", 1, "General ECG Waveform Storage"},
    {"9.1.3", 1, "Ambulatory ECG Waveform Storage"},
    {"9.2.1", 1, "Hemodynamic Waveform Storage"},
    {"9.3.1", 1, "Cardiac Electrophysiology Waveform Storage"},
    {"9.4.1", 1, "Basic Voice Audio Waveform Storage"},
    {"9.4.2", 1, "General Audio Waveform Storage"},
    {"9.5.1", 1, "Arterial Pulse Waveform Storage"},
    {"9.6.1", 1, "Respiratory Waveform Storage"},
    {"11.1", 2, "Grayscale Softcopy Presentation State Storage"},
    {"11.2", 2, "Color Softcopy Presentation State Storage"},
    {"11.3", 2, "Pseudo-Color Softcopy Presentation State Storage"},
    {"11.4", 2, "Blending Softcopy Presentation State Storage"},
    {"11.5", 2, "XA/XRF Grayscale Softcopy Presentation State Storage"},
    {"131", 2, "Basic Structured Display Storage"},
    {"78.1", 3, "Lensometry Measurements Storage"},
    {"78.2", 3, "Autorefraction Measurements Storage"},
    {"78.3", 3, "Keratometry Measurements Storage"},
    {"78.4", 3, "Subjective Refraction Measurements Storage"},
    {"78.5", 3, "Visual Acuity Measurements Storage"},
    {"88.11", 4, "Basic Text SR"},
    {"88.22", 4, "Enhanced SR"},
    {"88.33", 4, "Comprehensive SR"},
    {"88.50", 4, "Mammography CAD SR"},
    {"88.65", 4, "Chest CAD SR"},
    {"88.67", 4, "X-Ray Radiation Dose SR"},
    {"88.69", 4, "Colon CAD SR"},
    {"88.68", 4, "Radiopharmaceutical Radiation Dose SR Storage"},
    {"88.59", 5, "Key Object Selection"},
    {"88.40", 6, "Procedure Log"},
    {"104.1", 7, "Encapsulated PDF Storage"},
    {"481.1", 0, "RT Image Storage"},
    {"481.2", 0, "RT Dose Storage"},
    {"481.3", 8, "RT Structure Set Storage"},
    {"481.4", 8, "RT Beams Treatment Record Storage"},
    {"481.5", 8, "RT Plan Storage"},
    {"481.6", 8, "RT Brachy Treatment Record Storage"},
    {"481.7", 8, "RT Treatment Summary Record Storage"},
    {"481.8", 8, "RT Ion Plan Storage"},
    {"481.9", 8, "RT Ion Beams Treatment Record Storage"},
    {"66", 11, "Raw Data Storage"},
};

constexpr const char* kStoragePrefix = "1.2.840.10008.5.1.4.1.1.";

} // namespace

std::string CTagDicItem::vrText() const
{
    return {static_cast<char>(vr >> 8), static_cast<char>(vr & 0xFF)};
}

CTagDic::CTagDic()
{
    // Both tables exist before the dictionary is shared, so lookups never
    // fill anything.
    buildSyntaxTable();
    buildSOPClassTable();
}

CTagDic::~CTagDic() = default;

std::uint16_t CTagDic::parseHex(std::string_view field)
{
    unsigned value = 0;
    for (char c : field) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = (value << 4) | static_cast<unsigned>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

void CTagDic::addLine(std::string_view head, std::string_view text)
{
    const std::uint16_t group = foldGroup(parseHex(head.substr(0, 4)));
    std::unique_ptr<CTagDicGroup>& g = groups[group];
    if (!g)
        g = std::make_unique<CTagDicGroup>();
    if (head.substr(5, 4) == "----") {
        g->name = std::string(text);
        return;
    }
    const std::uint16_t element = parseHex(head.substr(5, 4));
    if (g->elements.count(element))
        return;
    auto item = std::make_unique<CTagDicItem>();
    item->vr = twoChars(head[10], head[11]);
    item->vm = twoChars(head[13], head[14]);
    std::vector<std::string> fields = util::splitString(text, "\t");
    if (fields.empty())
        fields.emplace_back();
    item->name = fields[0];
    if (fields.size() > 1)
        item->format = fields[1];
    if (fields.size() > 2 && !util::parseDouble(util::trim(fields[2]), item->scale))
        item->scale = 0.0;
    if (fields.size() > 3)
        item->keyword = fields[3];
    if (fields.size() > 4)
        item->vmText = fields[4];
    else
        item->vmText = util::trim(std::string_view(head).substr(13, 2));
    item->retired = fields.size() > 5 && fields[5] == "R";
    g->elements.emplace(element, std::move(item));
}

void CTagDic::loadText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lf = text.find('\n', pos);
        const bool last = lf == std::string_view::npos;
        std::string_view line = text.substr(pos, last ? std::string_view::npos : lf - pos);
        pos = last ? text.size() : lf + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line too short for the head, or without a text part, is outside
        // the format and skipped (blank lines among them).
        if (line.size() <= 16 || line.size() - 16 > kMaxTextPart)
            continue;
        addLine(line.substr(0, 16), line.substr(16));
    }
}

bool CTagDic::loadFile(const std::filesystem::path& path, Logger* logger)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::string bytes;
    if (!ec && size <= kMaxFileSize) {
        std::ifstream in(path, std::ios::binary);
        if (in)
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.bad() && bytes.size() == size) {
            loadText(bytes);
            return true;
        }
    }
    if (logger)
        logger->write(Logger::kError, "The dictionary text could not be read: " + path.string());
    return false;
}

bool CTagDic::loadResource(int resourceId, const void*)
{
    if (resourceId != kTextResourceId)
        return false;
    loadText(builtInText());
    return true;
}

std::unique_ptr<CTagDic> CTagDic::createForProgram(const std::filesystem::path& programFolder,
                                                   const IniFile* settings, Logger* logger)
{
    auto dictionary = std::make_unique<CTagDic>();
    const std::filesystem::path file = programFolder / "TagDic.dic";
    std::error_code ec;
    bool loaded = false;
    if (std::filesystem::exists(file, ec))
        loaded = dictionary->loadFile(file, logger);
    if (!loaded)
        loaded = dictionary->loadResource(kTextResourceId);
    if (!loaded)
        return nullptr;
    if (settings)
        dictionary->applyEncodingSettings(*settings);
    return dictionary;
}

const CTagDicItem* CTagDic::findTag(std::uint16_t group, std::uint16_t element) const
{
    auto g = groups.find(foldGroup(group));
    if (g != groups.end()) {
        auto e = g->second->elements.find(element);
        if (e != g->second->elements.end())
            return e->second.get();
    }
    if ((group & 1) && group >= 0x0009 && group != 0xFFFF && element >= 0x0010 && element <= 0x00FF)
        return &kPrivateCreator;
    if (element == 0x0000)
        return &kGroupLength;
    return nullptr;
}

void CTagDic::addTag(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::string name)
{
    std::unique_ptr<CTagDicGroup>& g = groups[foldGroup(group)];
    if (!g)
        g = std::make_unique<CTagDicGroup>();
    if (g->elements.count(element))
        return;
    auto item = std::make_unique<CTagDicItem>();
    if (vrLetters && vrLetters[0] && vrLetters[1])
        item->vr = twoChars(vrLetters[0], vrLetters[1]);
    item->name = std::move(name);
    g->elements.emplace(element, std::move(item));
}

const SyntaxInfo* CTagDic::findSyntax(const std::string& uid) const
{
    auto it = syntaxTable.find(uid);
    return it == syntaxTable.end() ? nullptr : it->second.get();
}

const SOPClassInfo* CTagDic::findSOPClass(const std::string& uid) const
{
    auto it = sopClassTable.find(uid);
    return it == sopClassTable.end() ? nullptr : it->second.get();
}

int CTagDic::getSOPClassCategory(const std::string& uid) const
{
    const SOPClassInfo* info = findSOPClass(uid);
    return info ? info->category : SOPClassInfo::kImage;
}

int CTagDic::findSOPClassByText(const char* uid) const
{
    return uid ? getSOPClassCategory(uid) : SOPClassInfo::kImage;
}

void CTagDic::buildSyntaxTable()
{
    for (const SyntaxRow& row : kSyntaxes)
        syntaxTable[row.uid] = std::make_unique<SyntaxInfo>(row.supported, row.byteOrder, row.compression, row.name);
}

void CTagDic::buildSOPClassTable()
{
    for (const ClassRow& row : kClasses) {
        auto info = std::make_unique<SOPClassInfo>(row.name, row.category);
        const std::string suffix = row.uid;
        const bool ct = suffix == "2", mr = suffix == "4", pet = suffix == "128";
        if (ct || mr)
            info->rules.push_back(std::make_unique<TagSupportInfo>(tag::ScanOptions, TagSupportInfo::kPresent));
        if (ct || mr || pet)
            info->rules.push_back(std::make_unique<TagSupportInfo>(tag::SliceThickness, TagSupportInfo::kPresent));
        if (mr)
            info->rules.push_back(std::make_unique<TagSupportInfo>(tag::EchoTime, TagSupportInfo::kPresent));
        sopClassTable[kStoragePrefix + suffix] = std::move(info);
    }
}

void CTagDic::applyEncodingSettings(const IniFile& ini)
{
    // Configured transfer syntaxes replace the built-in table as a whole.
    SyntaxTable configured;
    std::vector<std::string> keys;
    ini.getKeyNames(keys, "Encoding", "");
    for (const std::string& key : keys) {
        const std::string uid = util::trim(key);
        if (uid.empty())
            continue;
        auto info = std::make_unique<SyntaxInfo>();
        if (info->parseOptions(ini.getString("Encoding", key, "")))
            configured[uid] = std::move(info);
    }
    if (!configured.empty())
        syntaxTable = std::move(configured);

    sopClassTable.clear();
    buildSOPClassTable();
    std::vector<std::string> sections;
    ini.getSectionNames(sections, "CLASS:");
    for (const std::string& section : sections) {
        const std::string uid = section.substr(6);
        if (uid.empty())
            continue;
        std::unique_ptr<SOPClassInfo>& info = sopClassTable[uid];
        if (!info)
            info = std::make_unique<SOPClassInfo>();
        info->loadFromIni(ini, section);
    }

    decodeYBR = ini.getBool("OPTION", "DecodeYBR", false);
    minimumWindowWidth = ini.getDouble("OPTION", "MinimumWindowWidth", 1.0, 0.0, 0.0);
}
