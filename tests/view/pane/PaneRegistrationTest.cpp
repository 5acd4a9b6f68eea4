// Registering two stacks from a pane: which stacks are described, what the
// registration object is given, the worker behind the cancel box and the
// outcome the user sees.
#include "PaneFixtures.h"

#include "analysis/RegistrationController.h"
#include "analysis/RegistrationShift.h"
#include "analysis/VAVavivurireze.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "util/MessageIds.h"
#include "view/dialogs/RegistrationCancel.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace pane_test;

namespace {

// The view's visible panes as the main frame lists them.
struct PaneFrame : FakeFrame {
    void getVisibleStackWnds(std::vector<QWidget*>& out) override { out = panes; }
    std::vector<QWidget*> panes;
};

// An image with a header (Rescale Slope and Intercept, Slice Thickness,
// position and orientation texts) and 16-bit pixels.
ImageInfo* headedRecord(CTagDic& dictionary, int value, const char* slope, const char* series)
{
    ImageInfo* record = constantRecord(value, 16);
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    file->setString(0x0008, 0x0020, "DA", "20260102");
    file->setString(0x0020, 0x0011, "IS", series);
    file->setString(0x0028, 0x1053, "DS", slope);
    file->setString(0x0028, 0x1052, "DS", "-1024");
    file->setString(0x0018, 0x0050, "DS", "2.5");
    file->setString(0x0020, 0x0032, "DS", "0\\0\\" + std::to_string(value));
    file->setString(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
    record->setDicomFile(file.get(), true);
    record->setAttrString(ImageAttr::SeriesInstanceUid, std::string("1.2.826.0.9.") + series);
    record->setAttrString(ImageAttr::Modality, "CT");
    return record;
}

// Three panes side by side on one document, each with its own stack of
// two images with headers; the panes are listed visible in order.
struct RegistrationScene {
    RegistrationScene()
    {
        ViewContext::setMainFrame(&frame);
        for (int i = 0; i < 3; ++i) {
            const std::string series = std::to_string(i + 1);
            models[i] = std::make_unique<ImageModel>(&doc, 0, 0);
            models[i]->setImages({headedRecord(dictionary, 100 * i, i == 0 ? "0" : "2", series.c_str()),
                                  headedRecord(dictionary, 100 * i + 1, "1", series.c_str())},
                                 true);
            models[i]->setPanelDivide(1, 1, 0);
            models[i]->setReady(true);
            panes[i] = new QXImageWnd(nullptr, false);
            panes[i]->create(&parent, &doc, models[i].get(), i);
            panes[i]->setGeometry(100 * i, 0, 100, 100);
            panes[i]->onModelShown(false);
            frame.panes.push_back(panes[i]);
        }
        parent.resize(300, 100);
        parent.show();
        object = std::make_shared<VAVavivurireze>();
        controller = std::make_shared<RegistrationController>(object);
    }
    ~RegistrationScene() { ViewContext::setMainFrame(nullptr); }
    void setResult(int code, const std::string& text, int runMs = 0, int cancelLatencyMs = 0)
    {
        VAVavivurireze::Behaviour b;
        b.resultCode = code;
        b.resultText = text;
        b.runTime = std::chrono::milliseconds(runMs);
        b.cancelLatency = std::chrono::milliseconds(cancelLatencyMs);
        object->setBehaviour(b);
    }
    // Presses "中断" of the cancel box once it is up.
    void abortAfter(int ms)
    {
        QTimer::singleShot(ms, [] {
            if (auto* box = qobject_cast<RegistrationCancel*>(QApplication::activeModalWidget()))
                box->abortButton()->click();
        });
    }

    CTagDic dictionary;
    QXImageDoc doc;
    PaneFrame frame;
    std::unique_ptr<ImageModel> models[3];
    QXImageWnd* panes[3] = {};
    QWidget parent;
    std::shared_ptr<VAVavivurireze> object;
    std::shared_ptr<RegistrationController> controller;
};

} // namespace

TEST(PaneRegistration, OneVisiblePaneIsRefusedAndTheObjectUntouched)
{
    ViewScope view;
    RegistrationScene s;
    s.frame.panes.resize(1);
    s.doc.setActiveModel(s.models[0].get());
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    EXPECT_EQ(view.context.messages, (std::vector<int>{msg::TwoStacksAreNotSelected_2063}));
    EXPECT_EQ(s.object->setCallCount(), 0);
    // A listed entry that is no pane counts as missing.
    s.frame.panes = {s.panes[0], &s.parent};
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    EXPECT_EQ(s.object->setCallCount(), 0);
}

TEST(PaneRegistration, TheTargetIsTheOtherOfTheFirstTwoPanesAndTheSeriesIsDescribed)
{
    struct Case {
        int active;
        int target;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.active);
        ViewScope view;
        RegistrationScene s;
        s.setResult(0, "", 20);
        s.doc.setActiveModel(s.models[c.active].get());
        EXPECT_TRUE(s.panes[c.active]->registerSeries(s.controller));
        EXPECT_TRUE(view.context.messages.empty());
        EXPECT_EQ(s.object->getSource().seriesNumber, std::to_string(c.active + 1));
        EXPECT_EQ(s.object->getTarget().seriesNumber, std::to_string(c.target + 1));
        EXPECT_EQ(s.panes[c.active]->registrationCancelDialog(), nullptr);
    }
    ViewScope view;
    RegistrationScene s;
    s.setResult(0, "");
    s.doc.setActiveModel(s.models[0].get());
    ASSERT_TRUE(s.panes[0]->registerSeries(s.controller));
    const VAVavivurireze::Series source = s.object->getSource();
    EXPECT_EQ(source.imageCount, 2);
    EXPECT_EQ(source.rows, 16);
    EXPECT_EQ(source.columns, 16);
    EXPECT_EQ(source.modality, "CT");
    EXPECT_EQ(source.studyDate, "20260102");
    // A Rescale Slope of 0 counts as 1.
    EXPECT_EQ(source.slopes, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(s.object->getTarget().slopes, (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(source.intercepts, (std::vector<float>{-1024.0f, -1024.0f}));
    EXPECT_EQ(source.sliceThicknesses, (std::vector<float>{2.5f, 2.5f}));
    EXPECT_EQ(source.positions, (std::vector<std::string>{"0\\0\\0", "0\\0\\1"}));
    ASSERT_EQ(source.pixels.size(), 2u);
    EXPECT_NE(source.pixels[0], nullptr);
    EXPECT_NE(source.pixels[0], source.pixels[1]);
}

TEST(PaneRegistration, AStackThatCannotBeDescribedWholeIsAFailure)
{
    ViewScope view;
    RegistrationScene s;
    s.setResult(0, "");
    s.doc.setActiveModel(s.models[0].get());
    // The target's second image has no pixels: the arrays could not hold
    // an entry for it.
    s.models[1]->getImageAt(1)->setPixelImage(nullptr);
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    EXPECT_EQ(view.context.messages, (std::vector<int>{msg::FailedToApplyRegistrationCause_2610}));
    // The source was handed over, the target never was.
    EXPECT_EQ(s.object->setCallCount(), 1);
    EXPECT_EQ(s.controller->getResult().code, -1);
}

TEST(PaneRegistration, RefusalsAndFailuresShowTheCause)
{
    ViewScope view;
    RegistrationScene s;
    s.doc.setActiveModel(s.models[0].get());
    VAVavivurireze::Behaviour b;
    b.refuseSource = true;
    s.object->setBehaviour(b);
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    // Both were handed over, the source's refusal is told.
    EXPECT_EQ(s.object->setCallCount(), 2);
    EXPECT_EQ(view.context.messages, (std::vector<int>{msg::FailedToApplyRegistrationCause_2610}));
    s.setResult(3, "did not converge");
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    EXPECT_EQ(view.context.messages.size(), 2u);
    EXPECT_EQ(s.controller->getResult().text, "did not converge");
}

TEST(PaneRegistration, AbortReturnsFalseWithoutTheFailureBox)
{
    ViewScope view;
    RegistrationScene s;
    s.doc.setActiveModel(s.models[0].get());
    // The computation goes on for 200 ms after the cancel and then reports
    // an error.
    s.setResult(5, "cancelled", 5000, 200);
    s.abortAfter(50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(s.object->wasCancelled());
    EXPECT_TRUE(view.context.messages.empty());
    EXPECT_EQ(s.controller->getResult().code, 5);
    EXPECT_EQ(s.panes[0]->registrationCancelDialog(), nullptr);
}

TEST(PaneRegistration, AComputationThatIgnoresTheCancelDoesNotHoldTheWindow)
{
    ViewScope view;
    RegistrationScene s;
    s.doc.setActiveModel(s.models[0].get());
    s.setResult(0, "", 1500, -1);
    s.abortAfter(50);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.panes[0]->registerSeries(s.controller));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
    EXPECT_TRUE(view.context.messages.empty());
    // The computation ends on its own thread; its post finds no box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.controller->getResult().code == 0; }, 5000));
    QTest::qWait(20);
}

TEST(PaneRegistration, TheRegistrationRecordIsMadeOnDemand)
{
    ViewScope view;
    RegistrationScene s;
    EXPECT_EQ(s.panes[0]->getRegistrationShift(), nullptr);
    EXPECT_TRUE(s.panes[0]->ensureRegistrationShift());
    RegistrationShift* shift = s.panes[0]->getRegistrationShift();
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->first, 1);
    EXPECT_EQ(shift->shiftX, 0);
    EXPECT_TRUE(s.panes[0]->ensureRegistrationShift());
    EXPECT_EQ(s.panes[0]->getRegistrationShift(), shift);
}
