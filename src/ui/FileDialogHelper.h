#pragma once

// Shows the open or save dialog for one or several files and keeps the
// chosen paths, or on failure an error code and its text. The owner is
// disabled while the dialog is up; the current directory is the same before
// and after.

#include <string>
#include <vector>

class QString;
class QWidget;

class FileDialogHelper {
public:
    enum Flags : unsigned { kSave = 2, kMultiSelect = 4 };
    enum Result { kOk = 1, kCancel = 2, kMemoryFailure = -1 };

    // A null owner: the application's active window.
    explicit FileDialogHelper(QWidget* owner);

    // Flag 2: save dialog with an overwrite prompt (else open); flag 4:
    // several files. filter in the "Text (*.txt)|*.txt|All|*.*||" syntax. An
    // initial path naming a folder opens there; any other path opens in its
    // folder with its file name preselected.
    int show(unsigned flags, const char* title, const char* filter, int filterIndex, const char* initialPath,
             const char* defaultExtension);

    // Index 0 of an empty list: the path; otherwise the entry of the list
    // (std::invalid_argument outside it).
    std::string getPath(int index) const;
    const std::vector<std::string>& getPaths() const { return paths; }

    // The Qt filter of a filter in the "description|patterns|...||" syntax.
    static QString toQtFilter(const char* filter);
    // The text of an error code (519 for any code the dialog does not name).
    static std::string errorText(int code);

    QWidget* owner;
    // The chosen file; for several, the folder of the first with a trailing "/".
    std::string path;
    std::vector<std::string> paths;
    std::string errorMessage;
    int errorCode = 0;
};
