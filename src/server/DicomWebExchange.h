#pragma once

// What every DICOMweb client request shares: the requester made with the
// client's time-outs, the GET and its wait, the timing line, the failure
// line, and the saved copies written into the folder of the request's
// sub-log (the QIDO or the WADO log of the application log). A saved copy
// is written to a temporary file (0600) renamed into place in a folder
// created 0700.

#include <cstddef>
#include <string>

class Logger;
class VMkRequesterDicomWeb;

class DicomWebExchange {
public:
    enum SubLog { kQido, kWado };

    DicomWebExchange(Logger* log, SubLog which);

    Logger* log() const { return log_; }
    // The sub-log; null without the log or when it was not made.
    Logger* subLog() const { return sub_; }
    void writeBoth(int level, const std::string& line) const;
    void writeSub(int level, const std::string& line) const;

    // Starts the request of url on the requester (set up by the caller),
    // waits, writes the timing line to both logs; on a failed exchange the
    // error line goes at DEBUG to both logs (errorToLogOnly false) or at
    // ERROR to the given log alone, and the answer is false. An exception
    // while starting or waiting counts only when the exchange then reports
    // a failure.
    bool run(VMkRequesterDicomWeb& requester, const std::string& url, bool errorToLogOnly) const;

    // A file of that name in the sub-log's folder holding the bytes; false
    // without a sub-log or when it cannot be written.
    bool saveCopy(const std::string& name, const void* data, std::size_t size) const;
    std::string copyPath(const std::string& name) const;

    // "%Y%m%d%H%M%S" of the local time now.
    static std::string localTime();
    // The UID with every character but digits, letters, "." and "-" as "_".
    static std::string fileSafe(const std::string& uid);
    // Numbers joined by single dots, 1 to 64 characters: what may go into a
    // WADO-RS path.
    static bool isPlainUid(const std::string& uid);
    // The base address without its trailing slashes, then one slash.
    static std::string baseWithSlash(const std::string& base);
    // Writes bytes to path through a temporary file of the same folder
    // (0600), renamed over path only when complete.
    static bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

private:
    Logger* log_;
    Logger* sub_;
};
