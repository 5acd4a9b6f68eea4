#pragma once

// The tag conditions that decide view, laterality and spot modifier of a CR
// or DX mammography image. So far only the conditions are kept: judging
// leaves the image's slots as they are (with the default class lists no
// image is CR mammography anyway). The layouts library completes it.
// Read once at start-up by MammoParam::loadSettings, only read afterwards.

#include <map>
#include <string>

class IniFile;
class ProfileImageView;

class CustomMgJudge {
public:
    static const CustomMgJudge& instance();

    // Keeps the CRMAMMO conditions of section MAMMOGRAPH (keys beginning
    // with "CRMAMMO").
    void read(IniFile& file);
    // May set the view (slot 35), laterality (36) and modifier (37) slots;
    // nothing for a null image.
    void judge(ProfileImageView* image) const;

    const std::map<std::string, std::string>& getConditions() const { return conditions; }

private:
    friend class MammoParam;  // the start-up read
    static CustomMgJudge& writable();

    std::map<std::string, std::string> conditions;
};
