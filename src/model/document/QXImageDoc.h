#pragma once

// The document: the loaded patients, the stacks on screen and their
// background loading. So far the least of it that the background image
// threads and the storage watch use: the list of threads with its
// suspension count, the next-image query the threads ask, the stacks on
// screen that the threads are made for, and the added-storage record.

#include "settings/ThreadSettings.h"
#include "ui/base/Subject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BGImageThread;
class ImageModel;
struct AddStorageData;

class QXImageDoc : public Subject {
public:
    // Told to the observers when the added-storage record changed.
    static constexpr std::int32_t kAddStorageChanged = 231;

    // Answers the stack and index of the next image to load, or null when
    // nothing is pending; asked from the background threads at any time.
    using LoadQuery = std::function<ImageModel*(int& index, ImageModel* preferred)>;

    QXImageDoc();
    // Stops and deletes the background threads.
    ~QXImageDoc() override;

    // Set while no background thread runs (before the first start or
    // inside a BGImageThreadLocker).
    void setLoadQuery(LoadQuery query) { loadQuery_ = std::move(query); }
    void setThreadSettings(const ThreadSettings& settings);
    // The stacks of the main view in order, and how many image panes the
    // layout has over all monitors; not owned.
    void setShownModels(std::vector<ImageModel*> models, int paneCount);

    // Null at once while background loading is suspended; otherwise what
    // the load query answers.
    ImageModel* nextImageToLoad(int& index, ImageModel* preferred);

    // At suspension level zero asks every thread to stop, then waits for
    // and deletes each; then enters one level.
    void stopBGImageThreads();
    // Leaves one level; at level zero creates the threads when there are
    // none, else wakes every one of them.
    void startBGImageThread();

    int getSuspensionCount() const { return suspension_.load(); }
    // A copy of the thread list (the threads stay the document's).
    std::vector<BGImageThread*> getBGImageThreads() const;

    // Made on first use.
    AddStorageData* getAddStorageData();

private:
    mutable std::mutex mutex_;  // the thread list, the count and the shown stacks
    std::vector<BGImageThread*> threads_;
    std::atomic<int> suspension_{0};
    LoadQuery loadQuery_;
    ThreadSettings threadSettings_;
    std::vector<ImageModel*> shownModels_;
    int paneCount_ = 0;
    std::unique_ptr<AddStorageData> addStorage_;
};
