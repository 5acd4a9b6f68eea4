#pragma once

// Starting other programs: a program path and an argument vector, never a
// command line for a shell. Started programs get the caller's environment
// and working folder and none of our open files. Every wait has a bound.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace util {

// Starts the program detached (it outlives us) with the caller's environment
// and working folder; true when it started. The process id goes to pid when
// one is given.
bool launchProcess(const std::string& program, const std::vector<std::string>& arguments,
                   std::int64_t* pid = nullptr);

// Starts the program; true when it started. With waitUntilIdle the call
// waits, at most settle, for the program to settle: a program that is still
// running then counts as started and idle. With checkExit too, a program that
// ended within that time must have ended with 0. The show flag has no
// meaning here: the program's windows are its own affair.
bool launchProcess(const std::string& program, const std::vector<std::string>& arguments, bool waitUntilIdle,
                   bool show, bool checkExit, std::int64_t* pid = nullptr,
                   std::chrono::milliseconds settle = std::chrono::milliseconds(500));

// Starts the program and waits, at most limit, for it to end; its exit code
// (128 + the signal for a program ended by a signal) goes to exitCode. The
// system error of the start goes to errorCode whether or not it started. A
// program that outlives the limit is stopped: the result is false, with
// errorCode ETIMEDOUT and exitCode -1. True when the program started and
// ended within the limit. showState has no meaning here.
bool runProcessAndWait(const std::string& program, const std::vector<std::string>& arguments, int showState,
                       int* exitCode, int* errorCode = nullptr,
                       std::chrono::milliseconds limit = std::chrono::minutes(2));

} // namespace util
