#pragma once

// The attachments of a study (documents and files kept with it). So far the
// list carries whether it owns its items and copies with the study.

class AttachInfoList {
public:
    explicit AttachInfoList(bool ownsItems) : owns_(ownsItems) {}
    AttachInfoList(const AttachInfoList&) = default;
    AttachInfoList& operator=(const AttachInfoList&) = default;
    ~AttachInfoList();

    bool ownsItems() const { return owns_; }
    int getCount() const { return 0; }

private:
    bool owns_;
};
