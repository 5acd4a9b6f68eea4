#pragma once

// The process-wide objects the views and tools reach: the viewer settings,
// the main frame and the key and gesture tables. The application sets them
// at start-up; each may be null (tests, or before the main window exists),
// and the callers then skip what needs it.

class GestureCtrl;
class IMainFrame;
class KeyConfigCtrl;
class QXImageConf;

namespace ViewContext {

QXImageConf* conf();
void setConf(QXImageConf* conf);
IMainFrame* mainFrame();
void setMainFrame(IMainFrame* frame);
// The 2-D key table and the gesture table: the ones set here, else the
// viewer settings' own.
KeyConfigCtrl* keyConfig();
void setKeyConfig(KeyConfigCtrl* keys);
GestureCtrl* gestures();
void setGestures(GestureCtrl* gestures);

} // namespace ViewContext
