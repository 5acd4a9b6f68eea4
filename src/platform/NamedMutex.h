#pragma once

// A named mutex shared by the processes of this user: an exclusive flock on
// "<name>.lock" in the runtime folder, held until release or destruction
// (or the end of the process). Release removes the file; a process that
// ends without releasing leaves it, unlocked, for the next holder.

#include <string>

class NamedMutex {
public:
    enum class Result { Acquired, Held, Failed };

    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Acquired: this object holds the name now. Held: another holder has
    // it. Failed: anything else went wrong; errorText() tells what.
    Result create(const std::string& name);
    void release();
    bool isHeld() const { return fd >= 0; }
    const std::string& errorText() const { return error; }

private:
    int fd = -1;
    std::string lockPath;
    std::string error;
};
