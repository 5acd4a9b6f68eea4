#pragma once

// Resource bounds of one piece of work, measured in a fresh process: the test
// executable runs itself again with one test selected, and that test does the
// work between a MeasuredRun's start and its report. The memory figure is the
// growth of the child's maximum resident size (getrusage) over the work, so
// what the test executable holds at start-up does not count.

#include <string>

struct ChildUsage {
    bool ran = false;           // the child reported
    long extraKiB = 0;          // growth of the maximum resident size
    double seconds = 0;         // wall time of the work
    std::string outcome;        // what the child said of the work
};

// Runs test (a full "Suite.Name") in a child with argument handed over.
ChildUsage runMeasuredChild(const std::string& test, const std::string& argument);

// In the child: the argument, or null when this is an ordinary run (the
// test then skips itself).
const char* measuredChildArgument();

// Started right before the work; report() sends the figures to the parent.
class MeasuredRun {
public:
    MeasuredRun();
    void report(const std::string& outcome) const;

private:
    long startKiB;
    double startSeconds;
};

// False in sanitizer builds, whose shadow memory and quarantine make the
// resident size no measure of the code's own needs.
bool memoryBoundsApply();
