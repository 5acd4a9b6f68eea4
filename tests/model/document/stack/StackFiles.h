#pragma once

// The pydicom files of a stack test suite, made once for the suite in a
// folder of its own by scripts/make_stack_files.py <command> <folder>.

#include "TempDir.h"
#include "TestSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class StackFilesSuite : public ::testing::Test {
protected:
    static void makeFiles(const char* command)
    {
        folder = new TempDir;
        const std::string line = std::string("/usr/bin/python3 ") + testSourceDir() +
                                 "/tests/model/document/stack/scripts/make_stack_files.py " + command + " '" +
                                 folder->path().string() + "'";
        made = std::system(line.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    static inline TempDir* folder = nullptr;
    static inline bool made = false;
};
