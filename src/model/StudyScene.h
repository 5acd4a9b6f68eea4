#pragma once

// One saved reading situation of a study: who registered it and when, a
// comment and whether it is the study's published scene. The reading state
// itself lives beside it in the server's profile store as "<name>.prs"
// (ini form) and "<name>.xml" (XML form).

#include <memory>
#include <string>

class IniFile;
class LoginView;

class StudyScene {
public:
    StudyScene() = default;
    virtual ~StudyScene();
    StudyScene(const StudyScene&) = default;
    StudyScene& operator=(const StudyScene&) = default;

    std::unique_ptr<StudyScene> clone() const { return std::make_unique<StudyScene>(*this); }

    // Now as the last time, the comment, and the user's ID and name (both
    // empty without a user).
    void stamp(const std::string& comment, const LoginView* user);
    void setPublish(bool on) { publish = on; }
    bool isPublished() const { return publish; }

    // The last time and the user ID (when there is one) as a file name:
    // "2024_01_15 10_20_30 u1". A scene saved under a name the list already
    // held keeps the name it was given instead.
    std::string getFileName() const;
    // The comment (or "(no subject)"), a tab, the user name and a blank
    // when there is a user, and the last time for display.
    std::string getDisplayText() const;

    // Section "SCENE:<i + 1>" of the scene index.
    void readFromIni(const IniFile& index, int i);
    void writeToIni(IniFile& index, int i) const;

    std::string userId;
    std::string userName;
    std::string lastTime;  // "%Y/%m/%d %H:%M:%S", local time
    std::string comment;   // may hold line breaks
    bool publish = false;
    // The file name the scene was saved under when the derived one was
    // taken; empty otherwise.
    std::string savedName;
};
