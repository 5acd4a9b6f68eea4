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

#include <QWidget>

#include <cstdint>
#include <vector>

namespace pane_test {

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
