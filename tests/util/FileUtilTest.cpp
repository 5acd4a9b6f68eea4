#include "util/FileUtil.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string str(const fs::path& p) { return p.string(); }

} // namespace

TEST(FileUtilPath, TextFunctions)
{
    EXPECT_EQ(FileUtil::addBackslash("/a/b"), "/a/b/");
    EXPECT_EQ(FileUtil::addBackslash("/a/b/"), "/a/b/");
    EXPECT_EQ(FileUtil::addBackslash(""), "");
    EXPECT_EQ(FileUtil::addBackslash("/a/表"), "/a/表/");
    EXPECT_EQ(FileUtil::removeBackslashes("/a///"), "/a");
    EXPECT_EQ(FileUtil::removeBackslash("/a///"), "/a//");
    EXPECT_EQ(FileUtil::removeBackslash("/a"), "/a");
    EXPECT_EQ(FileUtil::getFolder("/data/study/list.txt"), "/data/study/");
    EXPECT_EQ(FileUtil::getFolder("list.txt"), "");
    EXPECT_EQ(FileUtil::getFileName("/data/画像.dcm", true), "画像.dcm");
    EXPECT_EQ(FileUtil::getFileName("/data/画像.dcm", false), "画像");
    EXPECT_EQ(FileUtil::getFileName("/data.d/readme", false), "readme");
    EXPECT_EQ(FileUtil::getExtension("/data.d/a.tar.gz"), ".gz");
    EXPECT_EQ(FileUtil::getExtension("/data.d/readme"), "");
    EXPECT_EQ(FileUtil::getExtension("/home/.profile"), "");
    EXPECT_EQ(FileUtil::quoteIfBlank("a b"), "\"a b\"");
    EXPECT_EQ(FileUtil::quoteIfBlank("a "), "a ");
    EXPECT_EQ(FileUtil::quoteIfBlank("\"a b\""), "\"a b\"");
    EXPECT_EQ(FileUtil::quoteIfBlank("abc"), "abc");
}

TEST(FileUtilPath, ResolveAndRelative)
{
    const char* base = "/data/study/list.txt";
    EXPECT_EQ(util::resolvePath(base, "/x/y"), "/x/y");
    EXPECT_EQ(util::resolvePath(base, "..\\b\\c.dcm"), "/data/b/c.dcm");
    EXPECT_EQ(util::resolvePath(base, "./a/../b"), "/data/study/b");
    EXPECT_EQ(FileUtil::getRelativePath("/data/study/list.txt", false, "/data/b/c.dcm", false), "../b/c.dcm");
    EXPECT_EQ(FileUtil::getRelativePath("/data/study", true, "/data/study/x", false), "x");
    EXPECT_EQ(FileUtil::getRelativePath("/data/study/", true, "/data/study/", true), ".");
    EXPECT_EQ(FileUtil::getRelativePath("/data", true, "rel/x", false), "");
    std::string absolute = FileUtil::toAbsolutePath("lang/en");
    EXPECT_EQ(absolute.front(), '/');
    EXPECT_TRUE(absolute.ends_with("/lang/en"));
    EXPECT_EQ(FileUtil::toAbsolutePath("/etc/x"), "/etc/x");
}

