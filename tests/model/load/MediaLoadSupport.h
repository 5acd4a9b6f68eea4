#pragma once

// A test medium made at test time (pydicom writes the files, dcmmkdir the
// DICOMDIR) with a canary file outside it, and an application context that
// answers the loader's questions from a script and records every text.

#include "TempDir.h"
#include "util/AppContext.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/StudyInfoList.h"

// The study of the medium's files.
inline constexpr const char* kMediumStudy = "1.2.826.0.1.3680043.10.44.1";

// What one loader call gave.
struct LoadOutcome {
    bool ok = false;
    StudyInfoList list{true};
    std::vector<std::string> opened;
    std::string firstStudyUID;
};

class ScriptedContext : public IAppContext {
public:
    ScriptedContext();
    ~ScriptedContext() override;

    int showText(const std::string& text, int style) override;
    int showMessage(int messageId, const std::string& arg) override;
    bool runProgress(const std::shared_ptr<ProgressWorker>& job) override;
    // Takes the passwords in order, checking each like the dialog does (a
    // wrong one is told by message 2738); nullopt or none left is Cancel.
    bool askPassword(const std::string& storedDigest, const std::string& hexDigits) override;

    // Answers in order; when they run out, Cancel.
    std::deque<int> answers;
    // Progress runs (counted from 0) that the user cancels before any file.
    std::vector<int> cancelRuns;
    std::vector<std::string> texts;
    std::vector<int> messageIds;
    int runs = 0;
    std::deque<std::optional<std::string>> passwords;
    int passwordQuestions = 0;
};

class MediaTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One loader over the paths, with the UID filter when given.
    static void load(LoadOutcome& out, const std::vector<std::string>& files, const std::vector<std::string>& folders,
                     const std::vector<std::string>* filter = nullptr);
    // Runs the medium script; false when it failed.
    bool script(const std::string& arguments) const;
    // The DICOMDIR of the medium by dcmmkdir.
    void makeDicomDir() const;
    // The canary's study never appears; the number of image records.
    int imageCount(const StudyInfoList& list) const;
    bool holdsCanary(const StudyInfoList& list) const;

    std::filesystem::path root;    // the medium
    std::filesystem::path canary;  // folder of the canary file, outside it
    ScriptedContext context;
};
