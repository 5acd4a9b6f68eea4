#pragma once

// The outside programs a site declares in the start-up ini file ([ANYPROGRAM]
// LIST names them, each has its section "ANYPROGRAM:<name>"), with their
// labels, icons and the fixed block of twenty command ids that starts them;
// and the two tools started when a study is opened ([WAKEUPTOOL]) and when
// the displayed study is cleared ([CLEARTOOL]). The viewer settings object
// owns the one list of the process and loads it at start-up.

#include "app/base/ExternalProgram.h"

#include <QIcon>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ExternalLaunchSource;
class IniFile;
class ImageInfo;
class QMenu;
class StudyInfo;
class QWidget;

class ExternalProgramList {
public:
    // Commands 32863 to 32882 start the programs at indexes 0 to 19; 32883
    // opens a pop-up menu of the programs at the mouse cursor.
    static constexpr int kFirstCommandId = 32863;
    static constexpr int kCommandCount = 20;
    static constexpr int kPopupCommandId = 32883;
    // The twenty program commands in index order.
    static const std::array<int, kCommandCount>& commandIds();
    // The position of the command in the table of twenty; -1 for any other.
    static int indexOfCommand(int commandId);

    // The icon size the viewer settings load the list with.
    static constexpr int kListIconSize = 20;

    ExternalProgramList() = default;
    // Removes the launch folders this process made.
    virtual ~ExternalProgramList();
    ExternalProgramList(const ExternalProgramList&) = delete;
    ExternalProgramList& operator=(const ExternalProgramList&) = delete;

    // Replaces the whole content from the settings: every program of [ANYPROGRAM]
    // LIST in order (split at each comma, names as written, an empty LIST
    // gives none; no upper bound), each with its icon at iconSize when
    // withIcons is set; the temporary number starts again; the two tools.
    void load(const IniFile& ini, bool withIcons, int iconSize);

    int count() const { return static_cast<int>(programs_.size()); }
    bool isEmpty() const { return programs_.empty(); }
    // The program at the index, or null outside the list.
    const ExternalProgram* program(int index) const;

    // Null outside the list; the cached icon for a size of 0 or less; else
    // the program's icon made anew at that size.
    QIcon getIcon(int index, int size) const;
    // The program's name, or message 1864 "(none)" outside the list.
    std::string getLabel(int index) const;

    // The window layer (src/app) builds these two.
    // Appends one item per program, while both ids and programs last: the
    // program's name with the command id of its position in ids. With
    // newColumn the first item begins a new group behind a separator. Returns
    // the number of items appended (0 for an empty list).
    int appendMenuItems(QMenu& menu, std::span<const int> ids, bool newColumn) const;
    // Command 32883: a pop-up menu of the programs on the twenty commands at
    // the mouse cursor; nothing shows for an empty list. The chosen command
    // is posted to the owner as a command event and returned (0 for none).
    int trackPopupMenu(QWidget* owner) const;

    // The number for the next temporary export name: 1 to 20, cyclically
    // (each launch writes into a folder of its own).
    int nextTempNumber();

    // Launches (ExternalProgramListLaunch.cpp) ---------------------------------

    // The program at the index for the document's focus image; false outside
    // the list or when it did not start.
    bool launchAt(int index, ExternalLaunchSource& source);
    // The program for one image of an analysis window; writer draws its
    // bitmap (path, own size).
    bool launchForImage(int index, ImageInfo& image,
                        const std::function<bool(const std::filesystem::path&, bool)>& writer,
                        ExternalLaunchSource& source);
    bool launchClearTool(StudyInfo* study, ExternalLaunchSource& source);
    bool launchWakeUpTool(StudyInfo* study, ExternalLaunchSource& source);
    // A root under which a launch made its folder (removed with the list).
    void noteLaunchRoot(const std::filesystem::path& root);
    // Removes the launch folders of ended processes under the work folder's
    // Temp (called at start-up).
    static void removeStaleLaunchFolders(const std::filesystem::path& root);

    bool isWakeUpToolEnabled() const { return wakeUpToolEnabled_; }
    const std::string& wakeUpToolCommand() const { return wakeUpToolCommand_; }
    const std::string& wakeUpToolParameters() const { return wakeUpToolParameters_; }
    bool isClearToolEnabled() const { return clearToolEnabled_; }
    const std::string& clearToolCommand() const { return clearToolCommand_; }
    const std::string& clearToolParameters() const { return clearToolParameters_; }

private:
    std::vector<std::unique_ptr<ExternalProgram>> programs_;
    std::vector<std::filesystem::path> launchRoots_;
    int tempNumber_ = 0;
    bool wakeUpToolEnabled_ = false;
    std::string wakeUpToolCommand_;
    std::string wakeUpToolParameters_;
    bool clearToolEnabled_ = false;
    std::string clearToolCommand_;
    std::string clearToolParameters_;
};
