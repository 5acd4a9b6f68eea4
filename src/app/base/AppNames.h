#pragma once

// The names by which the programs of the family find each other: window
// classes of their main frames, named mutexes, and the flavour's folder of
// the per-user work folder. The viewer and the launcher build them with the
// same functions, so both sides always agree.

#include <string>

namespace util {

enum class AppFlavour {
    Server,                 // server-connected workstation
    MediaViewer,            // standalone media viewer (this program's build)
    StandaloneWorkstation,  // standalone workstation
};

// The token under which the client program registers its main window.
inline constexpr const char* kClientToken = "QXCLIENT";
// The viewer's token.
inline constexpr const char* kViewerToken = "QXIMAGE";

// From the two flavour flags of the application object (each compared with 1).
AppFlavour appFlavour(int standalone, int mediaViewer);
// "L" media viewer, "S" standalone workstation, empty for the server flavour.
std::string flavourLetter(AppFlavour flavour);

// The window class of the viewer's main frame.
std::string mainFrameClassName(AppFlavour flavour, const std::string& instanceName);
// The window class of the client program's main frame.
std::string clientFrameClassName(AppFlavour flavour, const std::string& instanceName);
// The name of a named mutex of the family, base being the object's token
// ("QXIMAGE", "QXIMAGE_Ready").
std::string mutexName(AppFlavour flavour, const std::string& instanceName, const std::string& base);

// The folder of the flavour below the application-data folder: "JRV/QXtova/"
// when mediaViewer is 1 (whatever standalone holds), else "JRV/QXVindraS/"
// when standalone is 1, else "JRV/QXVindra/".
std::string workFlavourFolder(int standalone, int mediaViewer);

} // namespace util
