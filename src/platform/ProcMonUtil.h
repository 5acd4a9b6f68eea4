#pragma once

// The link to the watchdog program that may lie beside this one: holds the
// instance's single-instance mutex, starts the watchdog with the instance name
// and a message number, and sends it that message to stop watching.

#include <memory>
#include <string>

class Logger;
class NamedMutex;

class ProcMonUtil {
public:
    // message 0 disables the watchdog. programFolder is where the watchdog is
    // looked for; empty means the folder of this program.
    ProcMonUtil(std::string name, int message, std::string programFolder = {});
    // Stops the watchdog when this object started it.
    virtual ~ProcMonUtil();
    ProcMonUtil(const ProcMonUtil&) = delete;
    ProcMonUtil& operator=(const ProcMonUtil&) = delete;

    // True when this process now holds the name; false when another holds it
    // or it cannot be made (logged as an error when a logger is given).
    bool createMutex(Logger* logger);
    // After createMutex answered false: true when the name could not be made
    // at all (not merely held by another process), with the reason.
    bool mutexFailed() const { return !mutexError.empty(); }
    const std::string& getMutexError() const { return mutexError; }
    // Starts "ProcessMonitor.exe" from the program folder; false when it is
    // not there, the message number is 0, or it was started already.
    bool startMonitor();
    // Sends the stop message to the window "Monitor_<name>" and waits, for a
    // bounded time, until the watchdog has ended.
    void stopMonitor();

    bool isStarted() const { return started; }
    bool holdsMutex() const;

private:
    std::string name;
    int message;
    std::string programFolder;
    std::unique_ptr<NamedMutex> mutex;
    std::string mutexError;
    bool started = false;
};
