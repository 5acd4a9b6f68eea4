// Loading a stack's images from a folder of CT files made at test time
// (pydicom writes them, dcmcjpls compresses every other one to JPEG-LS, one
// is cut short): the availability and its texts and log lines, the retry
// in the other format, the offline recovery of server studies, the images
// for tiles, the next image for the loaders, the foreground and background
// loads meeting on one image with real threads, and the movie clients.
#include "StackFixtures.h"
#include "state/RecordingHost.h"

#include "image/VMkImage.h"
#include "model/ImageInfoLocker.h"
#include "model/StudyInfo.h"
#include "model/document/IDocumentHost.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "mpr/VoxelData.h"
#include "platform/WindowMessageEvent.h"
#include "platform/WindowRegistry.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFileMap.h"
#include "ui/base/ModelEvents.h"
#include "ui/base/Observer.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/NamedBuffer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kImages = 20;
constexpr int kTruncated = 7;

// Runs the event loop until the condition holds; false after 30 s.
template<typename Condition>
bool pumpUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The shared stack settings back to their defaults around a test.
struct SettingsRestore {
    SettingsRestore() { ImageModel::settings() = ImageModelSettings{}; }
    ~SettingsRestore() { ImageModel::settings() = ImageModelSettings{}; }
};

void ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "stack_loading_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// The application side of the test: a log in the temporary folder and the
// start-up settings.
class LoadContext : public IAppContext {
public:
    explicit LoadContext(const std::filesystem::path& folder)
        : logger(Logger::kDebug, folder.string().c_str(), "load", 1)
    {
    }
    Logger* getLogger() override { return &logger; }
    IniFile* getIniFile(int kind) override { return kind == 1 ? &startup : nullptr; }
    std::string log() const { return TempDir::read(logger.dayFilePath(Logger::today())); }

    Logger logger;
    IniFileMap startup;
};

// The folder of 20 CT images of 512 x 512, every odd one JPEG-LS.
class CtFolder {
public:
    CtFolder() : files_(1, kImages, 512)
    {
        if (!files_.made())
            return;
        for (int i = 1; i < kImages; i += 2) {
            const std::string path = files_.path(0, i);
            const std::string command = "dcmcjpls " + path + " " + path + ".jls && mv " + path + ".jls " + path;
            if (std::system(command.c_str()) != 0)
                return;
        }
        const std::filesystem::path cut = files_.path(0, kTruncated);
        std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 2 / 5);
        made_ = true;
    }
    bool made() const { return made_; }
    std::string path(int i) const { return files_.path(0, i); }
    std::vector<std::unique_ptr<ImageInfo>> records() const
    {
        auto out = files_.records(0);
        for (int i = 0; i < kImages; ++i)
            out[static_cast<std::size_t>(i)]->setDicomPath(path(i));
        return out;
    }

private:
    StackFiles files_;
    bool made_ = false;
};

class Recorder : public Observer {
public:
    void update(Subject*, std::int32_t message, std::intptr_t param) override
    {
        codes.emplace_back(message, param);
    }
    bool saw(std::int32_t message, std::intptr_t param) const
    {
        for (const auto& [m, p] : codes)
            if (m == message && p == param)
                return true;
        return false;
    }
    std::vector<std::pair<std::int32_t, std::intptr_t>> codes;
};

// The window of a stack: records the loaded-image messages it receives.
class StackWindow : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            const auto* m = static_cast<WindowMessageEvent*>(e);
            if (m->message() == ImageModel::kImageLoadedMessage)
                loaded.push_back(static_cast<int>(m->lParam()));
            return true;
        }
        return QObject::event(e);
    }
    std::vector<int> loaded;
};

class StackImageLoadingTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        ASSERT_TRUE(folder.made());
        util::setAppContext(&context);
        model.setImages(pointers(records), false);
        model.setReady(true);
        model.setAvailability(0);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    static std::string text(int id, const std::string& arg = {}) { return util::getMessage(id, arg); }

    // The reconstructed list of a view mode: records without pixels at the
    // angles, which the stack's volume fills from the stack's first image.
    std::vector<ImageInfo*> showReconstructed(const std::vector<int>& angles, int viewMode)
    {
        std::vector<ImageInfo*> recon;
        for (int angle : angles) {
            auto* image = new ImageInfo(nullptr, false, false);
            image->setProfile(&StackFiles::testProfile());
            ImageInfo::ResliceParameters parameters;
            parameters.kind = viewMode;
            parameters.value = angle;
            image->setResliceOf(*image, parameters);
            recon.push_back(image);
        }
        model.setReconImages(recon);
        model.setViewModeValue(viewMode);
        model.setVolume(&volume);
        static ImageInfo* source = nullptr;
        source = records[0].get();
        ImageModel::setReconstructor(
            [](VoxelData&, ImageInfo& image, int) { return image.createPixelImageFrom(*source, false, false); });
        return recon;
    }
    void showStackList()
    {
        ImageModel::setReconstructor(nullptr);
        model.setViewModeValue(0);
        model.setVolume(nullptr);
    }

    SettingsRestore reset;
    LoadContext context{tmp.path() / "log"};
    CtFolder folder;
    std::vector<std::unique_ptr<ImageInfo>> records = folder.records();
    VoxelData volume{512, 512};
    ImageModel model;
    std::string work1, work2;
};

TEST_F(StackImageLoadingTest, TheStackLoadsEveryImageButTheTruncatedOne)
{
    for (int i = 0; i < kImages; ++i) {
        ImageInfo* image = model.loadImage(i, nullptr, nullptr, nullptr, nullptr, 0, false);
        if (i == kTruncated) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr) << i;
        ASSERT_TRUE(image->hasPixelImage()) << i;
        EXPECT_EQ(image->getWidth(), 512);
        EXPECT_EQ(image->getHeight(), 512);
        EXPECT_FALSE(image->hasImageError());
    }
    EXPECT_EQ(model.getAvailability(), 1);
    const ImageInfo& cut = *records[kTruncated];
    EXPECT_FALSE(cut.hasPixelImage());
    EXPECT_TRUE(cut.hasImageError());
    EXPECT_FALSE(model.getAvailabilityText().empty());
    EXPECT_EQ(cut.getImageErrorText(), model.getAvailabilityText());
    const std::string log = context.log();
    // The log indents the text's second line under the first.
    const std::string failed = text(msg::FailedToReadDICOMImage_2239, "");
    EXPECT_NE(log.find(failed.substr(0, failed.find('\n'))), std::string::npos);
    EXPECT_NE(log.find(model.getAvailabilityText()), std::string::npos);
    EXPECT_NE(log.find(text(msg::ImageModelLoadImageFailedToLoadImage_2234)), std::string::npos);
    EXPECT_EQ(log.find(text(msg::AlsoFailedToReadJpegImage_2241, "")), std::string::npos);
    EXPECT_NE(log.find(text(msg::StartReadingImages_2238)), std::string::npos);
    // A failed image is not handed to the loaders again.
    EXPECT_EQ(model.findNearestShowableImage(false), -1);
}

