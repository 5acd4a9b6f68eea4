#pragma once
// The scene of the frame benchmarks: a real main frame with its image view
// over a document, the viewer settings with their profile store as the
// stacks' series-profile source, shown at 1280 x 1024 without the window
// update lock.

#include "app/MainFrame.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackProfileSettings.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileList.h"
#include "view/imageview/QXImageView.h"

#include <QCoreApplication>

#include <memory>

namespace framebench {

struct FrameScene {
    FrameScene()
    {
        conf.profiles = std::make_unique<ProfileList>();
        ImageModel::profileSettings().seriesProfile = [this](SeriesInfo& s, bool keepOrder) {
            return conf.getSeriesProfile(&s, keepOrder);
        };
        view = new QXImageView(&frame);
        frame.attachViewer(&doc, &conf, view);
        MainFrame::ShowOptions options;
        options.lockWindowUpdate = false;
        frame.setShowOptions(options);
        frame.resize(1280, 1024);
        frame.show();
        frame.updateLayout();
        QCoreApplication::processEvents();
    }
    ~FrameScene() { ImageModel::profileSettings().seriesProfile = nullptr; }
    QXImageDoc doc;
    QXImageConf conf;
    MainFrame frame;
    QXImageView* view = nullptr;
};

} // namespace framebench
