// The judging tools on real panes: the tumour-response targets measured,
// edited and selected, and the screening findings moved and added with
// their comment dialog and saves.

#include "ToolPaneScene.h"

#include "analysis/VorlaJudgeData.h"
#include "analysis/VorlaJudgeList.h"
#include "analysis/ZVMJudgeDocument.h"
#include "model/PatientInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "view/dialogs/ZVMCommentDlg.h"
#include "view/tools/MHVorla.h"
#include "view/tools/MHZVM.h"

#include <QPlainTextEdit>

using toolpane::EventLog;
using toolpane::ToolScene;

namespace {

class JudgeFrame : public toolpane::SceneFrame {
public:
    void setModalBusy(bool on) override { busy.push_back(on); }
    void showZVMFinding(const std::string& date, const std::string&, const void* finding) override
    {
        shown.emplace_back(date, finding);
    }
    std::vector<bool> busy;
    std::vector<std::pair<std::string, const void*>> shown;
};

class JudgeScene : public ToolScene {
public:
    JudgeScene()
    {
        ViewContext::setMainFrame(&judgeFrame);
        judgeFrame.panes = frame.panes;
        patient = std::make_unique<PatientInfo>();
        StudyInfo study(0);
        study.setValueString(12, "1.2.3");
        patient->addStudy(&study, false);
        doc.currentPatient = patient.get();
        StudyInfo* own = patient->getStudies().at(0);
        int k = 0;
        for (ImageInfo* image : models[0]->getImageList()) {
            image->setStudy(own);
            image->setAttr(ImageAttr::SopInstanceUid, ("1.2.3.4." + std::to_string(++k)).c_str());
            image->setAttr(ImageAttr::Modality, "CT");
        }
        models[0]->setCurrentStudy(true);
        models[0]->setJudgement(true, 1);
        for (std::size_t i = 0; i < conf.vorlaColors.size(); ++i)
            conf.vorlaColors[i] = makeColorRef(unsigned(10 + i), 0, 0);
        models[0]->attach(&log);
    }
    ~JudgeScene()
    {
        models[0]->detach(&log);
        for (ImageInfo* image : models[0]->getImageList())
            image->setStudy(nullptr);
        doc.currentPatient = nullptr;
        ViewContext::setMainFrame(&frame);
        ZVMCommentDlg::testHook() = {};
    }
    JudgeScene(const JudgeScene&) = delete;
    JudgeScene& operator=(const JudgeScene&) = delete;

    VorlaJudgeData& vorla()
    {
        if (!doc.vorlaJudges) {
            doc.vorlaJudges = new VorlaJudgeList;
            doc.vorlaJudges->add("1.2.3")->data = std::make_unique<VorlaJudgeData>();
            conf.currentDrag[QXImageConf::kLeft] = MHVorla::kMouseMode;
        }
        return *doc.vorlaJudges->findByStudy("1.2.3")->data;
    }
    void select(int kind, int index)
    {
        doc.vorlaKind = kind;
        doc.vorlaIndex = index;
    }
    // A finished RECIST target measured from a to b.
    void measure(int index, QPoint a, QPoint b)
    {
        select(1, index);
        drag(0, Qt::LeftButton, a, b);
    }
    POINT scaled(QPoint at) const
    {
        POINT p{at.x(), at.y()};
        panes[0]->toTilePoint(p, -1);
        focusImage(0)->windowToScaledPoint(p, true);
        return p;
    }
    ZVMJudgeData& zvm()
    {
        if (!doc.zvmJudge) {
            doc.zvmJudge = new ZVMJudgeDocument;
            auto date = std::make_unique<ZVMJudgeDate>();
            date->text = "00000000";
            ZVMJudgeModality ct;
            ct.modality = "CT";
            ct.current = std::make_unique<ZVMJudgeData>();
            date->modalities.push_back(std::move(ct));
            doc.zvmJudge->current = date.get();
            doc.zvmJudge->dates.push_back(std::move(date));
            doc.zvmJudge->reportOpen = true;
        }
        return *doc.zvmJudge->current->modalities[0].current;
    }

    JudgeFrame judgeFrame;
    std::unique_ptr<PatientInfo> patient;
    EventLog log;
};

} // namespace

