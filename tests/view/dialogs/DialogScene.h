#pragma once

// A real document with one study of two series (numbers 1 and 3) in its
// active stack and another study in a second stack, the viewer settings of
// the test, a frame that records the redraws and pop-up placements, and a
// parent window that records the messages the tool windows post to it.

#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowMessageEvent.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/ModelEvents.h"
#include "util/Messages.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dialogs_test {

struct RecordingFrame : IMainFrame {
    void postCommand(unsigned) override {}
    bool isMagnifierShown() const override { return false; }
    int redrawImageWindows(bool) override { return ++redraws; }
    void placePopup(QWidget*) override { ++popups; }
    int redraws = 0;
    int popups = 0;
};

// The parent of the tool windows: keeps the posted messages.
class ParentWindow : public QWidget {
public:
    std::vector<std::pair<std::uint32_t, std::intptr_t>> messages;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            const auto* m = static_cast<WindowMessageEvent*>(e);
            messages.emplace_back(m->message(), m->wParam());
            return true;
        }
        return QWidget::event(e);
    }
};

// A series of the study with images numbered first..last.
inline SeriesInfo* addSeries(StudyInfo& study, const std::string& number, int first, int last,
                             const std::string& protocol)
{
    auto* series = new SeriesInfo(&study, false);
    for (int n = first; n <= last; ++n) {
        auto* image = new ImageInfo(&study, false, false);
        image->setAttrString(ImageAttr::SeriesNumber, number);
        image->setAttrString(ImageAttr::InstanceNumber, std::to_string(n));
        image->setAttrString(ImageAttr::ProtocolName, protocol);
        series->addImage(image);
    }
    series->setFromImage(series->getFirstImage());
    study.addChild(series);
    return series;
}

inline std::vector<ImageInfo*> imagesOf(const StudyInfo& study)
{
    std::vector<ImageInfo*> out;
    for (int i = 0; i < study.getChildCount(); ++i)
        for (ImageInfo* image : study.getSeries(i)->getImageList())
            out.push_back(image);
    return out;
}

class DialogScene {
public:
    DialogScene() : study(std::make_unique<StudyInfo>(0)), second(std::make_unique<StudyInfo>(0))
    {
        ViewContext::setConf(&conf);
        ViewContext::setMainFrame(&frame);
        conf.loadOpacityCurves();
        study->setValue(1, "12345");
        study->setValue(112, "山田 太郎");
        addSeries(*study, "1", 1, 10, "T1");
        addSeries(*study, "3", 5, 20, "T2 FSE");
        addSeries(*second, "5", 1, 4, "CT");
        for (int i = 0; i < 2; ++i) {
            ImageModel* model = doc.getModelAt(i, true);
            model->setImages(imagesOf(i == 0 ? *study : *second), false);
            model->setReady(true);
            models.push_back(model);
        }
        doc.setActiveModel(models[0]);
    }
    ~DialogScene()
    {
        ViewContext::setConf(nullptr);
        ViewContext::setMainFrame(nullptr);
    }
    DialogScene(const DialogScene&) = delete;
    DialogScene& operator=(const DialogScene&) = delete;

    ImageModel* active() const { return doc.getActiveModel(); }
    // Delivers what the windows posted to the parent.
    void deliverPosted() { QCoreApplication::sendPostedEvents(&parent); }

    QXImageConf conf;
    RecordingFrame frame;
    ParentWindow parent;
    // The study owns its series and images; the stacks only show them, so
    // the document goes first.
    std::unique_ptr<StudyInfo> study;
    // The study of the second stack.
    std::unique_ptr<StudyInfo> second;
    QXImageDoc doc;
    std::vector<ImageModel*> models;
};

} // namespace dialogs_test
