// The document's background loading of real stacks: series written at test
// time load from disk through the loader threads; the order in which the
// threads are handed images; pauses from nested lockers while loads run;
// and a randomised run of stops, starts, focus changes and nested lockers
// that the race checker watches.
#include "StackFixtures.h"

#include "model/document/BGImageThread.h"
#include "model/document/BGImageThreadLocker.h"
#include "model/document/DocumentSettings.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/ThreadSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {

using Records = std::vector<std::unique_ptr<ImageInfo>>;

// A stack that may load in the background.
void makeLoadable(ImageModel* model, const std::vector<ImageInfo*>& images)
{
    model->setImages(images);
    model->setReady(true);
    model->setBackgroundLoading(true);
}

bool allLoaded(const std::vector<ImageModel*>& models, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool done = true;
        for (const ImageModel* m : models)
            done = done && m->getLoadedCount() == m->getImageCount();
        if (done)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

void configure(QXImageDoc& doc, int threads, int panes)
{
    ThreadSettings settings;
    settings.threadCount = threads;
    settings.wakeupSleep = 0;
    settings.wakeupSleepN = 0;
    settings.priority = 0;
    doc.setThreadSettings(settings);
    DocumentSettings layout;
    layout.gridColumns = panes;
    doc.setDocumentSettings(layout);
}

// Empty records: the order tests hand images out without loading them.
Records blanks(int count)
{
    Records out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::make_unique<ImageInfo>(nullptr, false, false));
    return out;
}

std::vector<std::pair<const ImageModel*, int>> drain(QXImageDoc& doc, ImageModel* preferred)
{
    std::vector<std::pair<const ImageModel*, int>> out;
    int index = -1;
    while (ImageModel* m = doc.nextImageToLoad(index, preferred))
        out.emplace_back(m, index);
    return out;
}

} // namespace

TEST(DocumentLoadingTest, RealStacksLoadFromDisk)
{
    StackFiles files(3, 40, 32);
    ASSERT_TRUE(files.made());
    Records records[3] = {files.records(0), files.records(1), files.records(2)};
    QXImageDoc doc;
    configure(doc, 3, 2);
    std::vector<ImageModel*> models;
    for (int i = 0; i < 3; ++i) {
        models.push_back(doc.getModelAt(i, true));
        makeLoadable(models.back(), pointers(records[i]));
    }
    models[1]->setFocusIndex(20);
    doc.startBGImageThread();
    // Two panes: two bound threads, and one more for THREADCOUNT 3.
    ASSERT_EQ(doc.getBGImageThreads().size(), 3u);
    EXPECT_EQ(doc.getBGImageThreads()[0]->getPreferredModel(), models[0]);
    EXPECT_EQ(doc.getBGImageThreads()[2]->getPreferredModel(), nullptr);
    ASSERT_TRUE(allLoaded(models, 60s));
    BGImageThreadLocker locker(&doc);
    for (const Records& stack : records)
        for (const auto& record : stack)
            ASSERT_TRUE(record->hasPixelImage());
    EXPECT_EQ(records[2][39]->getPositionZ(true), 39.0);  // the file's own header
}

TEST(DocumentLoadingTest, NestedLockersPauseLoadsOnceAndRestartOnce)
{
    StackFiles files(2, 40, 64);
    ASSERT_TRUE(files.made());
    Records records[2] = {files.records(0), files.records(1)};
    QXImageDoc doc;
    configure(doc, 2, 2);
    std::vector<ImageModel*> models;
    for (int i = 0; i < 2; ++i) {
        models.push_back(doc.getModelAt(i, true));
        makeLoadable(models.back(), pointers(records[i]));
    }
    doc.startBGImageThread();
    const auto running = doc.getBGImageThreads();
    ASSERT_EQ(running.size(), 2u);
    {
        BGImageThreadLocker outer(&doc);
        EXPECT_TRUE(doc.getBGImageThreads().empty());
        const int loaded = models[0]->getLoadedCount() + models[1]->getLoadedCount();
        {
            BGImageThreadLocker inner(&doc);
            EXPECT_EQ(doc.getSuspensionCount(), 2);
        }
        EXPECT_TRUE(doc.getBGImageThreads().empty());  // the inner end starts nothing
        int index = -1;
        EXPECT_EQ(doc.nextImageToLoad(index, models[0]), nullptr);
        std::this_thread::sleep_for(20ms);
        // Nothing loads while paused.
        EXPECT_EQ(models[0]->getLoadedCount() + models[1]->getLoadedCount(), loaded);
    }
    EXPECT_EQ(doc.getSuspensionCount(), 0);
    EXPECT_EQ(doc.getBGImageThreads().size(), 2u);
    // A load the pause interrupted is handed out again: all of them load.
    EXPECT_TRUE(allLoaded(models, 60s));
}

