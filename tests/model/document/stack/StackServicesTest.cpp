// What filling and clearing a stack ask of the services around it: the
// annotation write-back before the clear tells anything (and who may not
// write), the study pool's shown marks, the study checks, presentation
// states and structured reports applied automatically, a presentation-state
// series opened as the images it references, the image-list survey, series
// of merged studies under their source study, and the fusion links a clear
// drops.
#include "StackFixture.h"

#include "model/SeriesInfo.h"
#include "settings/profile/ProfileData.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "model/studylist/StudyPool.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

namespace {

using Codes = std::vector<std::int32_t>;

constexpr const char* kCtImage = "1.2.840.10008.5.1.4.1.1.2";
constexpr const char* kPresentationState = "1.2.840.10008.5.1.4.1.1.11.1";

class UserContext : public IAppContext {
public:
    int getUserLevel() override { return level; }
    int showMessage(int messageId, const std::string&) override
    {
        shown.push_back(messageId);
        return 0;
    }
    int level = 0;
    std::vector<int> shown;
};

class FakeServices : public StackServices {
public:
    bool applyGSPSAuto(ImageModel&, StudyInfo*, SeriesInfo& series) override
    {
        gspsSeries.push_back(&series);
        return gspsApplies;
    }
    bool loadGSPSStack(ImageModel&, const std::vector<ImageInfo*>& states) override
    {
        gspsStacks.push_back(states.size());
        return true;
    }
    void* getStructuredReports(ImageModel&) override { return &reports; }
    bool putPresentation(ImageInfo& image, bool) override
    {
        saved.push_back(&image);
        codesAtSave = recorder ? recorder->codes.size() : 0;
        return saves;
    }
    bool putSpineLabels(ImageInfo&, bool, bool) override { return true; }
    void annotationsWritten(ImageModel&) override { ++written; }
    bool checkStudy(const std::string& uid, const std::string& key, const std::string&, int kind) override
    {
        checks.push_back(uid + "/" + key + "/" + std::to_string(kind));
        return kind == 1 ? passFirst : passSecond;
    }
    void surveyImageList(const std::vector<ImageInfo*>& images, CTagDic* dictionary, Logger*) override
    {
        surveyed.push_back(images.size());
        surveyDictionary = dictionary;
    }

    bool gspsApplies = true;
    bool saves = true;
    bool passFirst = true;
    bool passSecond = true;
    int reports = 0;
    int written = 0;
    std::size_t codesAtSave = 0;
    CodeRecorder* recorder = nullptr;
    CTagDic* surveyDictionary = nullptr;
    std::vector<SeriesInfo*> gspsSeries;
    std::vector<std::size_t> gspsStacks;
    std::vector<ImageInfo*> saved;
    std::vector<std::string> checks;
    std::vector<std::size_t> surveyed;
};

class StackServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        util::setAppContext(&context);
        ImageModel::setServices(&services);
        study->setValueString(12, "1.2.9");
    }
    void TearDown() override
    {
        ImageModel::setServices(nullptr);
        util::setAppContext(nullptr);
    }

    // A series of a server study whose profile writes annotations back.
    SeriesInfo* addServerSeries(int n)
    {
        serverStudy->setValueString(12, "1.2.8");
        SeriesInfo* series = addSeries(*serverStudy, 1, n);
        auto* profile = new ProfileData;
        profile->putPresentation = true;
        series->setProfile(profile);
        return series;
    }

    static SeriesInfo* addSeries(StudyInfo& owner, int number, int n, const char* sopClass = kCtImage)
    {
        auto* series = new SeriesInfo(&owner, false);
        series->setValueString(0, "1.2.3." + std::to_string(number));
        series->setValueString(1, std::to_string(number));
        for (int i = 1; i <= n; ++i) {
            auto image = makeStackImage({number, i, 5.0 * (i - 1)});
            image->setAttr(ImageAttr::SopClassUid, sopClass);
            image->setStudy(&owner);
            series->addImage(image.release());
        }
        owner.addChild(series);
        return series;
    }

    UserContext context;
    FakeServices services;
    SettingsReset reset;
    std::unique_ptr<StudyInfo> study = std::make_unique<StudyInfo>(3);
    std::unique_ptr<StudyInfo> serverStudy = std::make_unique<StudyInfo>(1);
};

} // namespace

