#pragma once

// The fixtures of the stretches of the viewer ini, each setting every key
// its tests cover to a legal non-default value; the whole-file tests join
// them.

#include <string>

namespace mtm {

std::string historyToLayoutStretchFixture();
std::string optionsStretchFixture();
std::string menusStretchFixture();
std::string imageOutputStretchFixture();
std::string annotationStretchFixture();
std::string screeningStretchFixture();
std::string toolStateStretchFixture();
std::string stateToReportStretchFixture();

} // namespace mtm