TEST(JudgingTools, APressOnAStudyWithoutJudgementReachesTheLaterTools)
{
    JudgeScene scene;
    scene.vorla();
    scene.select(1, 0);
    // Another study: no judgement of the patient's list.
    StudyInfo other(0);
    other.setValueString(12, "9.9.9");
    scene.focusImage(0)->setStudy(&other);
    scene.press(0, Qt::LeftButton, QPoint(60, 60));
    EXPECT_FALSE(scene.tool<MHVorla>(0)->isDragging());
    scene.release(0, Qt::LeftButton, QPoint(60, 60));
    EXPECT_FALSE(scene.vorla().recist[0].exists());
    scene.focusImage(0)->setStudy(scene.patient->getStudies().at(0));
}

TEST(JudgingTools, TheButtonsGiveANewNonTargetItsResponseAndColour)
{
    struct Case {
        Qt::MouseButton button;
        int response;
        unsigned colour;
    };
    const Case cases[] = {{Qt::LeftButton, VorlaTarget::kCR, 15},
                          {Qt::MiddleButton, VorlaTarget::kNonCRNonPD, 16},
                          {Qt::RightButton, VorlaTarget::kPD, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        JudgeScene scene;
        scene.vorla();
        scene.conf.currentDrag[QXImageConf::kRight] = MHVorla::kMouseMode;
        scene.conf.currentDrag[QXImageConf::kCentre] = MHVorla::kMouseMode;
        scene.select(2, 2);
        scene.drag(0, c.button, QPoint(60, 60), QPoint(110, 90));
        const VorlaTarget& lesion = scene.vorla().nonTargets[2];
        ASSERT_TRUE(lesion.exists());
        EXPECT_EQ(lesion.getResponse(), c.response);
        ASSERT_NE(lesion.getAnnotation(), nullptr);
        EXPECT_EQ(lesion.getAnnotation()->getColor(), makeColorRef(c.colour, 0, 0));
        EXPECT_TRUE(scene.vorla().modified);
        EXPECT_GE(scene.log.count(MHVorla::kMarksChanged), 2);
    }
}

TEST(JudgingTools, AClickOnAnotherTargetSelectsItAndADragMeasuresTheSelectedOne)
{
    JudgeScene scene;
    scene.vorla();
    scene.measure(1, QPoint(40, 40), QPoint(90, 40));
    ASSERT_TRUE(scene.vorla().recist[1].exists());
    scene.select(1, 0);
    // A click on target 2's end: target 2 becomes the selected one.
    scene.press(0, Qt::LeftButton, QPoint(40, 40));
    scene.release(0, Qt::LeftButton, QPoint(40, 40));
    EXPECT_EQ(scene.doc.vorlaKind, 1);
    EXPECT_EQ(scene.doc.vorlaIndex, 1);
    EXPECT_FALSE(scene.vorla().recist[0].exists());
    // From the same mark a drag beyond the threshold measures the selected
    // target (now 1 again) from there.
    scene.select(1, 0);
    scene.drag(0, Qt::LeftButton, QPoint(40, 40), QPoint(40, 120));
    EXPECT_EQ(scene.doc.vorlaIndex, 0);
    ASSERT_TRUE(scene.vorla().recist[0].exists());
    EXPECT_EQ(scene.vorla().recist[1].getAnnotation()->points().size(), 2u);
}

TEST(JudgingTools, AnExistingSelectedRecistTargetGetsAFurtherCreation)
{
    JudgeScene scene;
    scene.vorla();
    scene.measure(0, QPoint(40, 40), QPoint(90, 40));
    ASSERT_EQ(scene.vorla().recist[0].getAnnotation()->points().size(), 2u);
    scene.measure(0, QPoint(40, 120), QPoint(90, 150));
    EXPECT_EQ(scene.vorla().recist[0].getAnnotation()->points().size(), 4u);
    EXPECT_TRUE(scene.vorla().recist[0].exists());
}

TEST(JudgingTools, ACancelledEditDragRestoresTheTarget)
{
    JudgeScene scene;
    scene.vorla();
    scene.measure(0, QPoint(40, 40), QPoint(90, 40));
    const auto before = scene.vorla().recist[0].getAnnotation()->points();
    scene.vorla().modified = false;
    scene.press(0, Qt::LeftButton, QPoint(90, 40));
    scene.moveTo(0, QPoint(90, 40), QPoint(150, 150));
    EXPECT_NE(scene.vorla().recist[0].getAnnotation()->points()[1].y, before[1].y);
    scene.panes[0]->cancelAll();
    scene.held = {};
    const auto& after = scene.vorla().recist[0].getAnnotation()->points();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[1].x, before[1].x);
    EXPECT_EQ(after[1].y, before[1].y);
    EXPECT_FALSE(scene.vorla().modified);
    EXPECT_FALSE(scene.panes[0]->isLoaderLocked());
}