TEST_F(StackServicesTest, ClearWritesAnnotationsBackBeforeItTellsAnything)
{
    SeriesInfo* series = addServerSeries(5);
    ImageModel model;
    model.setSeries(series, true);
    model.setFocusIndex(2);
    model.removeFocusImage();  // a removed image is written back too
    ASSERT_EQ(model.getRemovedImages().size(), 1u);
    CodeRecorder recorder;
    model.attach(&recorder);
    services.recorder = &recorder;
    model.clear();
    EXPECT_EQ(services.saved.size(), 5u);
    EXPECT_EQ(services.codesAtSave, 0u);  // before event::StackClearing
    EXPECT_EQ(services.written, 1);
    EXPECT_EQ(recorder.codes.front(), event::StackClearing);
    model.detach(&recorder);

    // Nothing saved: nothing refreshed.
    services.saves = false;
    services.written = 0;
    model.setSeries(series, true);
    model.clear();
    EXPECT_EQ(services.written, 0);
}

TEST_F(StackServicesTest, WhoWritesAnnotationsBack)
{
    SeriesInfo* series = addServerSeries(3);
    struct Case {
        const char* name;
        bool anonymous, noSaveMark;
        int userLevel;
        bool guestSaves;
        std::size_t expected;
    } cases[] = {
        {"an ordinary user", false, false, 0, false, 3},
        {"anonymous alone still writes", true, false, 0, false, 3},
        {"anonymous with the no-save mark", true, true, 0, false, 0},
        {"the no-save mark alone still writes", false, true, 0, false, 3},
        {"a guest", false, false, 1, false, 0},
        {"a guest with GUESTSAVEANT", false, false, 1, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.saved.clear();
        context.level = c.userLevel;
        ImageModel::settings().guestSaveAnnotations = c.guestSaves;
        ImageModel model;
        model.setSeries(series, true, true, false, false, c.anonymous);
        model.setNoSaveMark(c.noSaveMark);
        model.clear();
        EXPECT_EQ(services.saved.size(), c.expected);
    }
}

TEST_F(StackServicesTest, StudyPoolHearsWhichSeriesAreStacked)
{
    SeriesInfo* series = addSeries(*study, 1, 3);
    StudyPool& pool = StudyPool::instance();
    // The study has its mark already (a study without one gets it, and the
    // pool's kMarksChanged, when its first series is stacked).
    if (pool.getMark("1.2.9") == 0)
        pool.assignMark("1.2.9", 1);
    CodeRecorder recorder;
    pool.attach(&recorder);
    {
        ImageModel a;
        ImageModel b;
        a.setSeries(series, true);
        EXPECT_TRUE(pool.isImageShown("1.2.9", "1.2.3.1"));
        EXPECT_EQ(recorder.codes, Codes{StudyPool::kImageShownChanged});
        b.setSeries(series, true);
        a.clear();
        EXPECT_TRUE(pool.isImageShown("1.2.9", "1.2.3.1"));  // b still shows it
        b.clear();
        EXPECT_FALSE(pool.isImageShown("1.2.9", "1.2.3.1"));
        EXPECT_EQ(recorder.codes, (Codes{StudyPool::kImageShownChanged, StudyPool::kImageShownChanged}));
        // An anonymous stack does not register its series.
        a.setSeries(series, true, true, false, false, true);
        EXPECT_FALSE(pool.isImageShown("1.2.9", "1.2.3.1"));
        a.clear();
    }
    pool.detach(&recorder);
}

TEST_F(StackServicesTest, ClearOfAStackThatIsNotReadyOnlyForgetsPairAndAvailability)
{
    ImageModel model;
    CodeRecorder recorder;
    model.attach(&recorder);
    model.setPairedImages(true);
    model.setAvailability(3);
    model.clear();
    EXPECT_FALSE(model.isStereo());
    EXPECT_EQ(model.getAvailability(), 1);
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_TRUE(services.saved.empty());
    model.detach(&recorder);
}

TEST_F(StackServicesTest, ClearDropsOnlyTheFusionLinksToItself)
{
    SeriesInfo* series = addSeries(*study, 1, 3);
    ImageModel fused;
    ImageModel base;   // fuses `fused`
    ImageModel other;  // linked, fuses something else
    ImageModel elsewhere;
    fused.setSeries(series, true);
    base.setFusionChild(&fused);
    other.setFusionChild(&elsewhere);
    fused.addLinkedModel(&base);
    fused.addLinkedModel(&other);
    CodeRecorder baseCodes, otherCodes;
    base.attach(&baseCodes);
    other.attach(&otherCodes);
    fused.clear();
    EXPECT_EQ(base.getFusionChild(), nullptr);
    EXPECT_EQ(baseCodes.codes, Codes{event::ImagesChanged});
    EXPECT_EQ(other.getFusionChild(), &elsewhere);
    EXPECT_TRUE(otherCodes.codes.empty());
    EXPECT_FALSE(fused.hasLinkedModels());
    base.detach(&baseCodes);
    other.detach(&otherCodes);
}

TEST_F(StackServicesTest, StudyChecksOfALocalStudyWithAnImpression)
{
    struct Case {
        const char* name;
        int sourceKind;
        const char* impression;
        bool passFirst, passSecond;
        int expected;
        std::size_t calls;
    } cases[] = {
        {"both pass", 2, "purpose", true, true, 0, 2},
        {"the first fails", 2, "purpose", false, true, 1, 1},
        {"the second fails", 2, "purpose", true, false, 2, 2},
        {"no impression", 2, "", false, false, 0, 0},
        {"images from files", 3, "purpose", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudyInfo local(c.sourceKind);
        local.setValueString(12, "1.2.77");
        local.setValueString(50, c.impression);
        SeriesInfo* series = addSeries(local, 4, 2);
        services.checks.clear();
        services.passFirst = c.passFirst;
        services.passSecond = c.passSecond;
        ImageModel model;
        model.setSeries(series, true);
        EXPECT_EQ(model.getStudyCheck(), c.expected);
        ASSERT_EQ(services.checks.size(), c.calls);
        if (c.calls) {
            EXPECT_EQ(services.checks[0], "1.2.77/1.2.3.4/1");
        }
        model.clear();
        EXPECT_EQ(model.getStudyCheck(), 0);
    }
}

TEST_F(StackServicesTest, PresentationStatesAndReportsShownAutomatically)
{
    SeriesInfo* series = addSeries(*study, 1, 3);
    ImageModel::settings().useGspsAuto = true;
    ImageModel::settings().gspsDefaultShow = false;
    ImageModel::settings().useSrAuto = true;
    ImageModel::settings().srDefaultShow = false;
    {
        ImageModel model;
        model.setSeries(series, true);
        EXPECT_EQ(services.gspsSeries, std::vector<SeriesInfo*>{series});
        EXPECT_FALSE(model.getShowGsps());
        EXPECT_FALSE(model.getShowSr());
        EXPECT_EQ(model.getStructuredReports(), &services.reports);
    }
    // Fixed shows keep their values; a state that does not apply changes nothing.
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed);
        services.gspsApplies = fixed;
        ImageModel model;
        model.setAnnotationShowFixed(fixed);
        model.setSeries(series, true, true, false, false, false);
        EXPECT_TRUE(model.getShowGsps());
        EXPECT_EQ(model.getShowSr(), !fixed ? false : true);
    }
    // Switched off: the services are not asked.
    ImageModel::settings().useGspsAuto = false;
    services.gspsSeries.clear();
    ImageModel model;
    model.setSeries(series, true);
    EXPECT_TRUE(services.gspsSeries.empty());
}

