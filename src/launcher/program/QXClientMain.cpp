// The launcher program "QXClient": starts the viewer for what it is given.
#include "launcher/QXClient.h"

#include <QCoreApplication>

#include <signal.h>

int main(int argc, char** argv)
{
    // Taken through a signal descriptor: blocked before any thread starts.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

    QCoreApplication app(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int code = 0;
    {
        QXClient client;
        QXApp::setInstance(&client);
        code = client.run(arguments);
    }
    return code;
}
