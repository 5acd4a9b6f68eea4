#pragma once

// What the organisation of a study's series into subseries is given: the
// sub-series settings (mammography switches, still-image profiles, system
// profiles), the subseries log, the "do nothing" switch, a splitter that
// overrides the system profile's, and the manufacturer's UID root that
// sections can exclude from splitting.

#include <string>

class Logger;
class SubseriesSettings;

struct SubseriesOptions {
    SubseriesSettings* settings = nullptr;  // none: no profile-driven split
    Logger* log = nullptr;                  // none: decisions go to stderr
    bool doNothing = false;
    int fixedSplitter = -1;  // a split-movie method code used whatever the system profile says
    std::string manufacturerUidRoot = "1.2.392.200036.9116";
};
