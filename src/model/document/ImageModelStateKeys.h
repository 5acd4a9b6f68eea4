#pragma once

// The words and helpers the stack-section writers and readers share (the
// ini and the XML form). Internal to the stack model.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class IniFile;
class LUTData;

namespace stack_state {

// Study columns the sections carry.
inline constexpr int kStudyPatientId = 1;
inline constexpr int kStudyUid = 12;
inline constexpr int kStudyCreateDate = 44;

using WordTable = std::initializer_list<std::pair<const char*, int>>;

inline constexpr WordTable kViewModeWords = {{"axial", 1}, {"sagittal", 2}, {"coronal", 3},
                                             {"horz", 4},  {"vert", 5},     {"oblique", 6}};
inline constexpr WordTable kSortWords = {{"location", 1}, {"position", 2}, {"time", 3}, {"instance", 4}};
inline constexpr WordTable kSecondSortWords = {{"time", 3}, {"instance", 4}};
inline constexpr WordTable kPressWords = {{"avg", 0}, {"mip", 1}, {"minip", 2}};
inline constexpr WordTable kFilterWords = {
    {"mediun_l", 1},  {"mediun_m", 2},  {"mediun_s", 3},  {"unsharp_l", 4}, {"unsharp_m", 5},  {"unsharp_s", 6},
    {"sharpen_l", 7}, {"sharpen_m", 8}, {"sharpen_s", 9}, {"smooth_l", 10}, {"smooth_m", 11}, {"smooth_s", 12}};
// Magnify modes of the ini form (mode 1 has no word).
inline constexpr WordTable kScaleWords = {{"mag", 0}, {"real", 2}, {"width", 3}, {"height", 4}, {"in", 5}};
inline constexpr WordTable kFusionWords = {{"flat", 0},     {"plus", 2},      {"up", 3},    {"dn", 4},
                                           {"subplus", 5}, {"subminus", 6}, {"sign", 10}, {"unsign", 11}};
// "noraml" is the stored spelling.
inline constexpr WordTable kMeshWords = {{"noraml", 0}, {"mesh", 1}, {"block", 2}};

std::string stackSection(int stackIndex);
std::string numbered(const char* prefix, int a);
std::string numbered(const char* prefix, int a, int b);
// No CR, LF or NUL: the text cannot make keys or sections.
bool isSafeText(std::string_view text);
// A warning line, an error line with error set.
void logState(const std::string& line, bool error = false);
// Writes a text that passes isSafeText; any other is logged and left out.
bool setSafeText(IniFile& file, const std::string& section, const std::string& key, const std::string& value);
// The word of a value, null for none; the value of a word, otherwise.
const char* word(const WordTable& table, int value);
int wordValue(const WordTable& table, const std::string& text, int otherwise);
// "red", "green", "blue" for the fixed ramps of the application's LUT
// list, else "preset" with the LUT's name; null without a LUT.
const char* lutWord(const LUTData* lut, std::string& presetName);

}  // namespace stack_state