TEST(DocumentLoadingTest, HandOutOrder)
{
    // The records outlive the document, whose loader threads may still read them.
    Records stacks[4] = {blanks(2), blanks(2), blanks(2), blanks(2)};
    Records windowImages = blanks(2);
    Records listImages = blanks(2);
    QXImageDoc doc;
    ImageModel* m[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = doc.getModelAt(i, true);
        makeLoadable(m[i], pointers(stacks[i]));
    }
    ImageModel window(&doc, 1, 1);
    ImageModel list(&doc, 2, 1);
    makeLoadable(&window, pointers(windowImages));
    makeLoadable(&list, pointers(listImages));
    doc.addWindowModel(&window);
    doc.addListModel(&list);
    ASSERT_TRUE(doc.setFirstStackIndex(2));
    m[1]->setSelected(true);
    m[3]->setViewModeValue(1);  // a reconstructed view
    doc.setActiveModel(m[2]);

    using Step = std::pair<const ImageModel*, int>;
    const std::vector<Step> expected = {
        {&window, 0}, {&window, 1},  // floating windows first
        {m[2], 0},    {m[2], 1},     // the active model
        {m[3], 0},    {m[3], 1},     // selected or reconstructed, from the first shown stack
        {m[1], 0},    {m[1], 1},     // then before it
        {&list, 0},   {&list, 1},    // the rest, from the first shown stack (list models follow)
        {m[0], 0},    {m[0], 1},     // then before it
    };
    EXPECT_EQ(drain(doc, nullptr), expected);
    doc.removeWindowModel(&window);
    doc.removeListModel(&list);
}

TEST(DocumentLoadingTest, PreferredStackAndFocus)
{
    // The records outlive the document: the locker's end restarts the loader
    // threads, which the document joins when it goes.
    Records a = blanks(5), b = blanks(3), c = blanks(3);
    QXImageDoc doc;
    ImageModel* plain = doc.getModelAt(0, true);
    ImageModel* selected = doc.getModelAt(1, true);
    ImageModel* away = doc.getModelAt(2, true);
    makeLoadable(plain, pointers(a));
    makeLoadable(selected, pointers(b));
    makeLoadable(away, pointers(c));
    selected->setSelected(true);
    plain->setFocusIndex(2);
    away->setMediumState(0);  // its medium is gone: not loadable
    int index = -1;
    // A plain stack's own thread is not served first.
    EXPECT_EQ(doc.nextImageToLoad(index, plain), selected);
    EXPECT_EQ(index, 0);
    // A selected stack's own thread is.
    EXPECT_EQ(doc.nextImageToLoad(index, selected), selected);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(doc.nextImageToLoad(index, selected), selected);
    using Step = std::pair<const ImageModel*, int>;
    // Forward from the focus first; a backward image only when strictly
    // nearer (1 before 4, which is farther).
    const std::vector<Step> expected = {{plain, 2}, {plain, 3}, {plain, 1}, {plain, 4}, {plain, 0}};
    EXPECT_EQ(drain(doc, nullptr), expected);
    away->setMediumState(1);
    EXPECT_EQ(doc.nextImageToLoad(index, nullptr), away);
    {
        BGImageThreadLocker paused(&doc);
        EXPECT_EQ(doc.nextImageToLoad(index, away), nullptr);
    }
}

