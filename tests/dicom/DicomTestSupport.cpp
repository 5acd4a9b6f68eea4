#include "DicomTestSupport.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFVR.h"
#include "util/MemVMkStream.h"

#include "TestSource.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

DicomBytes& DicomBytes::u16(std::uint16_t v)
{
    if (big) {
        bytes += static_cast<char>(v >> 8);
        bytes += static_cast<char>(v & 0xFF);
    } else {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    return *this;
}

DicomBytes& DicomBytes::u32(std::uint32_t v)
{
    return big ? u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v))
               : u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
}

DicomBytes& DicomBytes::raw(const std::string& b)
{
    bytes += b;
    return *this;
}

DicomBytes& DicomBytes::shortElement(std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value)
{
    tag(group, element);
    bytes.append(vr, 2);
    return u16(static_cast<std::uint16_t>(value.size())).raw(value);
}

DicomBytes& DicomBytes::longHeader(std::uint16_t group, std::uint16_t element, const char* vr, std::uint32_t length)
{
    tag(group, element);
    bytes.append(vr, 2);
    return u16(0).u32(length);
}

DicomBytes& DicomBytes::longElement(std::uint16_t group, std::uint16_t element, const char* vr, const std::string& value)
{
    return longHeader(group, element, vr, static_cast<std::uint32_t>(value.size())).raw(value);
}

DicomBytes& DicomBytes::implicitElement(std::uint16_t group, std::uint16_t element, const std::string& value)
{
    return tag(group, element).u32(static_cast<std::uint32_t>(value.size())).raw(value);
}

void attachBytes(MemVMkStream& stream, const std::string& bytes)
{
    stream.attach(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::filesystem::path dcmtkDictionaryPath()
{
    for (const char* p : {"/usr/share/libdcmtk17/dicom.dic", "/usr/share/libdcmtk16/dicom.dic"})
        if (std::filesystem::exists(p))
            return p;
    return {};
}

CTagDic& builtInDictionary()
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        d->loadResource(CTagDic::kTextResourceId);
        return d;
    }();
    return *dictionary;
}

CTagDic& dcmtkDictionary()
{
    static CTagDic* dictionary = [] {
        auto* d = new CTagDic;
        std::ifstream in(dcmtkDictionaryPath());
        const std::regex line(R"(\(([0-9A-F]{4}),([0-9A-F]{4})\)\t(\w\w)\t(\w+)\t.*)");
        std::string text;
        while (std::getline(in, text)) {
            std::smatch m;
            if (!std::regex_match(text, m, line))
                continue;
            std::string vr = m[3];
            if (vr == "xs")
                vr = "US";
            else if (vr == "ox" || vr == "lt" || vr == "px")
                vr = "OW";
            else if (vr == "up")
                vr = "UL";
            d->addTag(static_cast<std::uint16_t>(std::stoul(m[1], nullptr, 16)),
                      static_cast<std::uint16_t>(std::stoul(m[2], nullptr, 16)), vr.c_str(), m[4]);
        }
        return d;
    }();
    return *dictionary;
}

