#pragma once

// A shell script that stands in for a program the viewer starts (a browser,
// a movie player): it writes its arguments one a line, then renames the
// file into place so that a reader never sees half of it.

#include "TempDir.h"

#include <QTest>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

struct RecordingProgram {
    // The script and its record in the folder.
    explicit RecordingProgram(const TempDir& folder, const std::string& name = "record.sh")
        : args(folder / "args"),
          path(folder.write(name, "#!/bin/sh\nout=\"" + args.string()
                                      + "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                                        "mv \"$out.part\" \"$out\"\n"))
    {
        ::chmod(path.c_str(), 0700);
    }
    // The arguments of the last start; empty when the program did not start
    // within the wait. With consume the record is removed for the next start.
    std::vector<std::string> arguments(int waitMs = 10000, bool consume = false) const
    {
        if (!QTest::qWaitFor([&] { return std::filesystem::exists(args); }, waitMs))
            return {};
        std::vector<std::string> out;
        std::istringstream in(TempDir::read(args));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        if (consume)
            std::filesystem::remove(args);
        return out;
    }

    std::filesystem::path args;
    std::filesystem::path path;
};
