#pragma once

// What the DICOMweb client tests share: the test objects made once per test
// program by scripts/make_dicomweb_fixtures.py (a 64 x 48 16-bit CT, the
// same pixels in JPEG lossless, a 3-frame object), one private Orthanc per
// test suite with those objects uploaded, the stub's multipart bodies, and
// the lines the tests' logs wrote.

#include "util/Logger.h"

#include "LoopbackServer.h"
#include "OrthancServer.h"
#include "PeerProcess.h"
#include "TempDir.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

// The folder of the objects; empty (with a failure) when the script failed.
inline const std::filesystem::path& dicomWebFixtureFolder()
{
    static TempDir* folder = nullptr;
    static std::filesystem::path path;
    if (!folder) {
        folder = new TempDir();
        const std::string script = std::string(testSourceDir()) + "/tests/server/scripts/make_dicomweb_fixtures.py";
        const PeerResult peer = runPeerProcess("/usr/bin/python3", {script, folder->path().string()}, {},
                                               std::chrono::minutes(2));
        if (peer.started && peer.finished && peer.exitCode == 0)
            path = folder->path();
        else
            ADD_FAILURE() << "fixture script failed: " << peer.error;
    }
    return path;
}

// studyA, studyB, series1..3, ct, ctJpeg, multi.
inline std::map<std::string, std::string> dicomWebFixtureUids()
{
    std::map<std::string, std::string> uids;
    std::ifstream in(dicomWebFixtureFolder() / "uids.txt");
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            uids[line.substr(0, eq)] = line.substr(eq + 1);
    return uids;
}

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A suite's Orthanc, started once in SetUpTestSuite with the three objects
// uploaded, stopped in TearDownTestSuite.
class OrthancSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("no_proxy", "*", 1);
        folder_ = new TempDir();
        orthanc_ = new OrthancServer(folder_->path());
        if (!orthanc_->available() || dicomWebFixtureFolder().empty())
            return;
        for (const char* name : {"ct.dcm", "ct_jpegll.dcm", "multi3.dcm"})
            if (!orthanc_->upload(dicomWebFixtureFolder() / name, uploadError_))
                return;
        uploaded_ = true;
    }
    static void TearDownTestSuite()
    {
        delete orthanc_;
        orthanc_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(orthanc_, nullptr);
        QX_REQUIRE_ORTHANC(*orthanc_);
        ASSERT_TRUE(uploaded_) << uploadError_;
        uids = dicomWebFixtureUids();
    }
    static OrthancServer& orthanc() { return *orthanc_; }

    std::map<std::string, std::string> uids;
    TempDir tmp;

private:
    static inline TempDir* folder_ = nullptr;
    static inline OrthancServer* orthanc_ = nullptr;
    static inline bool uploaded_ = false;
    static inline std::string uploadError_;
};

// The bytes as lower-case hex digits, as the stub's "hex" replies and the
// application server's columns carry them.
inline std::string hexText(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// The hex text of a multipart/related body of binary parts.
inline std::string multipartHex(const std::string& boundary, const std::string& type,
                                const std::vector<std::string>& parts)
{
    std::string body;
    for (const std::string& part : parts)
        body += "--" + boundary + "\r\nContent-Type: " + type + "\r\n\r\n" + part + "\r\n";
    body += "--" + boundary + "--\r\n";
    return hexText(body);
}

// A JSON string of a text (quotes, backslashes and control bytes escaped).
inline std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Everything a log (and its day file of today) holds.
inline std::string loggedText(const Logger& log)
{
    std::ifstream in(log.dayFilePath(Logger::today()), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