TEST_F(StackServicesTest, PresentationStateSeriesOpensWhatTheStatesReference)
{
    SeriesInfo* states = addSeries(*study, 6, 2, kPresentationState);
    ImageModel::settings().gspsStackConventional = false;
    ImageModel model;
    EXPECT_TRUE(model.setSeries(states, true));
    EXPECT_EQ(services.gspsStacks, std::vector<std::size_t>{2});
    EXPECT_TRUE(context.shown.empty());
    // Conventional: refused like any series that is not images.
    ImageModel::settings().gspsStackConventional = true;
    ImageModel refused;
    EXPECT_FALSE(refused.setSeries(states, true));
    EXPECT_EQ(services.gspsStacks.size(), 1u);
    EXPECT_EQ(context.shown.size(), 1u);
}

TEST_F(StackServicesTest, ImageListSurveyUnlessSkipped)
{
    SeriesInfo* series = addSeries(*study, 1, 4);
    ImageModel model;
    model.setSeries(series, true);
    EXPECT_EQ(services.surveyed, std::vector<std::size_t>{4});
    EXPECT_EQ(services.surveyDictionary, ImageModel::dictionary());
    model.setSeries(series, true, true, true);
    EXPECT_EQ(services.surveyed.size(), 1u);
    model.setSeries(series, true, false);  // not finished: no survey yet
    EXPECT_EQ(services.surveyed.size(), 1u);
}

