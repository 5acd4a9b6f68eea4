#pragma once

// Series written at test time by scripts/make_stacks.py, and image records
// that point at their files: a stack's images load from disk for real.

#include "TempDir.h"
#include "TestSource.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "settings/profile/ProfileData.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class StackFiles {
public:
    StackFiles(int stacks, int images, int size) : stacks_(stacks), images_(images)
    {
        const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                    "/tests/model/document/scripts/make_stacks.py " + folder_.path().string() + " " +
                                    std::to_string(stacks) + " " + std::to_string(images) + " " +
                                    std::to_string(size);
        made_ = std::system(command.c_str()) == 0;
    }
    bool made() const { return made_; }
    std::string path(int stack, int image) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "s%d/i%03d.dcm", stack, image);
        return (folder_ / name).string();
    }
    // Records of one series, unloaded, owned by the caller; each has the
    // shared display profile of the test (a stack loads only images that
    // have one).
    std::vector<std::unique_ptr<ImageInfo>> records(int stack) const
    {
        std::vector<std::unique_ptr<ImageInfo>> out;
        for (int i = 0; i < images_; ++i) {
            auto record = std::make_unique<ImageInfo>(nullptr, false, false);
            record->setProfile(&testProfile());
            record->setAttrString(static_cast<int>(ImageAttr::StoragePath), path(stack, i));
            record->setAttrString(static_cast<int>(ImageAttr::SopClassUid), "1.2.840.10008.5.1.4.1.1.2");
            out.push_back(std::move(record));
        }
        return out;
    }
    int stacks() const { return stacks_; }
    static ProfileData& testProfile()
    {
        static ProfileData profile(true);
        return profile;
    }
    int images() const { return images_; }

private:
    TempDir folder_;
    int stacks_;
    int images_;
    bool made_ = false;
};

inline std::vector<ImageInfo*> pointers(const std::vector<std::unique_ptr<ImageInfo>>& records)
{
    std::vector<ImageInfo*> out;
    for (const auto& r : records)
        out.push_back(r.get());
    return out;
}
