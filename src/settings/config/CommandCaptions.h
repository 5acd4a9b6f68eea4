#pragma once

// The program's string-table entries of the commands, by command name: each
// entry is the command's prompt and tool tip, "prompt\ntool tip", in the
// current message language. The entries resolve to ids through the command
// table, so they follow its ids. The captions of the list-defined commands
// (external programs, colour maps, fixed texts, 3-D links, saved profile
// files, macros) come from their lists instead (QXImageConf::getCommandText).

#include <functional>
#include <optional>
#include <string>

class QXImageConf;

namespace CommandCaptions {

// The entry of the id in the current language; nothing when the string
// table has none.
std::optional<std::string> stringEntry(int commandId);
// The entry up to its first line break, the whole entry without one, the
// empty text without an entry.
std::string promptOf(int commandId);

// The labels of the 3-D workstation links live in a library above the
// settings; it hands over their reader when it registers its table. Without
// one every link reads as unassigned.
using LinkLabels = std::function<std::string(const QXImageConf& conf, int index)>;
void setLinkLabels(LinkLabels labels);

} // namespace CommandCaptions
