#pragma once

// Drag-and-drop transport of the program: the drag payload of image and
// series items under a registered format, and files dragged out of the
// program into other applications.

#include "ui/base/DragPayload.h"

#include <string>

class IniFile;
class Logger;
class QMimeData;
class QWidget;

namespace MFCUtil {

// Empties data, then offers the payload of map, followed by one zero byte,
// under the MIME type of format. False (data empty) for a map that cannot
// travel intact.
bool fillDragPayload(QMimeData& data, const std::string& format, const DragPayloadMap& map);

// The payload text under format, up to its zero byte and never beyond the
// data; empty when the format is absent.
std::string readDragText(const QMimeData& data, const std::string& format);

// How a file is offered when dragged out: 1 as a file list (text/uri-list),
// 2 as text, 3 as both; any other mode offers nothing.
enum DragOutMode { kDragOutFileList = 1, kDragOutText = 2, kDragOutBoth = 3 };

// The data of a file drag in mode; formatNames receives the names of the
// offered formats ("CF_HDROP", "CF_TEXT", "CF_HDROP, CF_TEXT" or empty).
// Null, logged, when the data cannot be made.
QMimeData* makeFileDragData(Logger* logger, int mode, const std::string& path, std::string* formatNames);

// The mode of settings: [DND_OUTPUT] MODE, 1 when absent or without settings.
int dragOutMode(const IniFile* settings);

// Drags the file at path out of the program (modal until the drop or the
// cancellation) in the mode of settings; the file stays where it is whatever
// the target does. False, logged, when the drag data cannot be made.
bool dragOutFile(Logger* logger, const IniFile* settings, const std::string& path, QWidget* source = nullptr);

} // namespace MFCUtil
