#pragma once

// The fixtures of the stretches of the viewer ini, each setting every key
// its tests cover to a legal non-default value; the whole-file tests join
// them.

#include <string>
#include <utility>
#include <vector>

namespace mtm {

std::string historyToLayoutStretchFixture();
// The keys the save of the defaults writes from the history list to the
// layout sizes, in their order.
std::vector<std::pair<std::string, std::string>> historyToLayoutSaveOrder();
std::string optionsStretchFixture();
std::string menusStretchFixture();
std::string imageOutputStretchFixture();
std::string annotationStretchFixture();
std::string screeningStretchFixture();
std::string toolStateStretchFixture();
std::string stateToReportStretchFixture();

} // namespace mtm
