// The document's observer update: every event of a stack reaches an
// observer of the document alone, with the stack as sender; the codes the
// document acts on itself (profiles reloaded, check marks, study marks,
// spine labels); and no relay loop when an observer answers an event with
// the same event.
#include "annotation/AntSpines2.h"
#include "DocumentStacks.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "model/PatientInfo.h"
#include "model/document/SpinePositions.h"
#include "model/studylist/CheckImageTarget.h"
#include "model/studylist/StudyPool.h"
#include "ui/base/ModelEvents.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using S = DocumentStacks;

struct Heard {
    Subject* sender;
    std::int32_t code;
    std::intptr_t param;
    bool operator==(const Heard&) const = default;
};

class ParamProbe : public Observer {
public:
    void update(Subject* subject, std::int32_t message, std::intptr_t param) override
    {
        heard.push_back({subject, message, param});
    }
    std::vector<Heard> heard;
};

int checkMarkAt(ImageModel& model, int index)
{
    return model.getImageAt(index, true)->seriesMarks().checkMark;
}

void addObject(ImageInfo& image, const char* type)
{
    const std::string name = type;
    std::unique_ptr<AntObject> object;
    if (name == "spine")
        object = std::make_unique<AntSpines>();
    else if (name == "spine2")
        object = std::make_unique<AntSpines2>();
    else
        object = std::make_unique<AntObject>(type);
    image.getAnnotation(true)->add(std::move(object));
}

} // namespace

TEST(DocumentEvents, StackEventsAndUnhandledCodesReachTheDocumentsObserversUnchanged)
{
    S s;
    ParamProbe probe;
    s.doc.attach(&probe);
    ImageModel* ct = s.model(S::kCt);
    ct->setFocusIndex(3);
    ct->notify(4242, 77);
    s.doc.detach(&probe);
    ASSERT_GE(probe.heard.size(), 2u);
    EXPECT_EQ(probe.heard.front(), (Heard{ct, event::FocusChanged, 3}));
    EXPECT_EQ(probe.heard.back(), (Heard{ct, 4242, 77}));
}

// An observer of a stack and of the document, as a pane is, hears the
// stack's events once; the stacks it does not observe reach it through the
// document.
TEST(DocumentEvents, AnObserverOfTheStackAndTheDocumentHearsTheStacksEventOnce)
{
    S s;
    ParamProbe pane;
    ImageModel* ct = s.model(S::kCt);
    ImageModel* mr = s.model(S::kAxial10);
    ct->attach(&pane);
    s.doc.attach(&pane);
    ct->notify(4242, 1);
    mr->notify(4242, 2);
    s.doc.detach(&pane);
    ct->detach(&pane);
    EXPECT_EQ(pane.heard, (std::vector<Heard>{{ct, 4242, 1}, {mr, 4242, 2}}));
}

TEST(DocumentEvents, ProfilesReloadedReappliesEveryStudyThenSends101Once)
{
    S s;
    // Two patients with two and one studies.
    for (const auto& [id, studies] : {std::pair{"P1", 2}, std::pair{"P2", 1}}) {
        auto* patient = new PatientInfo();
        patient->setValueString(PatientInfo::kPatientId, id);
        for (int i = 0; i < studies; ++i) {
            StudyInfo study(0);
            study.setValueString(1, id);
            study.setValueString(12, std::string("1.2.") + id + "." + std::to_string(i));
            patient->addStudy(&study, false);
        }
        s.doc.installPatient(patient);
    }
    std::vector<std::string> applied;
    s.doc.setStudyProfileApplier([&](StudyInfo* study) { applied.push_back(study->getValue(12, 0)); });
    ParamProbe probe;
    s.doc.attach(&probe);
    ImageModel* ct = s.model(S::kCt);
    ct->notify(event::ProfilesReloaded, 0);
    s.doc.detach(&probe);
    std::sort(applied.begin(), applied.end());
    EXPECT_EQ(applied, (std::vector<std::string>{"1.2.P1.0", "1.2.P1.1", "1.2.P2.0"}));
    EXPECT_EQ(probe.heard, (std::vector<Heard>{{&s.doc, event::PatientChanged, 0}, {ct, event::ProfilesReloaded, 0}}));
}

