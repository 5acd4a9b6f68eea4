#pragma once

// The program's diagnostic log: one file per local calendar day,
// "<folder>/<prefix>_YYYYMMDD.log", appended to by every thread of the process
// and by other processes logging into the same folder. Each record is one
// header of 58 columns, the message with its continuation lines indented
// under the message, and a line break, written in one piece so that records
// never tear. Logs hold patient data: the folder is made 0700, files 0600.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class Logger {
public:
    // Levels (the record shows the name).
    static constexpr int kPerform = -1;
    static constexpr int kDebug = 0;
    static constexpr int kMessage = 1;
    static constexpr int kWarning = 2;
    static constexpr int kError = 3;

    // An empty folder makes a logger that accepts records and writes none.
    Logger(int outputLevel, const char* folder, const char* filePrefix, int keepDays);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes one record; an empty or null tag means "PID[<process id>]".
    void writeLine(int level, const char* message, const char* tag = nullptr);
    void write(int level, const std::string& message, const std::string& tag = {});
    void writeFormat(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    Logger* createWadoLogger(int outputLevel, const char* folder, const char* filePrefix, int keepDays);
    Logger* createQidoLogger(int outputLevel, const char* folder, const char* filePrefix, int keepDays);

    std::string getFilePrefix() const { return filePrefix; }
    // The path of the day file of a date.
    std::string dayFilePath(std::chrono::year_month_day date) const;

    // True when a record of the level would be written.
    bool accepts(int level) const { return level >= outputLevel || (level == kPerform && outputLevel <= kMessage); }

    // Deletes the files of the folder named like pattern (which holds "YYYY",
    // "MM" and "DD" for the date) that are older than keepDays days on the
    // day today; other files are left alone. Nothing with keepDays 0 or less.
    static void removeOldLogFiles(const std::string& folder, const std::string& pattern, int keepDays,
                                  std::chrono::year_month_day today);

    // The local date now.
    static std::chrono::year_month_day today();

    // The process-wide log that every subsystem writes to; null while the
    // process writes none. setProcessLogger ignores null; clearProcessLogger
    // takes the logger away when it is the current one (its owner is about
    // to delete it).
    static void setProcessLogger(Logger* logger);
    static void clearProcessLogger(Logger* logger);
    static Logger* processLogger();

    int outputLevel;
    std::string folder;
    std::unique_ptr<Logger> wadoLogger;
    std::unique_ptr<Logger> qidoLogger;

private:
    void openDayFile();
    bool needsDayFile(std::chrono::year_month_day now) const;

    std::mutex lock;
    std::string filePrefix;
    std::chrono::year_month_day currentDate;
    int keepDays;
    std::string processTag;
    bool fileEnabled = false;
    int fd = -1;
};
