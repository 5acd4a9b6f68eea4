#pragma once

// Shows the folder chooser with an initial folder and keeps the chosen path.

#include <string>

class QWidget;

class FolderBrowseHelper {
public:
    enum Result { kOk = 1, kCancel = 2 };

    // A null owner: the application's active window.
    explicit FolderBrowseHelper(QWidget* owner);

    // kOk with the chosen folder as the path, or kCancel with the path left
    // at the initial folder. Only file-system folders can be chosen, so flags
    // add nothing here.
    int browse(const char* initialFolder, const char* title, unsigned flags);
    std::string getPath() const { return path; }

private:
    QWidget* owner;
    std::string path;
};
