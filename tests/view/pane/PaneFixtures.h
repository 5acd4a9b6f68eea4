#pragma once

// A real pane on the offscreen platform showing a ready stack of synthetic
// 16-bit images, and the scopes that restore what a test changed.

#include "../render/RenderFixtures.h"

#include "model/document/QXImageDoc.h"
#include "settings/IniFileManager.h"
#include "settings/MovieSettings.h"
#include "settings/profile/ProfileData.h"
#include "view/pane/PaneSettings.h"
#include "view/pane/QXImageWnd.h"

#include "settings/config/QXImageConf.h"
#include "util/AppContext.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace pane_test {

// A main frame that records what the pane asks of it.
struct FakeFrame : IMainFrame {
    void postCommand(unsigned command) override { commands.push_back(command); }
    bool isMagnifierShown() const override { return false; }
    void stopPagingTimers() override { ++pagingStops; }
    void updatePalettes() override { ++paletteUpdates; }
    void endRegistration() override { ++registrationEnds; }
    void resetToolMode() override { ++toolModeResets; }
    void refreshStudyPanel() override { ++studyPanelRefreshes; }
    void recordOperationSnapshot() override { ++snapshots; }
    bool keepsStudyPlaybackRate() const override { return keepRate; }
    bool findStudyPlaybackRate(const ImageInfo&, int& framesPerSecond) const override
    {
        if (keptRate < 0)
            return false;
        framesPerSecond = keptRate;
        return true;
    }
    std::vector<unsigned> commands;
    int pagingStops = 0, paletteUpdates = 0, registrationEnds = 0, toolModeResets = 0, studyPanelRefreshes = 0,
        snapshots = 0;
    bool keepRate = false;
    int keptRate = -1;
};

// The application side: the message boxes shown, the grip icons (one
// colour per icon) and the work folder.
struct FakeContext : IAppContext {
    int showMessage(int messageId, const std::string&) override
    {
        messages.push_back(messageId);
        return kAnswerOk;
    }
    const QIcon* getToolIcon(int iconId, int sizeKind) override
    {
        const int size = sizeKind == 1 ? 16 : sizeKind == 2 ? 28 : sizeKind == 3 ? 40 : 0;
        if (size == 0)
            return nullptr;
        QIcon& icon = icons[{iconId, sizeKind}];
        if (icon.isNull()) {
            QPixmap pixels(size, size);
            pixels.fill(colourOf(iconId));
            icon = QIcon(pixels);
        }
        return &icon;
    }
    std::string getWorkFolder(const std::string& subFolder) override { return workFolder + subFolder; }
    static QColor colourOf(int iconId)
    {
        switch (iconId) {
        case 249:
            return QColor(255, 0, 0);
        case 272:
            return QColor(0, 255, 0);
        case 255:
            return QColor(255, 255, 0);
        default:
            return QColor(0, 0, 255);
        }
    }
    std::vector<int> messages;
    std::map<std::pair<int, int>, QIcon> icons;
    std::string workFolder;
};

// The viewer settings, main frame and application context of a test,
// taken away again at its end.
struct ViewScope {
    ViewScope()
    {
        ViewContext::setConf(&conf);
        ViewContext::setMainFrame(&frame);
        util::setAppContext(&context);
    }
    ~ViewScope()
    {
        ViewContext::setConf(nullptr);
        ViewContext::setMainFrame(nullptr);
        util::setAppContext(nullptr);
    }
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;
    QXImageConf conf;
    FakeFrame frame;
    FakeContext context;
};

// A monotonic clock the test moves.
struct FakeClock {
    std::int64_t now = 1000;
    QXImageWnd::Clock clock()
    {
        return [this] { return now; };
    }
};

// Records what a subject tells.
struct EventSpy : Observer {
    void update(Subject*, std::int32_t message, std::intptr_t param) override { events.emplace_back(message, param); }
    int count(std::int32_t message) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.first == message;
        return n;
    }
    std::vector<std::pair<std::int32_t, std::intptr_t>> events;
};

// Keeps the pane settings and hooks of a test to itself.
struct PaneSettingsScope {
    PaneSettingsScope() : saved(QXImageWnd::settings()), hooks(QXImageWnd::hooks()) {}
    ~PaneSettingsScope()
    {
        QXImageWnd::settings() = saved;
        QXImageWnd::hooks() = hooks;
    }
    PaneSettings saved;
    QXImageWnd::Hooks hooks;
};

// The display profile of the records (a stack draws only images that
// have one).
inline ProfileData& testProfile()
{
    static ProfileData profile(true);
    return profile;
}

// An image of one value with the window 4000/2000.
inline ImageInfo* constantRecord(int value, int size = 64)
{
    std::unique_ptr<VMkImage> pixels = render_test::uniform16(size, size, value);
    pixels->setWindow(4000, 2000);
    ImageInfo* record = render_test::recordOf(std::move(pixels));
    record->setProfile(&testProfile());
    return record;
}

// A 64 x 64 record of a plane (4 mm pixels) with pixels of one value.
inline ImageInfo* planeRecord(const char* position, const char* orientation, int value = 1000)
{
    ImageInfo* record = constantRecord(value);
    record->setAttrString(ImageAttr::PixelSpacingRow, "4");
    record->setAttrString(ImageAttr::PixelSpacingColumn, "4");
    record->setAttrString(ImageAttr::ImagePosition, position);
    record->setAttrString(ImageAttr::ImageOrientation, orientation);
    record->completeAttributes();
    return record;
}

// A record without pixels (not loaded yet).
inline ImageInfo* emptyRecord()
{
    auto* record = new ImageInfo(nullptr, false, false);
    record->setProfile(&testProfile());
    return record;
}

struct PaneScene {
    PaneScene(std::vector<ImageInfo*> records, int columns, int rows, int width = 400, int height = 300,
              bool ready = true)
    {
        // The program's movie modalities (XA, US, ES), as at start-up.
        static const bool movieSettings = [] {
            IniFileManager none;
            util::readMovieSettings(&none);
            return true;
        }();
        (void)movieSettings;
        model.setImages(std::move(records), true);
        model.setPanelDivide(rows, columns, 0);
        model.setReady(ready);
        parent.resize(width, height);
        pane = new QXImageWnd(nullptr, false);
        pane->create(&parent, &doc, &model, 0);
        pane->setGeometry(0, 0, width, height);
        // As the view starts its new panes: from now on the pane follows
        // every event of its stack.
        pane->onModelShown(false);
        pane->show();
        parent.show();
    }

    // The 2 x 2 stack of the values 0, 1000, 2000 and 3000.
    static std::vector<ImageInfo*> fourValues()
    {
        return {constantRecord(0), constantRecord(1000), constantRecord(2000), constantRecord(3000)};
    }

    QXImageDoc doc;
    ImageModel model{&doc, 0, 0};
    QWidget parent;
    QXImageWnd* pane = nullptr;  // the parent's child
};

} // namespace pane_test
