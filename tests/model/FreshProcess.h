#pragma once

// Runs a check in a new process of the test program (a re-executed death
// test), so that tables built once per process are built there first, in the
// language the check selects. The check returns its problems, one a line;
// they are shown when the test fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

template <class Check>
void expectInFreshProcess(Check check)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = check();
            std::fputs(problems.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A line for the problems text when the two differ.
template <class A, class B>
std::string differs(const std::string& what, const A& actual, const B& expected)
{
    if (actual == expected)
        return {};
    return what + ": got [" + std::string(actual) + "] expected [" + std::string(expected) + "]\n";
}
