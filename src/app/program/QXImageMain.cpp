// The viewer program "QXImage". The Qt application comes first: no window
// object exists before it. Then the application object runs its start-up.
#include "app/QXImageApp.h"

#include <QApplication>

#include <string>

namespace {

// The command line as one text, an argument with a blank in quotes, as the
// start-up splits it again.
std::string joinArguments(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.find(' ') != std::string::npos || a.empty())
            a = "\"" + a + "\"";
        text += (text.empty() ? "" : " ") + a;
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    int code = 0;
    {
        QXImageApp theApp;
        if (!theApp.InitInstance(joinArguments(argc, argv))) {
            theApp.ExitInstance();
            code = theApp.startupExitCode();
        } else {
            code = QApplication::exec();
            theApp.ExitInstance();
        }
    }
    return code;
}
