#pragma once

// The screening judgement of the open patient: its report dates, each with
// one entry per modality holding the current judgement, whose findings are
// marks (an arrow) on images with a comment. Saving a judgement is the
// report's; here a judgement saves through the hook it is given.

#include "annotation/AntShape.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZVMObject {
public:
    ZVMObject();
    bool isDeleted() const { return deleted_; }
    void setDeleted(bool on) { deleted_ = on; }
    // The finding lies on the image (its SOP instance UID).
    bool isOnImage(const std::string& sopInstanceUid) const { return sopInstanceUid == sopInstanceUid_; }
    void setFromImage(const std::string& sopInstanceUid, const std::string& fusionSopInstanceUid);
    AntShape& getMark() { return mark_; }
    const AntShape& getMark() const { return mark_; }
    std::string comment;
    // The thumbnails and reading state were renewed this many times.
    int captures = 0;
    void captureImages() { ++captures; }

private:
    bool deleted_ = false;
    std::string sopInstanceUid_;
    std::string fusionSopInstanceUid_;
    AntShape mark_;
};

class ZVMJudgeData {
public:
    std::vector<std::unique_ptr<ZVMObject>> findings;
    // True when the flag changed.
    bool setModified(bool on);
    bool isModified() const { return modified_; }
    // Saves through the hook while modified; the flag clears only when the
    // save succeeded. False when a save failed.
    bool saveIfModified();
    std::function<bool(const ZVMJudgeData&)> saver;
    int saves = 0;

private:
    bool modified_ = false;
};

struct ZVMJudgeModality {
    std::string modality;
    std::unique_ptr<ZVMJudgeData> current;
};

struct ZVMJudgeDate {
    // "%08d" of the examination date.
    std::string text;
    std::vector<ZVMJudgeModality> modalities;
    ZVMJudgeModality* find(const std::string& modality)
    {
        for (ZVMJudgeModality& m : modalities)
            if (m.modality == modality)
                return &m;
        return nullptr;
    }
};

class ZVMJudgeDocument {
public:
    virtual ~ZVMJudgeDocument() = default;
    // The screening report window is open on the patient.
    bool reportOpen = false;
    std::vector<std::unique_ptr<ZVMJudgeDate>> dates;
    ZVMJudgeDate* current = nullptr;
};
