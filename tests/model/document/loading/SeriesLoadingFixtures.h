#pragma once

// What the series loading tests share: the files of a retrieved study made
// at test time (CT slices and a file of a foreign study by pydicom, a
// secondary capture by img2dcm and an encapsulated PDF by pdf2dcm, both of
// the same study), an application context with settings files and a work
// folder, and a document host whose retrieval dialog is a fake that copies
// the files into the study's folder.

#include "PeerProcess.h"
#include "RecordingHost.h"
#include "TempDir.h"
#include "TestSource.h"

#include "settings/IniFileMap.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline constexpr const char* kRetrievedStudy = "1.2.826.0.1.3680043.10.69.1";
inline constexpr const char* kForeignStudy = "1.2.826.0.1.3680043.10.69.2";
inline constexpr const char* kSecondaryCapture = "1.2.840.10008.5.1.4.1.1.7";
inline constexpr const char* kEncapsulatedPdf = "1.2.840.10008.5.1.4.1.1.104.1";

// The settings files by kind, a work folder and the messages shown.
class LoadingContext : public IAppContext {
public:
    IniFile* getIniFile(int kind) override
    {
        if (kind == 1)
            return startup.get();
        return kind == 0 ? common.get() : nullptr;
    }
    std::string getWorkFolder(const std::string& sub) override { return work + sub + "/"; }
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return 0;
    }
    int showText(const std::string& text, int) override
    {
        texts.push_back(text);
        return kAnswerOk;
    }
    bool readServerStatus() override { return serverUp; }
    static std::unique_ptr<IniFileMap> parse(const std::string& text)
    {
        auto ini = std::make_unique<IniFileMap>();
        std::istringstream in(text);
        ini->parseFile(in);
        return ini;
    }

    std::unique_ptr<IniFileMap> startup = std::make_unique<IniFileMap>();
    std::unique_ptr<IniFileMap> common = std::make_unique<IniFileMap>();
    std::string work;
    bool serverUp = false;
    std::vector<int> messages;
    std::vector<std::string> texts;
};

// Runs a tool; a failure fails the test with its output.
inline void runTool(const std::string& program, const std::vector<std::string>& arguments)
{
    const PeerResult result = runPeerProcess(program, arguments, {}, std::chrono::minutes(1));
    ASSERT_TRUE(result.started && result.finished && result.exitCode == 0)
        << program << ": " << result.output << result.error;
}

// The retrieved study's files, made once per test program:
//   ct/      count CT slices of kRetrievedStudy and foreign.dcm of kForeignStudy
//   extra/   sc.dcm (img2dcm) and pdf.dcm (pdf2dcm), both of kRetrievedStudy
inline const std::filesystem::path& retrievedFixtures()
{
    static TempDir* folder = nullptr;
    if (!folder) {
        folder = new TempDir();
        const std::filesystem::path ct = folder->path() / "ct";
        const std::filesystem::path extra = folder->path() / "extra";
        std::filesystem::create_directories(extra);
        runTool("/usr/bin/python3", {std::string(testSourceDir()) + "/tests/model/document/scripts/make_retrieved.py",
                                     ct.string(), kRetrievedStudy, kForeignStudy, "3"});
        // A 2 x 2 24-bit bitmap and a one-page PDF as the sources.
        std::string bmp = "BM";
        const auto le32 = [&bmp](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bmp += char((v >> (8 * i)) & 0xFF);
        };
        le32(54 + 16);                             // file size
        le32(0);                                   // reserved
        le32(54);                                  // pixel offset
        le32(40);                                  // header size
        le32(2);                                   // width
        le32(2);                                   // height
        bmp += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
        for (int i = 0; i < 6; ++i)
            le32(i == 1 ? 16 : 0);                 // no compression, 16 bytes of pixels
        bmp += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8);
        bmp += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
        std::ofstream(folder->path() / "sc.bmp", std::ios::binary) << bmp;
        std::ofstream(folder->path() / "doc.pdf", std::ios::binary)
            << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>"
               "endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 72 72]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
        const std::string from = (ct / "ct0.dcm").string();
        runTool("/usr/bin/img2dcm", {"-q", "-i", "BMP", "-stf", from, (folder->path() / "sc.bmp").string(),
                                     (extra / "sc.dcm").string()});
        runTool("/usr/bin/pdf2dcm", {"-q", "+st", from, "--title", "Report", (folder->path() / "doc.pdf").string(),
                                     (extra / "pdf.dcm").string()});
    }
    return folder->path();
}

// Copies the files of the fixture folders into the folder.
inline void copyFixtures(const std::vector<std::string>& names, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to);
    for (const std::string& name : names) {
        const std::filesystem::path from = retrievedFixtures() / name;
        std::filesystem::copy_file(from, to / from.filename(), std::filesystem::copy_options::overwrite_existing);
    }
}
