// Writing a stack's annotations back: side files beside local images (their
// names, 0600, read back by the loader, removed when every annotation was
// deleted, links and unwritable folders refused), media and profiles that
// save nothing, and the server requests with their results, the spine
// labels and the operation-log note, against a fake store.

#include "StackFixture.h"
#include "TempDir.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/StudyInfo.h"
#include "model/document/StackServices.h"
#include "server/AnnotationFile.h"
#include "settings/profile/ProfileData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FakeStore : public StackServices {
public:
    bool putAnnotation(ImageInfo&, bool, bool management) override
    {
        calls.push_back(management ? "annotation+users" : "annotation");
        return annotationResult;
    }
    bool putPresentation(ImageInfo&, bool cratioOnly) override
    {
        calls.push_back(cratioOnly ? "presentation/cratio" : "presentation");
        if (throwOnPresentation)
            throw std::runtime_error("connection lost");
        return presentationResult;
    }
    bool putSpineLabels(ImageInfo&, bool, bool changed) override
    {
        calls.push_back(changed ? "spine/changed" : "spine");
        return spineResult;
    }
    bool isActionLogOn() override { return actionLog; }
    std::string getLoginUserName() override { return "dr.a"; }
    void writeActionLog(const StudyInfo&, const std::string& patientId, const std::string& action,
                        const std::string& note) override
    {
        notes.push_back(patientId + "|" + action + "|" + note);
    }
    bool hasSpineLabelChanges(ImageModel&, const std::string& uid) override { return uid == changedStudy; }
    void forgetSpineLabelChanges(ImageModel&, const std::string& uid) override { forgotten.push_back(uid); }
    void reloadSpineLabels(ImageModel&, ImageInfo&) override { ++reloads; }

    bool annotationResult = true, presentationResult = true, spineResult = true;
    bool throwOnPresentation = false, actionLog = false;
    std::string changedStudy;
    std::vector<std::string> calls, notes, forgotten;
    int reloads = 0;
};

class StackAnnotationSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImageModel::setServices(&store);
        profile.putPresentation = true;
        local->setValueString(12, "1.2.7");
        server->setValueString(12, "1.2.8");
        server->setValueString(0, "PID1");
    }
    void TearDown() override { ImageModel::setServices(nullptr); }

    // An image of the study read from path, with one marker.
    std::unique_ptr<ImageInfo> imageAt(StudyInfo* study, const fs::path& path, const std::string& position,
                                       bool withMarker = true)
    {
        auto image = makeStackImage({1, 1, 0.0});
        image->setStudy(study);
        image->setDicomPath(path.string());
        image->setAttrString(ImageAttr::PositionNo, position);
        image->setProfile(&profile);
        if (withMarker)
            image->getAnnotation(true)->addMarker(3, 4, false, "", 0xFF, 0, 0);
        return image;
    }

    static std::string text(const fs::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    FakeStore store;
    ProfileData profile;
    TempDir folder;
    std::unique_ptr<StudyInfo> local = std::make_unique<StudyInfo>(2);
    std::unique_ptr<StudyInfo> server = std::make_unique<StudyInfo>(1);
    std::unique_ptr<StudyInfo> media = std::make_unique<StudyInfo>(3);
    ImageModel model;
};

