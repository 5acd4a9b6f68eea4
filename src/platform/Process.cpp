#include "platform/Process.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace util {

bool launchProcess(const std::string& program, const std::vector<std::string>& arguments, std::int64_t* pid)
{
    QStringList args;
    for (const auto& a : arguments)
        args << QString::fromStdString(a);
    qint64 id = 0;
    bool ok = QProcess::startDetached(QString::fromStdString(program), args, QString(), &id);
    if (ok && pid)
        *pid = id;
    return ok;
}

} // namespace util