TEST(DocumentEvents, CheckMarksFollowTheEntryOrTheTargetOnEveryKindOfStack)
{
    S s;
    StudyInfo other(1);
    ImageModel window(&s.doc, 0, 0), list(&s.doc, 0, 0);
    fill(window, axialSeries(4, 0, 5, "8", &other));
    fill(list, axialSeries(4, 0, 5, "9", &other));
    s.doc.addWindowModel(&window);
    s.doc.addListModel(&list);
    ImageModel* ct = s.model(S::kCt);
    ImageModel* sag = s.model(S::kSagittal);

    struct Case {
        const char* name;
        int seed;  // every flag before the event
        bool withEntry;
        bool withTarget;
        // Flags after the event: ct image 2, sagittal image 0, window image
        // 1, list image 3, ct image 5 (never named).
        std::vector<int> marks;
        int changedStacks;
    };
    const Case cases[] = {
        {"entry: its series' images checked, the others keep theirs", 0, true, false, {0, 0, 1, 0, 0}, 1},
        {"target: the images under its nodes checked, every other cleared", 1, false, true, {1, 1, 0, 0, 0}, 4},
        {"no target: every flag of every stack cleared", 1, false, false, {0, 0, 0, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        for (ImageModel* m : {ct, sag, &window, &list})
            for (int i = 0; i < m->getImageCount(true); ++i)
                m->getImageAt(i, true)->seriesMarks().checkMark = c.seed;
        CheckImageEntry entry = CheckImageEntry::series("8.0", "1.2.826.0.1.8");
        auto* target = c.withTarget ? new CheckImageTarget("t") : nullptr;
        if (target) {
            CheckImageEntry study = CheckImageEntry::study("1.2.826.0.1.100");
            CheckImageEntry series = CheckImageEntry::series("1", "1.2.826.0.1.1");
            series.children.push_back(CheckImageEntry::image(3, "1.2.826.0.1.1.3", 0));
            study.children.push_back(series);
            series = CheckImageEntry::series("3", "1.2.826.0.1.3");
            series.children.push_back(CheckImageEntry::image(1, "1.2.826.0.1.3.1", 0));
            series.children.push_back(CheckImageEntry::image(1, "1.2.826.0.1.3.1", 7));  // another frame
            study.children.push_back(series);
            target->addStudy(study);
        }
        s.doc.setCheckImageTarget(target);
        ParamProbe probe;
        s.doc.attach(&probe);
        ct->notify(event::CheckMarksChanged, c.withEntry ? reinterpret_cast<std::intptr_t>(&entry) : 0);
        s.doc.detach(&probe);
        EXPECT_EQ((std::vector<int>{checkMarkAt(*ct, 2), checkMarkAt(*sag, 0), checkMarkAt(window, 1),
                                    checkMarkAt(list, 3), checkMarkAt(*ct, 5)}),
                  c.marks)
            << c.name;
        // Each stack whose flags changed told it (124), then the relayed 149.
        ASSERT_FALSE(probe.heard.empty()) << c.name;
        EXPECT_EQ(probe.heard.back().code, event::CheckMarksChanged) << c.name;
        EXPECT_EQ(probe.heard.back().sender, ct) << c.name;
        int annotationEvents = 0;
        for (const Heard& h : probe.heard)
            annotationEvents += h.code == event::AnnotationsChanged;
        EXPECT_EQ(annotationEvents, c.changedStacks) << c.name;
    }
    s.doc.setCheckImageTarget(nullptr);
    s.doc.removeWindowModel(&window);
    s.doc.removeListModel(&list);
}

TEST(DocumentEvents, StudyPoolMarksReachTheCurrentPatientsStudy)
{
    S s;
    auto* patient = new PatientInfo();
    patient->setValueString(PatientInfo::kPatientId, "P1");
    StudyInfo study(0);
    study.setValueString(1, "P1");
    study.setValueString(12, "1.2.3.151");
    patient->addStudy(&study, false);
    s.doc.installPatient(patient);
    StudyInfo* held = s.doc.getCurrentPatient()->findStudyByUID("1.2.3.151");
    ASSERT_NE(held, nullptr);

    StudyPool::instance().assignMark("1.2.3.151", 3);
    const std::string uid = "1.2.3.151", unknown = "9.9";
    s.model(S::kCt)->notify(event::StudyMarkChanged, reinterpret_cast<std::intptr_t>(&uid));
    EXPECT_EQ(held->getMarkBits(), "3");
    StudyPool::instance().assignMark("1.2.3.151", 0);
    s.model(S::kCt)->notify(event::StudyMarkChanged2, reinterpret_cast<std::intptr_t>(&unknown));
    EXPECT_EQ(held->getMarkBits(), "3");
    s.model(S::kCt)->notify(event::StudyMarkChanged2, reinterpret_cast<std::intptr_t>(&uid));
    EXPECT_EQ(held->getMarkBits(), "");
}

TEST(DocumentEvents, SpineAnnotationsMarkStoreAndDiscardTheStudysSet)
{
    S s;
    ImageModel* ct = s.model(S::kCt);
    ImageModel* ax = s.model(S::kAxial10);
    const std::string studyUid = "1.2.826.0.1.100";
    ImageInfo* image = ct->getImageAt(2, true);

    // A "spine" annotation alone stores nothing; a "spine2" one stores the set.
    addObject(*image, "spine");
    ct->notify(event::AnnotationsChanged, reinterpret_cast<std::intptr_t>(image));
    EXPECT_EQ(s.doc.findSpineSet(studyUid), nullptr);
    addObject(*image, "spine2");
    ct->notify(event::AnnotationsChanged, reinterpret_cast<std::intptr_t>(image));
    ASSERT_NE(s.doc.findSpineSet(studyUid), nullptr);
    EXPECT_TRUE(s.doc.hasSpineSetOfType(studyUid, "spine2"));
    EXPECT_TRUE(s.doc.isSpineSetFromImage(studyUid, image->getAttr(ImageAttr::SopInstanceUid),
                                          image->getAttr(ImageAttr::PositionNo)));

    // A deleted spine annotation marks the set deleted and not modified.
    s.doc.findSpineSet(studyUid)->modified = true;
    ASSERT_TRUE(image->getAnnotation(false)->removeByType("spine2"));
    ct->notify(event::AnnotationsChanged, reinterpret_cast<std::intptr_t>(image));
    EXPECT_TRUE(s.doc.isSpineSetDeleted(studyUid));
    EXPECT_FALSE(s.doc.hasModifiedSpineSet());

    // 172: the set is deleted and the "spine" objects leave every image of
    // the study's stacks, the given one included; "spine2" ones stay where
    // "spine" ones were.
    s.doc.findSpineSet(studyUid)->deleted = false;
    ImageInfo* other = ax->getImageAt(0, true);
    addObject(*other, "spine");
    addObject(*other, "spine2");
    addObject(*image, "spine");
    ParamProbe probe;
    s.doc.attach(&probe);
    ct->notify(event::SpineLabelsDiscarded, reinterpret_cast<std::intptr_t>(image));
    s.doc.detach(&probe);
    EXPECT_TRUE(s.doc.isSpineSetDeleted(studyUid));
    EXPECT_FALSE(other->getAnnotation(false)->hasType("spine"));
    EXPECT_TRUE(other->getAnnotation(false)->hasType("spine2"));
    EXPECT_FALSE(image->getAnnotation(false)->hasType("spine"));
    EXPECT_TRUE(other->getAnnotation(false)->isModified());
    EXPECT_TRUE(ax->isAnnotationChanged()) << "the stack holds unsaved annotation changes";
    EXPECT_EQ(probe.heard, (std::vector<Heard>{{ct, event::SpineLabelsDiscarded,
                                                 reinterpret_cast<std::intptr_t>(image)}}));

    // 173 changes no set.
    s.doc.findSpineSet(studyUid)->deleted = false;
    ct->notify(event::SpineEditingEnded, reinterpret_cast<std::intptr_t>(image));
    EXPECT_FALSE(s.doc.isSpineSetDeleted(studyUid));
}

TEST(DocumentEvents, AnObserverAnsweringAnEventWithTheSameEventDoesNotLoop)
{
    S s;
    ImageModel* ct = s.model(S::kCt);
    // Attached to the document only: each time it hears 500 it makes the
    // stack send 500 again (at most 10 times, so a loop shows as a count).
    struct Echo : Observer {
        ImageModel* stack = nullptr;
        int heard = 0;
        void update(Subject*, std::int32_t message, std::intptr_t) override
        {
            if (message != 500 || ++heard >= 10)
                return;
            stack->notify(500, 0);
        }
    } echo;
    echo.stack = ct;
    s.doc.attach(&echo);
    ct->notify(500, 0);
    EXPECT_EQ(echo.heard, 1);

    s.doc.detach(&echo);
}
