#include "ui/FileDialogHelper.h"

#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <new>
#include <stdexcept>

namespace {

QString fromPath(const std::string& text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

std::string toPath(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace

FileDialogHelper::FileDialogHelper(QWidget* owner) : owner(owner ? owner : QApplication::activeWindow()) {}

QString FileDialogHelper::toQtFilter(const char* filter)
{
    if (!filter || !*filter)
        return {};
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the trailing parentheses.
        filters << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::string FileDialogHelper::errorText(int code)
{
    // Codes of the common dialog errors and their messages.
    static const struct {
        int code;
        std::uint32_t message;
    } table[] = {
        {0x0001, 504}, {0x0002, 505}, {0x0003, 506}, {0x0004, 507}, {0x0005, 508},
        {0x0006, 509}, {0x0007, 510}, {0x0008, 511}, {0x0009, 512}, {0x000A, 513},
        {0x000B, 514}, {0x000C, 515}, {0x3001, 516}, {0x3002, 517}, {0x3003, 518},
    };
    for (const auto& entry : table)
        if (entry.code == code)
            return util::getMessage(entry.message);
    return util::getMessage(msg::ThisIsACommonDialogError_519);
}

int FileDialogHelper::show(unsigned flags, const char* title, const char* filter, int filterIndex,
                           const char* initialPath, const char* defaultExtension)
{
    if (owner)
        owner->setEnabled(false);
    paths.clear();
    path.clear();
    errorMessage.clear();
    errorCode = 0;

    QString folder;
    QString fileName;
    const std::string initial = initialPath ? initialPath : "";
    if (!initial.empty()) {
        const QFileInfo info(fromPath(initial));
        if (info.isDir()) {
            folder = info.absoluteFilePath();
        } else {
            folder = info.path();
            fileName = info.fileName();
        }
    }

    QFileDialog dialog(owner, title ? QString::fromUtf8(title) : QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode((flags & kSave) ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((flags & kSave)          ? QFileDialog::AnyFile
                       : (flags & kMultiSelect) ? QFileDialog::ExistingFiles
                                                : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & kSave));
    if (defaultExtension && *defaultExtension)
        dialog.setDefaultSuffix(QString::fromUtf8(defaultExtension));
    const QString qtFilter = toQtFilter(filter);
    if (!qtFilter.isEmpty()) {
        const QStringList filters = qtFilter.split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        // The index counts from 1; 0 keeps the first filter.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);

    const QString currentDir = QDir::currentPath();
    const int result = dialog.exec() == QDialog::Accepted ? kOk : kCancel;
    QDir::setCurrent(currentDir);

    int returned = result;
    if (result == kOk) {
        try {
            const QStringList selected = dialog.selectedFiles();
            if (flags & kMultiSelect) {
                for (const QString& file : selected)
                    paths.push_back(toPath(file));
                if (!selected.isEmpty()) {
                    QString first = QFileInfo(selected.front()).path();
                    if (!first.endsWith(QLatin1Char('/')))
                        first += QLatin1Char('/');
                    path = toPath(first);
                }
            } else if (!selected.isEmpty()) {
                path = toPath(selected.front());
            }
        } catch (const std::bad_alloc&) {
            paths.clear();
            path.clear();
            errorCode = kMemoryFailure;
            errorMessage = util::getMessage(msg::InsufficientMemory_520);
            returned = kMemoryFailure;
        }
    } else {
        // The widget dialog has no extended error: a cancel is code 0.
        errorCode = 0;
        errorMessage = errorText(errorCode);
    }
    if (owner)
        owner->setEnabled(true);
    return returned;
}

std::string FileDialogHelper::getPath(int index) const
{
    if (index == 0 && paths.empty())
        return path;
    if (index < 0 || static_cast<std::size_t>(index) >= paths.size())
        throw std::invalid_argument("FileDialogHelper::getPath: index out of range");
    return paths[static_cast<std::size_t>(index)];
}
