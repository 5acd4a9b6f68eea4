#pragma once

// A main frame with its view, document and viewer settings on the
// offscreen platform, with the display profiles built from an empty ini
// (the default profile only), and the studies of a medium the test writes.

#include "TempDir.h"
#include "TestSource.h"

#include "app/MainFrame.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackProfileSettings.h"
#include "model/load/DicomFileLoadUtil.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileList.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace show_test {

struct ShowScene {
    // withPanels: the frame makes its client area itself, the study panels
    // above the view.
    explicit ShowScene(bool withPanels = false) : savedProfiles(ImageModel::profileSettings())
    {
        conf.profiles = std::make_unique<ProfileList>();
        ImageModel::profileSettings().seriesProfile = [this](SeriesInfo& s, bool keepOrder) {
            return conf.getSeriesProfile(&s, keepOrder);
        };
        if (withPanels) {
            frame.attachViewer(&doc, &conf, nullptr);
            frame.OnCreateClient();
            view = frame.getImageView();
        } else {
            view = new QXImageView(&frame);
            frame.attachViewer(&doc, &conf, view);
        }
        MainFrame::ShowOptions options;
        options.lockWindowUpdate = false;
        frame.setShowOptions(options);
        frame.showHooks().messageBox = [this](int id, int) {
            messages.push_back(id);
            return answer;
        };
        frame.resize(900, 700);
        frame.show();
        frame.updateLayout();
        QCoreApplication::processEvents();
    }
    ~ShowScene() { ImageModel::profileSettings() = savedProfiles; }

    ProfileLayout& layout() { return *conf.profiles->defaultProfile->layout; }
    void setOptions(const MainFrame::ShowOptions& o) { frame.setShowOptions(o); }

    // Writes the medium (see make_show_medium.py) and loads its studies.
    bool load(const std::vector<std::string>& specs)
    {
        const std::string root = (dir.path() / ("m" + std::to_string(++media))).string();
        std::string command = std::string("/usr/bin/python3 ") + testSourceDir() + "/tests/app/show/scripts/make_show_medium.py '"
                              + root + "'";
        for (const std::string& s : specs)
            command += " " + s;
        if (std::system(command.c_str()) != 0)
            return false;
        studies = std::make_unique<StudyInfoList>(true);
        std::vector<std::string> opened;
        std::vector<std::string> files;
        DicomFileLoadUtil loader;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            loader.addFile(f);
        return loader.loadStudies(*studies, opened) && studies->size() > 0;
    }
    // Loads and shows the medium's first study the way opening does.
    bool open(const std::vector<std::string>& specs) { return load(specs) && frame.showOpenedStudies(*studies); }

    PatientInfo* patient() const { return doc.getCurrentPatient(); }
    // The study the medium wrote i-th (0 for "a").
    StudyInfo* study(int i) const
    {
        return patient() ? patient()->findStudyByUID("1.2.826.0.1.3680043.10.101." + std::to_string(i + 1)) : nullptr;
    }
    int filledModels() const { return doc.countReadyModels(); }
    int filledPanes() const
    {
        int n = 0;
        for (QXImageWnd* pane : view->panes())
            if (!pane->isHidden() && pane->getImageModel() && pane->getImageModel()->getSeriesCount() > 0)
                ++n;
        return n;
    }
    bool posted(std::uint32_t message, std::intptr_t wParam = 0) const
    {
        for (const MainFrame::ShowPost& p : frame.showPosts())
            if (p.message == message && p.wParam == wParam)
                return true;
        return false;
    }

    TempDir dir;
    StackProfileSettings savedProfiles;
    QXImageDoc doc;
    QXImageConf conf;
    MainFrame frame;
    QXImageView* view = nullptr;  // the frame's
    std::unique_ptr<StudyInfoList> studies;
    std::vector<int> messages;
    int answer = 1;
    int media = 0;
};

} // namespace show_test