namespace {

bool isText(std::uint16_t vr)
{
    switch (vr) {
    case SFVR::AE: case SFVR::AS: case SFVR::CS: case SFVR::DA: case SFVR::DS: case SFVR::DT: case SFVR::IS:
    case SFVR::LO: case SFVR::LT: case SFVR::PN: case SFVR::SH: case SFVR::ST: case SFVR::TM: case SFVR::UC:
    case SFVR::UI: case SFVR::UR: case SFVR::UT:
        return true;
    default:
        return false;
    }
}

std::string hex(std::string bytes, std::uint16_t vr)
{
    if (isText(vr))
        while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0'))
            bytes.pop_back();
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void dump(const SFElementSet& set, const std::string& prefix, std::ostringstream& out)
{
    for (const auto& g : set.getGroups()) {
        if (g->number == 0x0002)
            continue;
        for (const auto& e : g->getElements()) {
            if (e->element == 0)
                continue;
            char name[16];
            std::snprintf(name, sizeof name, "%04X,%04X", unsigned{e->group}, unsigned{e->element});
            const std::string path = prefix + name;
            const SFElementSQ* sq = dynamic_cast<const SFElementSQ*>(e.get());
            const auto* un = dynamic_cast<const SFElementUN*>(e.get());
            if (un && un->sequence)
                sq = un->sequence.get();
            if (sq) {
                out << path << " SQ " << sq->getItemCount() << "\n";
                for (int i = 0; i < sq->getItemCount(); ++i)
                    dump(*sq->getItem(i), path + "[" + std::to_string(i) + "]/", out);
                continue;
            }
            const SFElementOBOW* bytes = dynamic_cast<const SFElementOBOW*>(e.get());
            if (un)
                bytes = un->raw.get();
            std::string value;
            if (bytes) {
                for (const auto& f : bytes->getFrames())
                    if (f->data)
                        value.append(reinterpret_cast<const char*>(f->data.get()), f->length);
            } else if (const auto* v = dynamic_cast<const SFElement*>(e.get()); v && v->value) {
                value.assign(reinterpret_cast<const char*>(v->value.get()), v->length);
            }
            out << path << " " << SFVR::first(e->vr) << SFVR::second(e->vr) << " " << hex(value, e->vr) << "\n";
        }
    }
}

} // namespace

std::string dumpDataSet(const SFElementSet& set)
{
    std::ostringstream out;
    dump(set, "", out);
    return out.str();
}

std::string runCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status)
        *status = rc;
    return out;
}

std::filesystem::path scriptPath(const char* name)
{
    return std::filesystem::path(testSourceDir()) / "tests/dicom/scripts" / name;
}

bool readPart10(const std::filesystem::path& path, SFElementSet& meta, SFElementSet& dataSet, bool deferPixelData)
{
    std::ifstream in(path, std::ios::binary);
    static std::string bytes;  // the stream of a deferred read must outlive the call
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() < 144 || bytes.compare(128, 4, "DICM") != 0)
        return false;
    MemVMkStream stream(false);
    attachBytes(stream, bytes);
    stream.setPosition(140);
    const std::uint32_t metaLength = stream.readU32();
    stream.setPosition(132);
    meta.clear();
    if (!meta.parse(&dcmtkDictionary(), &stream, 1, metaLength + 12, false, nullptr, nullptr))
        return false;
    std::string syntax;
    meta.getStringTrim(syntax, 0x0002, 0x0010);
    while (!syntax.empty() && syntax.back() == '\0')
        syntax.pop_back();
    MemVMkStream body(syntax == "1.2.840.10008.1.2.2");
    attachBytes(body, bytes);
    body.setPosition(stream.position());
    dataSet.clear();
    return dataSet.parse(&dcmtkDictionary(), &body, syntax == "1.2.840.10008.1.2" ? 0 : 1, 0xFFFFFFFF,
                         deferPixelData, nullptr, nullptr);
}

void writePart10(const std::filesystem::path& path, const SFElementSet& meta, const SFElementSet& dataSet,
                 const std::string& transferSyntax)
{
    SFElementSet header;
    header.assign(meta, false);
    header.remove(0x0002, 0x0000);
    header.setString(0x0002, 0x0010, "UI", transferSyntax);
    MemVMkStream out(false);
    out.write(std::string(128, '\0').data(), 128);
    out.write("DICM", 4);
    header.write(&out, 1, true, false);
    MemVMkStream body(transferSyntax == "1.2.840.10008.1.2.2");
    dataSet.write(&body, transferSyntax == "1.2.840.10008.1.2" ? 0 : 1, false, false);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.buffer().data()), static_cast<std::streamsize>(out.buffer().size()));
    file.write(reinterpret_cast<const char*>(body.buffer().data()), static_cast<std::streamsize>(body.buffer().size()));
}
