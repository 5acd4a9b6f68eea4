#pragma once

// A private Orthanc with its DICOMweb plugin for the tests: started on a
// free loopback port with a configuration of its own (storage in the given
// folder, a DICOM listener only when asked (AE title ORTHANC, a free
// loopback port), no remote access, UTF-8 default encoding, the
// plugin the orthanc-dicomweb package installs), stopped by its process id
// with a bounded wait. When Orthanc or the plugin is missing, available()
// is false and whyNot() says what; under CI (the CI variable set) the tests
// then fail instead of skipping.

#include <filesystem>
#include <string>

class OrthancServer {
public:
    explicit OrthancServer(const std::filesystem::path& folder, bool withDicom = false);
    ~OrthancServer();
    OrthancServer(const OrthancServer&) = delete;
    OrthancServer& operator=(const OrthancServer&) = delete;

    bool available() const { return port_ > 0; }
    const std::string& whyNot() const { return whyNot_; }
    // True when a missing peer must fail the test (CI).
    static bool required();
    int port() const { return port_; }
    // The DICOM listener's port; 0 without one.
    int dicomPort() const { return dicomPort_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path = "/dicom-web") const;
    // Posts a DICOM file to /instances; false (with the reason) on failure.
    bool upload(const std::filesystem::path& file, std::string& error) const;
    void stop();

private:
    std::filesystem::path folder_;
    std::string whyNot_;
    int port_ = 0;
    int dicomPort_ = 0;
    int pid_ = -1;
};

// Skips (or under CI fails) the test when the server is not available.
#define QX_REQUIRE_ORTHANC(server)                                                                                     \
    do {                                                                                                               \
        if (!(server).available()) {                                                                                   \
            if (OrthancServer::required())                                                                             \
                FAIL() << "Orthanc is required under CI: " << (server).whyNot();                                       \
            GTEST_SKIP() << "Orthanc with its DICOMweb plugin is not available: " << (server).whyNot();                \
        }                                                                                                              \
    } while (false)
