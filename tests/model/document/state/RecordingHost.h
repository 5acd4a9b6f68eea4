#pragma once

// A document host that answers given rectangles and panes and records
// what the document asks of it.

#include "model/document/IDocumentHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

class RecordingHost : public IDocumentHost {
public:
    RECT getViewRect() override { return view; }
    RECT getMainWindowRect() override { return mainWindow; }
    int getCurrentPaneIndex() override { return currentPane; }
    int getPaneCount() override { return paneCount; }
    void redrawImageWindows() override { ++redraws; }
    void refreshPalettes() override { ++paletteRefreshes; }
    void postToClient(std::uint32_t message, std::intptr_t w, std::intptr_t l) override
    {
        clientPosts.emplace_back(message, w, l);
    }
    void postToMainWindow(std::uint32_t message, std::intptr_t w, std::intptr_t l) override
    {
        mainPosts.emplace_back(message, w, l);
    }
    bool runRetrieveDialog(StudyInfo& study, const std::string& destinationAe) override
    {
        retrievals.emplace_back(&study, destinationAe);
        return retrieve ? retrieve(study) : true;
    }
    int runChangerDialog(ImageInfo& image) override
    {
        changerImages.push_back(&image);
        return changerResult;
    }
    bool isTagViewerOnLaterPage() override { return tagViewerOnLaterPage; }
    void runLandmarkSync() override { ++landmarkRuns; }
    void runScanPositionSync(int variant) override { scanPositionRuns.push_back(variant); }
    bool loadAllImagesOfPane(ImageModel*) override { return true; }

    // What the retrieval dialog does (none: it ends with OK).
    std::function<bool(StudyInfo&)> retrieve;
    std::vector<std::pair<StudyInfo*, std::string>> retrievals;
    std::vector<ImageInfo*> changerImages;
    int changerResult = 1;
    RECT view{};
    RECT mainWindow{};
    int currentPane = -1;
    int paneCount = 0;
    int redraws = 0;
    int paletteRefreshes = 0;
    int landmarkRuns = 0;
    std::vector<int> scanPositionRuns;
    bool tagViewerOnLaterPage = false;
    std::vector<std::tuple<std::uint32_t, std::intptr_t, std::intptr_t>> clientPosts;
    std::vector<std::tuple<std::uint32_t, std::intptr_t, std::intptr_t>> mainPosts;
};