TEST(FileUtilNames, SanitisingTable)
{
    struct Case {
        const char* text;
        const char* base;
        const char* file;
    };
    const Case cases[] = {
        {"CT/MR: head, neck", "CT_MR_ head_ neck", "CT/MR_ head_ neck"},
        {"  lead blanks stay  ", "  lead blanks stay", "  lead blanks stay"},
        {"山田^太郎", "山田^太郎", "山田^太郎"},
        {"..", "__", "__"},
        {".", "_", "_"},
        {"../../etc/passwd", ".._.._etc_passwd", "__/__/etc/passwd"},
        {"/work/../x", "_work_.._x", "/work/__/x"},
        {"a\\b", "a_b", "a_b"},
        {"tab\there\x7f", "tab_here_", "tab_here_"},
        {"bad\xff\xfe utf8 \xe5\xb1", "bad__ utf8 __", "bad__ utf8 __"},
        {"q?*<>|\"", "q______", "q______"},
        {"...", "...", "..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileUtil::makeValidBaseName(c.text, '_'), c.base) << c.text;
        EXPECT_EQ(FileUtil::makeValidFileName(c.text, '_'), c.file) << c.text;
    }
}

TEST(FileUtilNames, PatternMatching)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"a.dcm", "*.dcm", true},     {"A.DCM", "*.dcm", true},     {"a.dcm.bak", "*.dcm", false},
        {"noext", "*.*", true},       {"画像1.dcm", "画像?.dcm", true}, {"画像12.dcm", "画像?.dcm", false},
        {"x[1]", "x[1]", true},       {"", "*", true},              {"abc", "a*c*", true},
        {"abc", "a*d", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtil::matchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(TempDirTest, FileQueries)
{
    auto file = tmp.write("読み取り専用.dcm", std::string(1000, 'x'));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(tmp / "sub");
    fs::create_symlink(tmp / "missing", tmp / "dangling");

    EXPECT_EQ(FileUtil::getFileSize(str(file)), 1000u);  // read-only files have their size
    EXPECT_EQ(FileUtil::getFileSize(str(tmp / "sub")), 0u);
    EXPECT_EQ(FileUtil::getFileSize(str(tmp / "missing")), 0u);
    EXPECT_EQ(FileUtil::getPathType(str(file)), 0);
    EXPECT_EQ(FileUtil::getPathType(str(tmp / "sub") + "//"), 1);
    EXPECT_EQ(FileUtil::getPathType(str(tmp / "missing")), 2);
    EXPECT_EQ(FileUtil::getPathType(str(tmp / "dangling")), 0);
    EXPECT_TRUE(FileUtil::hasEntries(str(tmp.path())));
    EXPECT_FALSE(FileUtil::hasEntries(str(tmp / "sub")));
    EXPECT_FALSE(FileUtil::hasEntries(str(tmp / "missing")));
}

TEST_F(TempDirTest, FileSizeBeyondFourGiB)
{
    auto file = tmp.write("sparse", "");
    fs::resize_file(file, (std::uintmax_t{1} << 32) + 5);  // sparse: costs no disk
    EXPECT_EQ(FileUtil::getFileSize(str(file)), (std::uint64_t{1} << 32) + 5);
}

TEST_F(TempDirTest, CountAndListFiles)
{
    tmp.write("d/Thumbs.db", "");
    tmp.write("d/thumbs.DB", "");
    tmp.write("d/画像.DCM", "");
    tmp.write("d/b.txt", "");
    tmp.write("d/sub/inner.dcm", "");
    EXPECT_EQ(FileUtil::countFiles(str(tmp / "d")), 2);

    std::vector<std::string> list{"kept"};
    FileUtil::listFiles(list, str(tmp / "d"), "dcm");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(list[1], str(tmp / "d" / "画像.DCM"));
    list.clear();
    FileUtil::listFiles(list, str(tmp / "d") + "/", "");
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(TempDirTest, MakeFolder)
{
    tmp.write("file", "x");
    EXPECT_TRUE(FileUtil::makeFolder(str(tmp / "新しい/b/c/")));
    EXPECT_TRUE(fs::is_directory(tmp / "新しい/b/c"));
    EXPECT_TRUE(FileUtil::makeFolder(str(tmp / "新しい/b/c")));  // already there
    EXPECT_FALSE(FileUtil::makeFolder(str(tmp / "file/below")));
    EXPECT_FALSE(fs::exists(tmp / "file/below"));
    EXPECT_FALSE(FileUtil::makeFolder(""));
    ASSERT_TRUE(FileUtil::makeFolder(str(tmp / "private"), 0700));
    EXPECT_EQ(fs::status(tmp / "private").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(TempDirTest, TimeStampSubFoldersAreUnique)
{
    const std::string parent = str(tmp / "out");
    std::vector<std::string> made(8);
    {
        std::vector<std::jthread> threads;
        for (auto& m : made)
            threads.emplace_back([&m, &parent] { m = FileUtil::makeTimeStampSubFolder(parent, "DICOMSAVE-", 3); });
    }
    for (const auto& m : made) {
        ASSERT_FALSE(m.empty());
        EXPECT_TRUE(fs::is_directory(m));
        std::string name = fs::path(m).filename().string();
        EXPECT_EQ(name.size(), std::string("DICOMSAVE-").size() + 14 + 4) << name;
        EXPECT_TRUE(name.starts_with("DICOMSAVE-")) << name;
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
    EXPECT_EQ(FileUtil::makeTimeStampSubFolder("///", "X-", 3), "");
}

TEST_F(TempDirTest, RemovalNeverFollowsLinks)
{
    // Outside the folder to remove: must survive.
    auto outside = tmp.write("outside/keep.txt", "precious");
    auto ro = tmp.write("victim/読み取り専用.txt", "r");
    fs::permissions(ro, fs::perms::owner_read);
    tmp.write("victim/ro-folder/inner.txt", "i");
    fs::permissions(tmp / "victim/ro-folder", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(tmp / "outside", tmp / "victim/link-to-folder");
    fs::create_symlink(outside, tmp / "victim/link-to-file");

    EXPECT_TRUE(FileUtil::removeFile(str(tmp / "victim/link-to-file")));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(FileUtil::removeFile(str(tmp / "victim/ro-folder")));  // not a file

    EXPECT_TRUE(FileUtil::removeFolder(str(tmp / "victim").c_str()));
    EXPECT_FALSE(fs::exists(tmp / "victim"));
    EXPECT_EQ(TempDir::read(outside), "precious");

    // A path that is itself a link loses only the link.
    fs::create_directory_symlink(tmp / "outside", tmp / "link");
    EXPECT_TRUE(FileUtil::removeFolder(str(tmp / "link").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "link")));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(FileUtil::removeFolder(str(tmp / "nothing").c_str()));
    EXPECT_FALSE(FileUtil::removeFolder(str(outside).c_str()));
}

TEST_F(TempDirTest, RemoveFolderContentsByPattern)
{
    tmp.write("c/a.tmp", "");
    tmp.write("c/B.TMP", "");
    tmp.write("c/keep.dcm", "");
    tmp.write("c/x.tmp/inner", "");  // a folder that matches goes whole
    tmp.write("outside/keep", "");
    fs::create_directory_symlink(tmp / "outside", tmp / "c/l.tmp");
    EXPECT_TRUE(FileUtil::removeFolderContents(str(tmp / "c"), "*.tmp"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp / "c"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.dcm"});
    EXPECT_TRUE(fs::exists(tmp / "outside/keep"));
    EXPECT_TRUE(FileUtil::removeFolderContents(str(tmp / "c"), "*.*"));
    EXPECT_FALSE(FileUtil::hasEntries(str(tmp / "c")));
    EXPECT_FALSE(FileUtil::removeFolderContents(str(tmp / "none"), "*"));
}

TEST_F(TempDirTest, ClearReadOnly)
{
    auto file = tmp.write("ro", "x");
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_TRUE(FileUtil::clearReadOnly(str(file)));
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(FileUtil::clearReadOnly(str(tmp / "missing")));
}

TEST_F(TempDirTest, CopyViaWorkFile)
{
    auto source = tmp.write("src/画像.dcm", "DICM data");
    fs::create_directory(tmp / "dst");
    const std::string dest = str(tmp / "dst/画像.dcm");
    tmp.write("dst/画像.tmp", "stale work file");

    FileUtil::copyFileViaWorkFile(str(source), dest, ".tmp");
    EXPECT_EQ(TempDir::read(dest), "DICM data");
    EXPECT_FALSE(fs::exists(tmp / "dst/画像.tmp"));
    EXPECT_TRUE(fs::exists(source));

    EXPECT_THROW(FileUtil::copyFileViaWorkFile(str(source), dest, ".tmp"), FileUtil::FileException);
    EXPECT_EQ(TempDir::read(dest), "DICM data");
    try {
        FileUtil::copyFileViaWorkFile(str(tmp / "missing"), str(tmp / "dst/new.dcm"), ".tmp");
        ADD_FAILURE() << "no exception";
    } catch (const TAppException& e) {
        EXPECT_NE(std::string(e.getMessage()).find(str(tmp / "missing")), std::string::npos) << e.getMessage();
    }
    EXPECT_FALSE(fs::exists(tmp / "dst/new.dcm"));
    EXPECT_FALSE(fs::exists(tmp / "dst/new.tmp"));
}