TEST_F(StackAnnotationSave, SideFileNamesFollowTheImageFileName)
{
    const struct Case {
        const char* image;
        const char* position;
        const char* side;
    } cases[] = {
        {"IM1", "12", "IM1.12.at5"},
        {"IM11", "2", "IM11.2.at5"},
        {"IMG.dcm", "3", "IMG.3.at5"},
        {"x.dcm/IMG.dcm", "0", "x.dcm/IMG.0.at5"},
        {"CT.dcm.dcm", "2", "CT.dcm.2.at5"},
        {"IM2", "", "IM2.0.at5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const fs::path path = folder.path() / c.image;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        auto image = imageAt(local.get(), path, c.position);
        ASSERT_TRUE(model.saveImageAnnotations(image.get()));
        const fs::path side = folder.path() / c.side;
        ASSERT_TRUE(fs::is_regular_file(side));
        struct stat st {};
        ASSERT_EQ(::stat(side.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The loader finds and reads what was written.
        auto reread = imageAt(local.get(), path, c.position, false);
        ASSERT_TRUE(loadAnnotationFile(*reread, path.string()));
        ASSERT_NE(reread->getAnnotation(false), nullptr);
        ASSERT_EQ(reread->getAnnotation(false)->getCount(), 1);
        EXPECT_EQ(reread->getAnnotation(false)->getAt(0)->getTypeName(), "marker");
    }
    EXPECT_TRUE(fs::is_directory(folder.path() / "x.dcm")) << "a folder named x.dcm stays as it is";
    EXPECT_FALSE(fs::exists(folder.path() / "x.IMG.0.at5"));
}

TEST_F(StackAnnotationSave, DeletingEveryAnnotationRemovesTheFile)
{
    const fs::path path = folder.path() / "IMG.dcm";
    std::ofstream(path) << "x";
    auto drawn = imageAt(local.get(), path, "0");
    ASSERT_TRUE(model.saveImageAnnotations(drawn.get()));
    const fs::path side = folder.path() / "IMG.0.at5";
    ASSERT_TRUE(fs::exists(side));
    const std::string written = text(side);

    // Loaded and left alone: the file stays as it is.
    auto untouched = imageAt(local.get(), path, "0", false);
    ASSERT_TRUE(loadAnnotationFile(*untouched, path.string()));
    ASSERT_TRUE(model.saveImageAnnotations(untouched.get()));
    EXPECT_EQ(text(side), written);

    // Loaded and every object deleted: the file goes.
    auto loaded = imageAt(local.get(), path, "0", false);
    ASSERT_TRUE(loadAnnotationFile(*loaded, path.string()));
    ASSERT_TRUE(loaded->getAnnotation(false)->removeByType("marker"));
    ASSERT_TRUE(model.saveImageAnnotations(loaded.get()));
    EXPECT_FALSE(fs::exists(side));
    auto again = imageAt(local.get(), path, "0", false);
    EXPECT_FALSE(loadAnnotationFile(*again, path.string()));
}

TEST_F(StackAnnotationSave, LinksAndUnwritableFoldersAreRefused)
{
    const fs::path path = folder.path() / "IMG.dcm";
    std::ofstream(path) << "x";
    const fs::path elsewhere = folder.path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    fs::create_symlink(elsewhere, folder.path() / "IMG.0.at5");
    auto image = imageAt(local.get(), path, "0");
    EXPECT_FALSE(model.saveImageAnnotations(image.get()));
    EXPECT_EQ(text(elsewhere), "keep");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "IMG.0.at5"));
    // Deleting everything does not remove through the link either.
    image->getAnnotation(false)->removeByType("marker");
    EXPECT_FALSE(model.saveImageAnnotations(image.get()));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "IMG.0.at5"));

    // A folder that cannot take the file: missing, and (for a user the
    // permissions bind) read-only.
    auto lost = imageAt(local.get(), folder.path() / "missing" / "IMG.dcm", "0");
    EXPECT_FALSE(model.saveImageAnnotations(lost.get()));
    if (::geteuid() != 0) {
        const fs::path locked = folder.path() / "locked";
        fs::create_directories(locked);
        std::ofstream(locked / "IMG.dcm") << "x";
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        auto readOnly = imageAt(local.get(), locked / "IMG.dcm", "0");
        EXPECT_FALSE(model.saveImageAnnotations(readOnly.get()));
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST_F(StackAnnotationSave, MediaFailedImagesAndProfilesWithoutPutPresentationSaveNothing)
{
    const fs::path path = folder.path() / "IMG.dcm";
    std::ofstream(path) << "x";
    auto onMedia = imageAt(media.get(), path, "0");
    EXPECT_FALSE(model.saveImageAnnotations(onMedia.get()));
    EXPECT_FALSE(model.saveImageAnnotations(nullptr));
    auto failed = imageAt(local.get(), path, "0");
    failed->setImageError(true, "broken");
    EXPECT_FALSE(model.saveImageAnnotations(failed.get()));
    EXPECT_FALSE(fs::exists(folder.path() / "IMG.0.at5"));

    // Not saved: each object but the second spine style reads the stored
    // spine labels again.
    ProfileData off;
    auto image = imageAt(local.get(), path, "0");
    image->setProfile(&off);
    image->getAnnotation(false)->add(std::make_unique<AntObject>("spine2"));
    image->getAnnotation(false)->add(std::make_unique<AntObject>("spine"));
    EXPECT_FALSE(model.saveImageAnnotations(image.get()));
    EXPECT_EQ(store.reloads, 2);
    EXPECT_FALSE(fs::exists(folder.path() / "IMG.0.at5"));
    EXPECT_TRUE(store.calls.empty());
}

TEST_F(StackAnnotationSave, ServerSavesAnswerWithTheRequestsResults)
{
    const struct Case {
        const char* name;
        bool presentation, spine, throws;
        bool expected;
    } cases[] = {
        {"both succeed", true, true, false, true},
        {"presentation fails", false, true, false, false},
        {"spine labels fail", true, false, false, false},
        {"the connection breaks", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.presentationResult = c.presentation;
        store.spineResult = c.spine;
        store.throwOnPresentation = c.throws;
        auto image = imageAt(server.get(), "", "0");
        EXPECT_EQ(model.saveImageAnnotations(image.get()), c.expected);
    }
    store.calls.clear();
    store.throwOnPresentation = false;
    store.presentationResult = store.spineResult = true;
    auto unprofiled = imageAt(server.get(), "", "0");
    unprofiled->setProfile(nullptr);
    EXPECT_FALSE(model.saveImageAnnotations(unprofiled.get()));
    EXPECT_TRUE(store.calls.empty());
}

TEST_F(StackAnnotationSave, SpineLabelsAndTheOperationLogNote)
{
    store.actionLog = true;
    store.changedStudy = "1.2.8";
    profile.putCRatioOnly = true;
    auto image = imageAt(server.get(), "", "");
    image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3.9");
    ASSERT_TRUE(model.saveImageAnnotations(image.get()));
    EXPECT_EQ(store.calls, (std::vector<std::string>{"presentation/cratio", "spine/changed"}));
    EXPECT_EQ(store.forgotten, std::vector<std::string>{"1.2.8"});
    ASSERT_EQ(store.notes.size(), 1u);
    EXPECT_EQ(store.notes[0], "PID1|annotationsave|Type:JRV_ANT/User:dr.a/SOP_IUID:1.2.3.9/Position:");

    // A failed spine-label save keeps the changes and writes no note.
    store.calls.clear();
    store.forgotten.clear();
    store.spineResult = false;
    EXPECT_FALSE(model.saveImageAnnotations(image.get()));
    EXPECT_TRUE(store.forgotten.empty());
    EXPECT_EQ(store.notes.size(), 1u);

    // With the annotation put mode the annotation store takes them.
    ImageModelSettings& s = ImageModel::settings();
    const ImageModelSettings kept = s;
    s.annotationPutMode = s.annotationPutAllowed = true;
    store.calls.clear();
    store.spineResult = true;
    EXPECT_TRUE(model.saveImageAnnotations(image.get()));
    EXPECT_EQ(store.calls.front(), "annotation");
    store.annotationResult = false;
    store.calls.clear();
    EXPECT_FALSE(model.saveImageAnnotations(image.get()));
    EXPECT_EQ(store.calls.size(), 1u) << "no spine labels after a failed put";
    s = kept;
}

} // namespace