TEST_F(StackImageLoadingTest, RetryInTheOtherFormatLogsBothFailures)
{
    ImageModel::settings().retryOtherFormat = true;
    EXPECT_EQ(model.loadImage(kTruncated, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    const std::string log = context.log();
    const std::size_t first = log.find(text(msg::FailedToReadDICOMImage_2239).substr(0, 20));
    const std::size_t second = log.find(text(msg::AlsoFailedToReadJpegImage_2241).substr(0, 20));
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(records[kTruncated]->getImageMode(), 1);  // the JPEG form was tried last
    EXPECT_TRUE(records[kTruncated]->hasImageError());
    // A good image still loads in its own format.
    EXPECT_NE(model.loadImage(2, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
}

TEST_F(StackImageLoadingTest, DicomFirstLoadsTheDicomFileOfAJpegRecord)
{
    ImageModel::settings().dicomFirst = true;
    records[4]->setJpegPath((tmp.path() / "missing.jpg").string());
    records[4]->setImageMode(1);
    EXPECT_NE(model.loadImage(4, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_EQ(records[4]->getImageMode(), 2);
}

TEST_F(StackImageLoadingTest, WithoutAProfileOrOnAnOfflineStackNothingLoads)
{
    records[3]->setProfile(nullptr);
    EXPECT_FALSE(model.prepareImage(records[3].get(), nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(records[3]->hasPixelImage());
    model.setAvailability(2);
    EXPECT_FALSE(model.prepareImage(records[4].get(), nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(model.fetchImage(4, work1, work2, nullptr, nullptr, true, false), nullptr);
    EXPECT_FALSE(records[4]->hasPixelImage());
    EXPECT_FALSE(model.prepareImage(nullptr, nullptr, nullptr, nullptr, nullptr, false));
}

TEST_F(StackImageLoadingTest, BulkLoadingLoadsPixelsAndRendersNothing)
{
    util::NamedBuffer target;
    records[0]->setPaneSize(256, 256);
    model.setBulkLoading(true);
    ASSERT_NE(model.loadImage(0, &target, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_FALSE(records[0]->getPixelImage()->isRenderValid());
    model.setBulkLoading(false);
    ASSERT_NE(model.loadImage(0, &target, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_TRUE(records[0]->getPixelImage()->isRenderValid());
    EXPECT_TRUE(model.isImageDrawable(records[0].get()));
    EXPECT_FALSE(model.isImageDrawable(records[1].get()));
}

// The window side of the disc changer, scripted.
class ScriptedRecovery : public ImageModel::IOfflineRecovery {
public:
    void requestRecovery(ImageModel& model) override { requested.push_back(&model); }
    bool askForMedium(ImageInfo&, const std::string& label) override
    {
        labels.push_back(label);
        if (onConfirm)
            onConfirm();
        const bool answer = mediumAnswers.empty() ? false : mediumAnswers.front();
        if (!mediumAnswers.empty())
            mediumAnswers.erase(mediumAnswers.begin());
        return answer;
    }
    bool askRetry() override
    {
        ++retryQuestions;
        const bool answer = retryAnswers.empty() ? false : retryAnswers.front();
        if (!retryAnswers.empty())
            retryAnswers.erase(retryAnswers.begin());
        return answer;
    }
    std::vector<ImageModel*> requested;
    std::vector<std::string> labels;
    std::vector<bool> mediumAnswers;
    std::vector<bool> retryAnswers;
    int retryQuestions = 0;
    std::function<void()> onConfirm;
};

class OfflineRecoveryTest : public StackImageLoadingTest {
protected:
    void SetUp() override
    {
        StackImageLoadingTest::SetUp();
        study.setServer(&server);
        for (auto& r : records)
            r->setStudy(&study);
        ImageModel::settings().discChanger = true;
        ImageModel::setOfflineRecovery(&recovery);
        // Image 5 is on the disc that is not in the drive.
        offline = folder.path(5);
        std::filesystem::rename(offline, offline + ".away");
    }
    void TearDown() override
    {
        ImageModel::setOfflineRecovery(nullptr);
        StackImageLoadingTest::TearDown();
    }

    VMkRequester server;
    StudyInfo study{1};
    ScriptedRecovery recovery;
    std::string offline;
};

TEST_F(OfflineRecoveryTest, ACancelledRecoveryStopsTheStack)
{
    records[5]->setAttrString(ImageAttr::DiscNo, "0042");
    // Painting asks: the dialogs do not run from inside the drawing.
    EXPECT_EQ(model.loadImage(5, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    ASSERT_EQ(recovery.requested.size(), 1u);
    EXPECT_TRUE(recovery.labels.empty());
    EXPECT_TRUE(model.hasPendingRecovery());
    // Asked once while it waits.
    EXPECT_EQ(model.loadImage(5, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_EQ(recovery.requested.size(), 1u);

    recovery.mediumAnswers = {false, false};
    recovery.retryAnswers = {true, false};
    EXPECT_FALSE(model.runOfflineRecovery());
    EXPECT_EQ(recovery.labels, (std::vector<std::string>{"0042", "0042"}));
    EXPECT_EQ(recovery.retryQuestions, 2);
    EXPECT_EQ(model.getAvailability(), 2);
    EXPECT_TRUE(model.isOfflineRecoveryDone());
    EXPECT_EQ(model.getAvailabilityText(), text(msg::OfflineData_2236) + "\nDisc0042");

    // The next image is refused at once: not even read.
    EXPECT_EQ(model.loadImage(6, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_FALSE(records[6]->hasPixelImage());
    EXPECT_FALSE(records[6]->hasImageError());
    EXPECT_EQ(model.fetchImage(6, work1, work2, nullptr, nullptr, true, false), nullptr);
    EXPECT_FALSE(records[6]->hasPixelImage());
    EXPECT_EQ(recovery.requested.size(), 1u);
}

TEST_F(OfflineRecoveryTest, AnEmptyLabelGivesNoDiscLine)
{
    EXPECT_EQ(model.loadImage(5, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_FALSE(model.runOfflineRecovery());
    EXPECT_EQ(model.getAvailabilityText(), text(msg::OfflineData_2236));
}

TEST_F(OfflineRecoveryTest, AConfirmedDiscThatStillFailsIsLogged)
{
    records[5]->setAttrString(ImageAttr::DiscNo, "7");
    EXPECT_EQ(model.loadImage(5, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    recovery.mediumAnswers = {true};
    EXPECT_FALSE(model.runOfflineRecovery());
    EXPECT_EQ(model.getAvailability(), 2);
    const std::string expected = text(msg::FailedToRestoreOfflineMedia_2237) + "\nDisc7";
    EXPECT_EQ(model.getAvailabilityText(), expected);
    EXPECT_NE(context.log().find(text(msg::FailedToRestoreOfflineMedia_2237)), std::string::npos);
}

TEST_F(OfflineRecoveryTest, AConfirmedDiscLoadsTheImageAndRedraws)
{
    Recorder recorder;
    model.attach(&recorder);
    EXPECT_EQ(model.loadImage(5, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    recovery.mediumAnswers = {true};
    recovery.onConfirm = [this] { std::filesystem::rename(offline + ".away", offline); };
    EXPECT_TRUE(model.runOfflineRecovery());
    EXPECT_TRUE(records[5]->hasPixelImage());
    EXPECT_FALSE(records[5]->hasImageError());
    EXPECT_TRUE(recorder.saw(event::RedrawVisible, 0));
    EXPECT_FALSE(model.isOfflineRecoveryDone());
    EXPECT_NE(model.getAvailability(), 2);
    model.detach(&recorder);
}

TEST_F(OfflineRecoveryTest, BackgroundLoadsAndLocalStudiesNeverAsk)
{
    EXPECT_EQ(model.fetchImage(5, work1, work2, nullptr, nullptr, true, false), nullptr);
    EXPECT_TRUE(recovery.requested.empty());
    StudyInfo local{0};
    records[5]->setStudy(&local);
    records[5]->setImageError(false, {});
    EXPECT_EQ(model.loadImage(5, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_TRUE(recovery.requested.empty());
    records[5]->setStudy(&study);
}

TEST_F(StackImageLoadingTest, TilesInAxialViewModeWaitForTheLoadersUnlessForced)
{
    ASSERT_NE(model.loadImage(0, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    const std::vector<ImageInfo*> recon = showReconstructed({0, 0, 0}, 1);
    Recorder recorder;
    model.attach(&recorder);
    util::NamedBuffer target;
    EXPECT_EQ(model.loadTileImage(1, &target, nullptr, nullptr, false), nullptr);
    EXPECT_FALSE(recon[1]->hasPixelImage());
    EXPECT_TRUE(recorder.codes.empty());
    ImageInfo* forced = model.loadTileImage(1, &target, nullptr, nullptr, true);
    ASSERT_EQ(forced, recon[1]);
    EXPECT_TRUE(forced->hasPixelImage());
    EXPECT_TRUE(recorder.saw(event::ImageLoadedOnDemand, 1));
    // Without loader threads a tile loads at once.
    ImageModel::settings().threadMode = false;
    EXPECT_EQ(model.loadTileImage(2, &target, nullptr, nullptr, false), recon[2]);
    EXPECT_EQ(model.loadTileImage(3, &target, nullptr, nullptr, true), nullptr);
    model.detach(&recorder);
    showStackList();
}

TEST_F(StackImageLoadingTest, TheFacingImageOfARotationViewTakesTheMirroredPixels)
{
    ASSERT_NE(model.loadImage(0, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    const std::vector<ImageInfo*> recon = showReconstructed({0, 90, 180, 270}, 4);
    ensureApp();
    StackWindow window;
    WindowRegistry::Entry entry(&window);
    model.setWindowId(entry.id());
    util::NamedBuffer target;
    ASSERT_EQ(model.loadImage(0, &target, &target, nullptr, nullptr, 0, true), recon[0]);
    EXPECT_TRUE(recon[2]->hasPixelImage());  // 180 faces 0
    EXPECT_FALSE(recon[1]->hasPixelImage());
    EXPECT_FALSE(recon[3]->hasPixelImage());
    ASSERT_TRUE(pumpUntil([&] { return window.loaded.size() >= 2; }));
    EXPECT_EQ(window.loaded, (std::vector<int>{0, 2}));
    // A facing image another thread fills is left to it.
    std::promise<void> held, release;
    std::thread filler([&] {
        ImageInfoLocker locker(recon[1]);
        locker.lock(true);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    ASSERT_EQ(model.loadImage(3, &target, &target, nullptr, nullptr, 0, false), recon[3]);
    release.set_value();
    filler.join();
    EXPECT_FALSE(recon[1]->hasPixelImage());
    showStackList();
}

TEST_F(StackImageLoadingTest, TheStereoPartnerIsPreparedAndFollowsThePanByTheOffset)
{
    EXPECT_EQ(model.getStereoImage(0, nullptr, nullptr, nullptr), nullptr);  // no partner
    auto* pair = new ImageInfo(nullptr, false, false);
    pair->setDicomPath(folder.path(1));
    records[0]->setPairedImage(pair, true);
    pair->setProfile(&StackFiles::testProfile());
    records[0]->setPan(3, 4, 1);
    model.setStereoOffset(10, -5, 2);
    ASSERT_EQ(model.getStereoImage(0, nullptr, nullptr, nullptr), pair);
    EXPECT_TRUE(pair->hasPixelImage());
    const POINT offset = model.getStereoOffset(records[0].get());
    const double k = records[0]->getDisplayScale(0) / 2;
    EXPECT_EQ(offset.x, std::lround(10 * k));
    EXPECT_EQ(offset.y, std::lround(-5 * k));
    double x = 0, y = 0, scale = 0;
    pair->getStoredPan(x, y, scale);
    EXPECT_EQ(x, 3 + offset.x);
    EXPECT_EQ(y, 4 + offset.y);
    model.setStereoOffset(10, -5, 0);
    EXPECT_EQ(model.getStereoOffset(records[0].get()).x, 0);
    EXPECT_EQ(model.getStereoOffset(nullptr).y, 0);

    auto* lost = new ImageInfo(nullptr, false, false);
    lost->setDicomPath((tmp.path() / "gone.dcm").string());
    records[2]->setPairedImage(lost, true);
    lost->setProfile(&StackFiles::testProfile());
    EXPECT_EQ(model.getStereoImage(2, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(context.log().find(text(msg::ImageModelGetStereoImageFailedToLoadStereo_2248)), std::string::npos);
}

TEST_F(StackImageLoadingTest, AFailedLoadTellsTheClientWhenTheServerIsUp)
{
    RecordingHost host;
    QXImageDoc doc;
    doc.setHost(&host);
    ImageModel stack(&doc, 0, 0);
    stack.setImages(pointers(records), false);
    stack.setReady(true);
    EXPECT_EQ(stack.loadImage(kTruncated, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_TRUE(host.clientPosts.empty());  // nobody answers for the server
    ImageModel::setServerStatusCheck([] { return false; });
    records[kTruncated]->setImageError(false, {});
    EXPECT_EQ(stack.loadImage(kTruncated, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_TRUE(host.clientPosts.empty());
    ImageModel::setServerStatusCheck([] { return true; });
    EXPECT_EQ(stack.loadImage(kTruncated, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    ASSERT_EQ(host.clientPosts.size(), 1u);
    EXPECT_EQ(std::get<0>(host.clientPosts[0]), QXImageDoc::kServerStatusMessage);
    EXPECT_NE(stack.loadImage(1, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
    EXPECT_EQ(host.clientPosts.size(), 1u);
    ImageModel::setServerStatusCheck(nullptr);
}

TEST_F(StackImageLoadingTest, AReconstructedImageWithoutAVolumeSaysSo)
{
    std::vector<ImageInfo*> recon{new ImageInfo(nullptr, false, false)};
    recon[0]->setProfile(&StackFiles::testProfile());
    model.setReconImages(recon);
    model.setViewModeValue(2);
    EXPECT_EQ(model.loadTileImage(0, nullptr, nullptr, nullptr, true), nullptr);
    EXPECT_EQ(model.getAvailabilityText(), text(msg::NoEntityOfVoxelDataIn_2244));
    model.setViewModeValue(0);
}

TEST(StackNextImageTest, ForwardFirstAndBackwardOnlyWhenStrictlyNearer)
{
    SettingsRestore reset;
    std::vector<std::unique_ptr<ImageInfo>> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
    ImageModel model;
    model.setImages(pointers(records), false);
    model.setReady(true);
    model.setFocusIndex(5);
    EXPECT_EQ(model.findNearestShowableImage(false), 5);
    EXPECT_EQ(model.findNearestShowableImage(false), 5);  // not marked: answered again
    std::vector<int> order;
    for (int index; (index = model.findNearestShowableImage(true)) >= 0;)
        order.push_back(index);
    EXPECT_EQ(order, (std::vector<int>{5, 6, 4, 7, 3, 8, 2, 9, 1, 0}));
    EXPECT_FALSE(model.hasImageLeft());
}

TEST(StackNextImageTest, FailedImagesAreSkippedAndAFocusMoveRestartsTheSearch)
{
    SettingsRestore reset;
    std::vector<std::unique_ptr<ImageInfo>> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
    records[2]->setImageError(true, "bad");
    ImageModel model;
    model.setImages(pointers(records), false);
    model.setReady(true);
    model.setFocusIndex(2);
    EXPECT_EQ(model.findNearestShowableImage(true), 3);
    model.setFocusIndex(8);
    EXPECT_EQ(model.findNearestShowableImage(true), 8);
    EXPECT_EQ(model.findNearestShowableImage(true), 9);
    EXPECT_EQ(model.findNearestShowableImage(true), 7);
}

TEST(StackNextImageTest, AFailedImageIsPassedByThroughItsLoadStateNotItsRecord)
{
    SettingsRestore reset;
    std::vector<std::unique_ptr<ImageInfo>> records;
    for (int i = 0; i < 10; ++i)
        records.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
    records[4]->setImageError(true, "bad");
    ImageModel model;
    model.setImages(pointers(records), false);
    model.setReady(true);
    model.setFocusIndex(4);
    // Failed when the stack was filled: the stack remembers it, even once
    // the record's flag is gone behind its back.
    records[4]->setImageError(false, {});
    // Failing after the fill: the record is not read while searching, so
    // it is handed out once, and the background load passes it by.
    records[6]->setImageError(true, "bad");
    std::vector<int> order;
    for (int index = model.findNearestShowableImage(true); index >= 0; index = model.findNearestShowableImage(true))
        order.push_back(index);
    EXPECT_EQ(order, (std::vector<int>{5, 3, 6, 2, 7, 1, 8, 0, 9}));
    EXPECT_FALSE(model.hasImageLeft());
    std::string work1, work2;
    EXPECT_EQ(model.fetchImage(6, work1, work2, nullptr, nullptr, true, false), nullptr);
    EXPECT_FALSE(records[6]->hasPixelImage());
    EXPECT_FALSE(model.isImageLoaded(6));
    model.setFocusIndex(6);  // a new search from the focus
    EXPECT_EQ(model.findNearestShowableImage(true), -1);
    EXPECT_FALSE(model.hasImageLeft());
    // Filled again, the records decide anew.
    model.setImages(pointers(records), false);
    model.setFocusIndex(4);
    EXPECT_EQ(model.findNearestShowableImage(true), 4);
    EXPECT_EQ(model.findNearestShowableImage(true), 5);
    EXPECT_EQ(model.findNearestShowableImage(true), 3);
    EXPECT_EQ(model.findNearestShowableImage(true), 2);
    EXPECT_EQ(model.findNearestShowableImage(true), 7) << "6 still failed";
}

TEST(StackNextImageTest, HandingOutTwoThousandImagesVisitsEachABoundedNumberOfTimes)
{
    SettingsRestore reset;
    constexpr int n = 2000;
    std::vector<std::unique_ptr<ImageInfo>> records;
    for (int i = 0; i < n; ++i)
        records.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
    ImageModel model;
    model.setImages(pointers(records), false);
    model.setReady(true);
    model.setFocusIndex(n / 3);
    int handed = 0;
    while (model.findNearestShowableImage(true) >= 0)
        ++handed;
    EXPECT_EQ(handed, n);
    EXPECT_LE(model.getSearchVisits(), 4LL * n);
}

// Real threads: a foreground and a background load meeting on one image.
TEST_F(StackImageLoadingTest, ABackgroundLoadOfAnImageTheInterfaceHoldsGivesUpAtOnce)
{
    ImageInfoLocker held(records[2].get());
    ASSERT_TRUE(held.lock(true));
    auto background = std::async(std::launch::async, [this] {
        std::string a, b;
        return model.fetchImage(2, a, b, nullptr, nullptr, true, false);
    });
    // It must come back while the lock is still held here.
    ASSERT_EQ(background.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(background.get(), nullptr);
    EXPECT_FALSE(records[2]->hasPixelImage());
    held.unlock();
    EXPECT_NE(model.loadImage(2, nullptr, nullptr, nullptr, nullptr, 0, false), nullptr);
}

TEST_F(StackImageLoadingTest, AnInterfaceLoadOfAnImageALoaderHoldsReturnsAndTheLoaderTellsTheTile)
{
    ensureApp();
    StackWindow window;
    WindowRegistry::Entry entry(&window);
    model.setWindowId(entry.id());

    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, go = false;
    std::thread loader([&] {
        ImageInfoLocker locker(records[3].get());
        locker.lock(true);
        {
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return go; });
        }
        std::string a, b;
        model.fetchImage(3, a, b, nullptr, nullptr, true, true);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding; });
    }
    // Returns (after the short bound) while the loader holds the image.
    EXPECT_EQ(model.loadTileImage(3, nullptr, nullptr, nullptr, true), nullptr);
    EXPECT_FALSE(records[3]->hasImageError());
    {
        std::lock_guard lock(mutex);
        go = true;
        changed.notify_all();
    }
    loader.join();
    EXPECT_TRUE(records[3]->hasPixelImage());
    ASSERT_TRUE(pumpUntil([&] { return !window.loaded.empty(); }));
    EXPECT_EQ(window.loaded, std::vector<int>{3});
    EXPECT_EQ(context.log().find(text(msg::ImageModelLoadImageFailedToLoadImage_2234)), std::string::npos);
}

TEST_F(StackImageLoadingTest, ALoadedMessageForAPaneThatIsGoneIsDropped)
{
    ensureApp();
    auto window = std::make_unique<StackWindow>();
    auto entry = std::make_unique<WindowRegistry::Entry>(window.get());
    model.setWindowId(entry->id());
    std::thread loader([&] {
        std::string a, b;
        model.fetchImage(1, a, b, nullptr, nullptr, true, true);
    });
    loader.join();
    // The pane goes before its queue runs.
    entry.reset();
    window.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(records[1]->hasPixelImage());
    // And a load after that posts nothing anywhere.
    std::thread later([&] {
        std::string a, b;
        model.fetchImage(2, a, b, nullptr, nullptr, true, true);
    });
    later.join();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(records[2]->hasPixelImage());
}

TEST_F(StackImageLoadingTest, LoaderThreadsAndTheInterfaceLoadTheStackTogether)
{
    ensureApp();
    StackWindow window;
    WindowRegistry::Entry entry(&window);
    model.setWindowId(entry.id());
    std::vector<std::thread> loaders;
    std::mutex order;
    for (int t = 0; t < 2; ++t)
        loaders.emplace_back([&] {
            std::string a, b;
            for (;;) {
                int index;
                {
                    std::lock_guard lock(order);  // the document's lock
                    index = model.findNearestShowableImage(true);
                }
                if (index < 0)
                    break;
                model.fetchImage(index, a, b, nullptr, nullptr, true, true);
            }
        });
    for (int i = kImages - 1; i >= 0; --i)
        model.loadTileImage(i, nullptr, nullptr, nullptr, true);
    for (auto& t : loaders)
        t.join();
    for (int i = 0; i < kImages; ++i) {
        if (i == kTruncated)
            continue;
        // An image the interface found busy was left to its loader.
        if (!records[static_cast<std::size_t>(i)]->hasPixelImage())
            model.loadTileImage(i, nullptr, nullptr, nullptr, true);
        EXPECT_TRUE(records[static_cast<std::size_t>(i)]->hasPixelImage()) << i;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST_F(StackImageLoadingTest, MovieClientsFollowTheSwitchAndKeepAFailedKey)
{
    context.startup.setValue("SERVER", "ENABLE_VIDEOCLIENT", "false");
    EXPECT_EQ(model.createVideoClient(records[0].get()), nullptr);
    EXPECT_FALSE(model.hasVideoClientKey(records[0].get()));
    EXPECT_EQ(context.log().find(text(msg::VideoPlaybackGraphCreationFailure_2247)), std::string::npos);

    context.startup.setValue("SERVER", "ENABLE_VIDEOCLIENT", "true");
    records[0]->setAttrString(ImageAttr::SopInstanceUid, "1.2.3");
    EXPECT_EQ(model.createVideoClient(records[0].get()), nullptr);
    EXPECT_TRUE(model.hasVideoClientKey(records[0].get()));
    EXPECT_EQ(model.findVideoClient(records[0].get()), nullptr);
    EXPECT_NE(context.log().find(text(msg::VideoPlaybackGraphCreationFailure_2247)), std::string::npos);
    EXPECT_EQ(model.createVideoClient(nullptr), nullptr);
    model.releaseVideoClients();
    EXPECT_FALSE(model.hasVideoClientKey(records[0].get()));
}

TEST(StackMovieAddressTest, EveryFieldIsEncoded)
{
    const std::string address =
        ImageModel::makeMovieRequestAddress("http://movies/play", "20261217", "1.2", "1.2.3", "1.2&sop=9", "A 1", "");
    EXPECT_EQ(address, "http://movies/play?getMovie&date=20261217&std=1.2&srs=1.2.3&sop=1.2%26sop%3D9&disc=A+1&side=");
}

TEST_F(StackImageLoadingTest, TheMovieServerAddressComesFromTheSettingsOrTheServer)
{
    EXPECT_EQ(model.findMovieServerAddress(*records[0]), "");
    context.startup.setValue("SERVER", "OPTION", "http://option");
    VMkRequester server;
    server.setUrl("http://server/app");
    StudyInfo study{1};
    records[0]->setStudy(&study);
    EXPECT_EQ(model.findMovieServerAddress(*records[0]), "http://option");
    study.setServer(&server);
    EXPECT_EQ(model.findMovieServerAddress(*records[0]), "http://server/app");
    context.startup.setValue("SERVER", "MOVIESERVER", "http://movies");
    EXPECT_EQ(model.findMovieServerAddress(*records[0]), "http://movies");
    records[0]->setStudy(nullptr);
}

} // namespace
