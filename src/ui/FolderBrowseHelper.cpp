#include "ui/FolderBrowseHelper.h"

#include <QApplication>
#include <QFileDialog>

FolderBrowseHelper::FolderBrowseHelper(QWidget* owner) : owner(owner) {}

int FolderBrowseHelper::browse(const char* initialFolder, const char* title, unsigned flags)
{
    (void)flags;
    path = initialFolder ? initialFolder : "";
    QFileDialog dialog(owner ? owner : QApplication::activeWindow(), title ? QString::fromUtf8(title) : QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!path.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(path)));
    if (dialog.exec() != QDialog::Accepted)
        return kCancel;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        path = QFile::encodeName(chosen.front()).toStdString();
    return kOk;
}
