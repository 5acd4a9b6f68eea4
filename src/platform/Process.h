#pragma once

// Starting other programs: a program path and an argument vector, never a
// command line for a shell.

#include <cstdint>
#include <string>
#include <vector>

namespace util {

// Starts the program detached (it outlives us) with the caller's environment
// and working folder; true when it started. The process id goes to pid when
// one is given.
bool launchProcess(const std::string& program, const std::vector<std::string>& arguments,
                   std::int64_t* pid = nullptr);

} // namespace util
