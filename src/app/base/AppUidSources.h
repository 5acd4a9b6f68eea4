#pragma once

// The study sources of the application for the loader's study UID search:
// what the application object holds of them, with the main frame's
// search-source selection.

class DicomFileLoadUtil;
struct StudySearchSelection;
struct StudyUidSources;
class QXApp;

// The application-server connection (none in the standalone flavours or
// before the connection is made), the application's QIDO servers (none
// without one) and the flavour. This edition keeps no local study database,
// history servers or DICOM nodes on the application object, so those
// sources stay empty. The selection and the application are not owned and
// must outlive the sources; so must the QIDO list, which the next
// loadDicomWebSettings or disconnectServer makes again.
StudyUidSources makeStudyUidSources(const QXApp& app, const StudySearchSelection* selection);

// The loader of a main frame's open request: with the UID-search switch on,
// target lists search their study UIDs in the sources above and the
// frame's selection (null: none, and the search finds nothing); off, the
// loader is left as it is.
void connectUidSearch(DicomFileLoadUtil& loader, const QXApp& app, bool uidSearchMode,
                      const StudySearchSelection* selection);
