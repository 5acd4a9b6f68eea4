#pragma once

// Runs a peer program of a test (a path, or a name looked up in PATH)
// through posix_spawnp, with its standard input fed from a text and its
// standard output and error collected. Unlike a QProcess start it leaves no
// uninstrumented threads or signal handlers behind, so ThreadSanitizer runs
// of the tests stay meaningful.

#include <chrono>
#include <string>
#include <vector>

struct PeerResult {
    bool started = false;
    bool finished = false;  // ended within the limit (else it was killed)
    int exitCode = -1;      // 128 + the signal for a peer ended by a signal
    std::string output;
    std::string error;
};

PeerResult runPeerProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input = {},
                          std::chrono::milliseconds limit = std::chrono::minutes(5));