TEST_F(StackServicesTest, SeriesOfAMergedStudyGoUnderTheirSourceStudy)
{
    // The merged study holds the series; each source study holds its own.
    auto* sourceA = new StudyInfo(3);
    sourceA->setValueString(12, "1.2.100");
    sourceA->setValueString(39, "AE_A");
    addSeries(*sourceA, 1, 2);
    auto* sourceB = new StudyInfo(3);
    sourceB->setValueString(12, "1.2.200");
    addSeries(*sourceB, 2, 3);
    study->mergeStudy(sourceA);
    study->mergeStudy(sourceB);
    SeriesInfo* first = addSeries(*study, 1, 2);
    SeriesInfo* second = addSeries(*study, 2, 3);
    SeriesInfo* own = addSeries(*study, 3, 1);

    ImageModel seriesStack;
    seriesStack.setSeries(second, true);
    ASSERT_EQ(seriesStack.getSeriesCount(), 1);
    EXPECT_EQ(seriesStack.getSeriesAt(0)->getValue(12, 0), "1.2.200");
    EXPECT_EQ(seriesStack.getImageAt(0)->getStudy(), seriesStack.getSeriesAt(0));

    ImageModel studyStack;
    studyStack.setSeries(study.get(), true);
    EXPECT_EQ(studyStack.getImageCount(), 6);
    ASSERT_EQ(studyStack.getSeriesCount(), 3);  // the study's own series, then the two sources
    EXPECT_EQ(studyStack.getSeriesAt(0)->getValue(12, 0), "1.2.9");
    EXPECT_EQ(studyStack.getSeriesAt(0)->getChildCount(), 1);
    EXPECT_EQ(studyStack.getSeriesAt(1)->getValue(12, 0), "1.2.100");
    EXPECT_EQ(studyStack.getSeriesAt(2)->getValue(12, 0), "1.2.200");
    EXPECT_EQ(StudyPool::instance().isImageShown("1.2.100", "1.2.3.1"), true);
    (void)first;
    (void)own;
    studyStack.clear();
    seriesStack.clear();
    EXPECT_FALSE(StudyPool::instance().isImageShown("1.2.100", "1.2.3.1"));
}

TEST_F(StackServicesTest, CurrentStudyOfTheDocument)
{
    QXImageDoc document;
    document.currentStudyCopy = new StudyInfo(3);
    document.currentStudyCopy->setValueString(12, "1.2.9");
    SeriesInfo* series = addSeries(*study, 1, 2);
    ImageModel model(&document, 0, 1);
    model.setSeries(series, true);
    EXPECT_TRUE(model.isCurrentStudy());
    model.clear();
    EXPECT_FALSE(model.isCurrentStudy());
    StudyInfo older(3);
    older.setValueString(12, "1.2.8");
    model.setSeries(addSeries(older, 2, 2), true);
    EXPECT_FALSE(model.isCurrentStudy());
    // A study stack of the current study.
    model.setSeries(study.get(), true);
    EXPECT_TRUE(model.isCurrentStudy());
    model.clear();
}

TEST_F(StackServicesTest, DeletedStackLetsItsSeriesGo)
{
    SeriesInfo* series = addSeries(*study, 5, 2);
    {
        ImageModel model;
        model.setSeries(series, true);
        EXPECT_TRUE(StudyPool::instance().isImageShown("1.2.9", "1.2.3.5"));
    }
    EXPECT_FALSE(StudyPool::instance().isImageShown("1.2.9", "1.2.3.5"));
}
