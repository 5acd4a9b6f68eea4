#pragma once

// The attachments of a study, read from the study's source: the server
// ("SelectAttach.sql"), the local study database, or the "index.ini" of the
// study's attachment folder on media.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AttachInfo;
class LoginView;
class StudyInfo;

class AttachInfoList {
public:
    explicit AttachInfoList(bool ownsItems) : owns_(ownsItems) {}
    AttachInfoList(const AttachInfoList&) = delete;
    AttachInfoList& operator=(const AttachInfoList&) = delete;
    ~AttachInfoList();

    bool ownsItems() const { return owns_; }
    int getCount() const { return static_cast<int>(items_.size()); }
    AttachInfo* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    void add(AttachInfo* item) { items_.push_back(item); }
    void clear();

    // Refills the list from the study's source; login decides which server
    // attachments the user sees (none: only those for everyone). Throws
    // VMkReadException (948 without a requester or local database, or the
    // failed request's text). False for a media study without attachments.
    bool load(StudyInfo* study, const LoginView* login);
    // Deletes the attachment on the study's store and takes it out of the
    // list (the caller deletes it); false and no change when that fails.
    bool remove(AttachInfo* item);
    // A copy for another study: same owns flag, columns copied, no pictures.
    std::unique_ptr<AttachInfoList> clone(StudyInfo* study) const;

    // A file name of a medium's attachment index inside the folder: no
    // absolute names, no "..", components looked up case-insensitively when
    // the exact name is missing, and no symlink leading out of the folder.
    // Empty when refused or not found.
    static std::filesystem::path resolveMediaFile(const std::filesystem::path& folder, const std::string& name);

private:
    bool loadFromMedia(StudyInfo& study);

    std::vector<AttachInfo*> items_;
    bool owns_;
};
