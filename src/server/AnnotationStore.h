#pragma once

// Where an image's annotations, presentation, shutters and image notes are
// stored on the application server, and read back from there. A request
// goes to the image's server (its study's requester, the chained
// thin-slice requester for an image of the thin-slice server); without one
// an operation does nothing and a save answers false. The local annotation
// file is AnnotationFile's.

#include <string>
#include <vector>

class AntObject;
class ImageInfo;
class IniFile;
class LoginView;
class Logger;

namespace AnnotationStore {

// The annotations of the image but its spine labels (only the logged-in
// user's with user management), sent as "putAnnotation" on an exchange of
// its own bounded by the [ASYNCREQUEST] time-outs of settings. cratioOnly
// and ratios are handed to the record's writer. True when the server took
// them; false on a failed, timed-out or cancelled exchange (logged).
bool putAnnotation(Logger* logger, ImageInfo* image, const LoginView* login, bool cratioOnly,
                   std::vector<AntObject*>* ratios, const IniFile& settings, bool userManagement);
// The image's spine labels replace its study's stored set, or with remove
// the stored set is deleted.
bool saveSpineAnnotations(Logger* logger, ImageInfo* image, const LoginView* login, bool cratioOnly, bool remove,
                          std::vector<AntObject*>* ratios);
// The annotations but the spine labels as the image's presentation. Throws
// VMkReadException (message 954) without a server.
bool putPresentation(Logger* logger, ImageInfo* image, bool cratioOnly);
// The image's shutters: removed ones delete the stored set first, then
// what the container holds is stored again; an unchanged container sends
// nothing.
bool saveShutters(Logger* logger, ImageInfo* image, const LoginView* login);
// Reads the image's shutters unless it has its shutter container already.
void selectShutters(ImageInfo* image);
// Reads the image's notes (its annotations by author) unless it has
// annotations or perfusion ROIs already.
void selectImageNotes(Logger* logger, ImageInfo* image);
// Reads the image's spine labels unless it holds some already; false when
// none were read.
bool loadSpineAnnotations(Logger* logger, ImageInfo* image);

} // namespace AnnotationStore
