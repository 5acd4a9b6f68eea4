#include "platform/RecycleBin.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The names that reached a trash's files folder anywhere below root.
std::vector<std::string> trashed(const fs::path& root)
{
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const fs::path parent = e.path().parent_path();
        const std::string trash = parent.parent_path().filename().string();
        if (parent.filename() == "files" && (trash == "Trash" || trash.starts_with(".Trash")))
            names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(TempDirTest, RecycleBinTakesFilesAndFolderContents)
{
    ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    fs::create_directories(tmp / "data");
    auto file = tmp.write("work/画像.dcm", "x");
    tmp.write("work/folder/a.txt", "a");
    tmp.write("work/folder/sub/b.txt", "b");
    auto outside = tmp.write("outside/keep.txt", "k");
    fs::create_symlink(outside, tmp / "work/folder/link");

    EXPECT_FALSE(FileUtil::moveAllToRecycleBin({(tmp / "missing").string()}, false));
    EXPECT_TRUE(FileUtil::moveAllToRecycleBin({file.string(), (tmp / "work/folder/").string(), (tmp / "none").string()}, true));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::is_directory(tmp / "work/folder"));  // the folder stays, empty
    EXPECT_TRUE(fs::is_empty(tmp / "work/folder"));
    EXPECT_EQ(TempDir::read(outside), "k");
    const std::vector<std::string> expected = {"a.txt", "link", "sub", "画像.dcm"};
    EXPECT_EQ(trashed(tmp.path()), expected);
    EXPECT_FALSE(FileUtil::moveToRecycleBin((tmp / "work/folder").string(), false));  // nothing left in it
}