TEST(DocumentLoadingTest, DestroyingTheDocumentEndsRunningLoads)
{
    StackFiles files(2, 40, 64);
    ASSERT_TRUE(files.made());
    Records records[2] = {files.records(0), files.records(1)};
    ImageModel window;
    for (int round = 0; round < 3; ++round) {
        auto doc = std::make_unique<QXImageDoc>();
        configure(*doc, 4, 1);
        makeLoadable(doc->getModelAt(0, true), pointers(records[0]));
        doc->getModelAt(3, true);
        makeLoadable(&window, pointers(records[1]));
        doc->addWindowModel(&window);
        doc->startBGImageThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        doc.reset();  // joins every thread before the stacks go
    }
}

TEST(DocumentLoadingTest, RandomisedStopStartFocusAndLockerCycles)
{
    constexpr int kStacks = 4;
    constexpr int kImages = 40;
    StackFiles files(kStacks, kImages, 16);
    ASSERT_TRUE(files.made());
    std::vector<Records> records;
    for (int s = 0; s < kStacks; ++s)
        records.push_back(files.records(s));
    std::vector<Records> retired;  // records replaced while threads may have read them
    QXImageDoc doc;
    configure(doc, 4, 2);
    std::vector<ImageModel*> models;
    for (int s = 0; s < kStacks; ++s) {
        models.push_back(doc.getModelAt(s, true));
        makeLoadable(models.back(), pointers(records[static_cast<std::size_t>(s)]));
    }
    models[2]->setSelected(true);
    std::mt19937 random(67);
    const auto started = std::chrono::steady_clock::now();
    doc.startBGImageThread();
    // Pauses nest up to three deep and end in later cycles, so that focus
    // changes and wakes also come while loading is paused.
    int paused = 0;
    for (int cycle = 0; cycle < 10000; ++cycle) {
        const unsigned op = random() % 20;
        if (op < 5 && paused < 3) {
            doc.stopBGImageThreads();
            ++paused;
            ASSERT_TRUE(doc.getBGImageThreads().empty());
            if (random() % 32 == 0) {
                // A stack gets new images while no thread exists.
                const auto s = static_cast<std::size_t>(random() % kStacks);
                retired.push_back(std::move(records[s]));
                records[s] = files.records(static_cast<int>(s));
                models[s]->setImages(pointers(records[s]));
            }
        } else if (op < 10) {
            doc.startBGImageThread();  // ends one pause, or wakes the idle threads
            paused = std::max(paused - 1, 0);
        } else if (op < 16) {
            models[random() % kStacks]->setFocusIndex(static_cast<int>(random() % kImages));
        } else {
            BGImageThreadLocker outer(&doc);
            doc.setActiveModel(random() % 2 ? models[random() % kStacks] : nullptr);
            BGImageThreadLocker inner(&doc);
            ASSERT_EQ(doc.getSuspensionCount(), paused + 2);
        }
        ASSERT_EQ(doc.getSuspensionCount(), paused) << "cycle " << cycle;
    }
    while (paused-- > 0)
        doc.startBGImageThread();
    ASSERT_EQ(doc.getBGImageThreads().size(), 4u);
    ASSERT_TRUE(allLoaded(models, 120s));
    const auto took = std::chrono::steady_clock::now() - started;
    RecordProperty("run_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    BGImageThreadLocker locker(&doc);
    for (const Records& stack : records)
        for (const auto& record : stack)
            EXPECT_TRUE(record->hasPixelImage());
}

TEST(DocumentLoadingTest, PauseWhileHoldingTheDocumentLock)
{
    // An installation holds sync and then pauses loading: the threads that
    // wait for sync to ask for their next image must end, not wait for ever.
    StackFiles files(1, 40, 64);
    ASSERT_TRUE(files.made());
    Records records = files.records(0);
    QXImageDoc doc;
    configure(doc, 4, 1);
    ImageModel* model = doc.getModelAt(0, true);
    makeLoadable(model, pointers(records));
    for (int round = 0; round < 20; ++round) {
        doc.startBGImageThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 4));
        std::lock_guard lock(doc.sync);
        std::this_thread::sleep_for(2ms);  // the threads now wait for sync
        BGImageThreadLocker locker(&doc);
        EXPECT_TRUE(doc.getBGImageThreads().empty());
        BGImageThreadLocker nested(&doc);
    }
    EXPECT_EQ(doc.getSuspensionCount(), 0);
    EXPECT_TRUE(allLoaded({model}, 60s));
}
