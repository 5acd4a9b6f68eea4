#pragma once

// The study sources of the application for the loader's study UID search:
// what the application object holds of them, with the main frame's
// search-source selection.

struct StudySearchSelection;
struct StudyUidSources;
class QXApp;

// The application-server connection (none in the standalone flavours or
// before the connection is made) and the flavour. This edition keeps no
// local study database, history servers, DICOM nodes or QIDO servers on the
// application object, so those sources stay empty. The selection is not
// owned and must outlive the sources.
StudyUidSources makeStudyUidSources(const QXApp& app, const StudySearchSelection* selection);