TEST(JudgingTools, ADoubleClickAddsAFindingArrowAndCancellingKeepsTheList)
{
    JudgeScene scene;
    ZVMJudgeData& data = scene.zvm();
    scene.conf.zvmArrowLength = 30;
    int dialogs = 0;
    ZVMCommentDlg::testHook() = [&](ZVMCommentDlg& dialog) {
        ++dialogs;
        dialog.commentEdit()->setPlainText("nodule");
        return int(QDialog::Rejected);
    };
    const QPoint at(170, 170);
    scene.doubleClick(0, Qt::LeftButton, at);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(data.findings.empty());
    EXPECT_EQ(scene.judgeFrame.busy, (std::vector<bool>{true, false}));

    ZVMCommentDlg::testHook() = [](ZVMCommentDlg& dialog) {
        dialog.commentEdit()->setPlainText("nodule");
        return int(QDialog::Accepted);
    };
    scene.doubleClick(0, Qt::LeftButton, at);
    ASSERT_EQ(data.findings.size(), 1u);
    const ZVMObject& finding = *data.findings[0];
    EXPECT_EQ(finding.comment, "nodule");
    const POINT p = scene.scaled(at);
    ASSERT_EQ(finding.getMark().points().size(), 2u);
    EXPECT_EQ(finding.getMark().points()[1].x, p.x + 30);
    EXPECT_EQ(finding.getMark().points()[1].y, p.y + 30);
    EXPECT_EQ(data.saves, 1);
    EXPECT_FALSE(data.isModified());
    ASSERT_EQ(scene.judgeFrame.shown.size(), 1u);
    EXPECT_EQ(scene.judgeFrame.shown[0].second, &finding);
}

TEST(JudgingTools, AFailedSaveIsTriedAgainAtTheNextChange)
{
    JudgeScene scene;
    ZVMJudgeData& data = scene.zvm();
    ZVMCommentDlg::testHook() = [](ZVMCommentDlg&) { return int(QDialog::Accepted); };
    bool failing = true;
    data.saver = [&failing](const ZVMJudgeData&) { return !failing; };
    scene.doubleClick(0, Qt::LeftButton, QPoint(60, 60));
    ASSERT_EQ(data.findings.size(), 1u);
    EXPECT_EQ(data.saves, 1);
    EXPECT_TRUE(data.isModified());
    // The mark dragged: the flag was already set, and the save runs again.
    failing = false;
    // The arrow's head lies where the double click was.
    const QPoint window(60, 60);
    const POINT head = data.findings[0]->getMark().points()[0];
    scene.drag(0, Qt::LeftButton, window, window + QPoint(10, 10));
    EXPECT_EQ(data.saves, 2);
    EXPECT_FALSE(data.isModified());
    EXPECT_EQ(data.findings[0]->captures, 2);
    EXPECT_NE(data.findings[0]->getMark().points()[0].x, head.x);
}

TEST(JudgingTools, AStackClearedUnderTheCommentDialogIsLeftAlone)
{
    JudgeScene scene;
    ZVMJudgeData& data = scene.zvm();
    ZVMCommentDlg::testHook() = [&scene](ZVMCommentDlg&) {
        // Another program's message empties the stack meanwhile.
        for (ImageInfo* image : scene.models[0]->getImageList())
            image->setStudy(nullptr);
        scene.models[0]->setImages({}, true);
        return int(QDialog::Accepted);
    };
    scene.doubleClick(0, Qt::LeftButton, QPoint(60, 60));
    EXPECT_TRUE(data.findings.empty());
    EXPECT_EQ(data.saves, 0);
    EXPECT_TRUE(scene.judgeFrame.shown.empty());
    EXPECT_EQ(scene.judgeFrame.busy, (std::vector<bool>{true, false}));
}
