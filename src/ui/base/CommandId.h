#pragma once

// The command ids of the viewer: one enumerator per distinct id of the
// command table (named after the record that a lookup by id finds), plus the
// ids that commands use without a record. Ids that a dynamic range hands out
// (layouts, colour maps, presets, monitors) are not enumerated one by one:
// their first and last values are named below.

enum class CommandId : int {
#define CMD(group, id, enumerator, ...) enumerator = id,
#define CMD_EXTRA(id, enumerator) enumerator = id,
#include "ui/base/Commands.def"
#undef CMD
#undef CMD_EXTRA
};

constexpr int toInt(CommandId id)
{
    return static_cast<int>(id);
}

// A closed range of command ids.
struct CommandRange {
    int first;
    int last;

    constexpr bool contains(int id) const { return id >= first && id <= last; }
    constexpr int count() const { return last - first + 1; }
};

namespace command_range {

// Outside programs 1 to 20 and composite commands (macros) 1 to 99.
inline constexpr CommandRange kExternalPrograms{32863, 32882};
inline constexpr CommandRange kMacros{33400, 33498};
// Layout presets 1 to 13 and layout protocols 1 to 9, 10 to 20.
inline constexpr CommandRange kLayoutPresets{33327, 33339};
inline constexpr CommandRange kLayoutProtocols{33341, 33349};
inline constexpr CommandRange kLayoutProtocolsMore{35329, 35339};
// Layout protocols offered in the history list, and the later ones.
inline constexpr CommandRange kHistoryLayoutProtocols{33351, 33359};
inline constexpr CommandRange kHistoryLayoutProtocolsMore{35340, 35350};
// Colour maps of the MPR window's fusion image and of its second fusion
// image: 1 to 9, blue, green, none, red.
inline constexpr CommandRange kMprFusionColorLuts{33646, 33658};
inline constexpr CommandRange kMprFusionColorLuts2{33698, 33710};
// Window presets of the MPR window's fusion image: 1 to 8.
inline constexpr CommandRange kMprFusionWwwlPresets{33843, 33850};
// Monitors 1 to 18 of the history and thumbnail placement commands.
inline constexpr CommandRange kHistoryReplaceMonitors{33263, 33280};
inline constexpr CommandRange kThumbAfterReplaceMonitors{34589, 34606};
inline constexpr CommandRange kThumbReplaceMonitors{34620, 34637};
inline constexpr CommandRange kThumbReplaceOrientMonitors{34642, 34659};
inline constexpr CommandRange kThumbReplaceThicknessMonitors{34668, 34685};
inline constexpr CommandRange kThumbStackMonitors{34698, 34715};
inline constexpr CommandRange kThumbAfterStackMonitors{35120, 35137};
inline constexpr CommandRange kThumbStackOrientMonitors{35138, 35155};
inline constexpr CommandRange kThumbStackThicknessMonitors{35156, 35173};
// Spine label presets 1 to 7 after the spine marking command.
inline constexpr CommandRange kSpinePresets{35848, 35854};

} // namespace command_range
