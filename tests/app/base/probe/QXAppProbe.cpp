// A real start of the application object for the single-instance tests:
//   qxapp_probe <program folder> <standalone> <mediaViewer>
// prints "acquired" and holds the viewer's single-instance mutex until its
// standard input closes, "running" (exit 3) when another process holds it,
// or "error <reason>" (exit 2) when the mutex cannot be made.

#include "app/base/QXApp.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: qxapp_probe <program folder> <standalone> <mediaViewer>\n";
        return 64;
    }
    QXApp app(std::atoi(argv[2]), std::atoi(argv[3]));
    app.setProgramFolder(argv[1]);
    if (!app.InitInstance())
        return 1;
    if (app.isAlreadyRunning(app.getMutexName("QXIMAGE"), 1091)) {
        std::cout << "running " << app.getMutexName("QXIMAGE") << std::endl;
        return 3;
    }
    if (!app.getInstanceMutexError().empty()) {
        std::cout << "error " << app.getInstanceMutexError() << std::endl;
        return 2;
    }
    std::cout << "acquired " << app.getMutexName("QXIMAGE") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
