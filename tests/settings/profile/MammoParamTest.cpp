#include "LogCapture.h"
#include "ProfileTestSupport.h"
#include "RecordFakes.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/Tags.h"
#include "settings/profile/MammoImageClasses.h"
#include "settings/profile/MammoParam.h"
#include "settings/profile/ViewPosDef.h"
#include "settings/profile/ViewPosDefList.h"
#include "settings/profile/ViewPosManufacture.h"

#include <fstream>
#include <sstream>

namespace {

constexpr const char* kMg = "1.2.840.10008.5.1.4.1.1.1.2";
constexpr const char* kBt = "1.2.840.10008.5.1.4.1.1.13.1.3";
constexpr const char* kCr = "1.2.840.10008.5.1.4.1.1.1";
constexpr const char* kDx = "1.2.840.10008.5.1.4.1.1.1.1";
constexpr const char* kDxProcessing = "1.2.840.10008.5.1.4.1.1.1.1.1";
constexpr const char* kCt = "1.2.840.10008.5.1.4.1.1.2";

// The settings a case runs under: the common fixture file, or ini text.
constexpr const char* kFixture = "<fixture>";

std::string fixtureText()
{
    std::ifstream in(std::string(testSourceDir()) + "/tests/settings/profile/data/MammoCommon.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void load(const std::string& settings)
{
    auto ini = iniOf(settings == kFixture ? fixtureText() : settings);
    MammoParam::loadSettings(*ini);
}

class MammoTest : public ::testing::Test {
protected:
    // An image of the class with the given slots and, when any element is
    // given, a data set.
    std::unique_ptr<FakeRecordImage> image(const char* sopClass, std::map<int, std::string> slots = {},
                                           std::vector<std::pair<DicomTag, std::string>> elements = {})
    {
        auto i = std::make_unique<FakeRecordImage>();
        i->attrs = std::move(slots);
        i->attrs[1] = sopClass;
        if (!elements.empty()) {
            i->file = SFDicomFile::create(&dictionary);
            for (const auto& [t, text] : elements)
                i->file->setString(t, "LO", text);
        }
        return i;
    }

    CTagDic dictionary;
};

} // namespace

TEST(ViewPosDef, KindsGroupsAndLateralityNames)
{
    const char* names[] = {"ML", "MLO", "CC", "LM", "LMO", "FB", "SIO", "ISO", "XCC", "XCCL", "XCCM",
                           "SPECIMEN", "XTABLE", "ECC"};
    const int groups[] = {0, 0, 2, 3, 3, 5, 6, 7, 8, 8, 8, 11, 12, 13};
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(ViewPosDef::kindName(k), names[k]);
        EXPECT_EQ(ViewPosDef::kindGroup(k), groups[k]);
        EXPECT_EQ(ViewPosDef::kindOfName(names[k]), k);
    }
    for (int k : {-1, 14, 1000}) {
        EXPECT_EQ(ViewPosDef::kindName(k), "");
        EXPECT_EQ(ViewPosDef::kindGroup(k), -1);
    }
    EXPECT_EQ(ViewPosDef::kindOfName("mlo"), -1);
    EXPECT_EQ(ViewPosDef::kindOfName(""), -1);
    EXPECT_EQ(ViewPosDef::lateralityName(0), "R");
    EXPECT_EQ(ViewPosDef::lateralityName(1), "L");
    EXPECT_EQ(ViewPosDef::lateralityName(-1), "");
    EXPECT_EQ(ViewPosDef::lateralityName(2), "");
}

TEST(ViewPosDefList, SetsInSettingsOrderWithTheBuiltInTableForAnEmptyDefault)
{
    load("");
    const ViewPosDefList& list = ViewPosDefList::instance();
    ASSERT_EQ(list.size(), 1u);
    const auto& builtIn = list.at(0)->getDefinitions();
    ASSERT_EQ(builtIn.size(), 27u);
    EXPECT_EQ(builtIn.front()->getCode(), "R-10224");
    EXPECT_EQ(builtIn[13]->getCode(), "G-8310");
    EXPECT_EQ(builtIn[14]->getCode(), "ML");
    EXPECT_EQ(builtIn.back()->getCode(), "SPECIMEN");
    EXPECT_EQ(builtIn.back()->getKind(), 11);

    // A name listed twice gives two sets; names are not trimmed; an empty
    // value of a key gives no definition, and a named set gets no built-in table.
    load("[MAMMOGRAPH]\nMANUFACTURE=B, B,B\n[VIEWPOSITION]\nK=\n[VIEWPOSITION:B]\nX=CC\n"
         "[TRIMING]\nTRIM=1,2,3,4\nFILLCORNER=true\n[TRIMING:B]\nTRIM=auto\n");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0)->getDefinitions().size(), 27u);  // "K=" made none, so the table serves
    EXPECT_EQ(list.at(1)->getName(), "B");
    EXPECT_EQ(list.at(2)->getName(), " B");
    EXPECT_EQ(list.at(2)->getDefinitions().size(), 0u);
    EXPECT_EQ(list.findManufacture("B", ""), list.at(3));  // the last set of that name
    EXPECT_EQ(list.findManufacture("C", "1"), list.at(0));
    EXPECT_EQ(list.at(0)->getTrimRect(), (RECT{1, 2, 3, 4}));
    EXPECT_TRUE(list.at(0)->isFillCorner());
    EXPECT_FALSE(list.at(0)->isAutoTrim());
    EXPECT_TRUE(list.at(1)->isAutoTrim());
}

TEST(MammoParam, ModifierTableFromSettingsOrBuiltIn)
{
    load("");
    EXPECT_EQ(MammoParam::modifierTable().size(), 14u);
    EXPECT_EQ(MammoParam::modifierTable().at("P2-00161"), "AC");
    load("[MODIFIER]\nA=1\nB=2\n");
    EXPECT_EQ(MammoParam::modifierTable(), (std::map<std::string, std::string>{{"A", "1"}, {"B", "2"}}));
}

TEST_F(MammoTest, ViewParametersFromViewTextLateralityAndModifiers)
{
    const std::string onlyCc = "[VIEWPOSITION]\nCC=CC\n";
    const std::string acmeWithoutSection = "[MAMMOGRAPH]\nMANUFACTURE=ACME\n";
    struct Case {
        std::string settings;
        const char* manufacturer;
        const char* versions;
        const char* view;
        const char* laterality;
        const char* modifiers;
        // Expected; an empty name means no parameters.
        const char* name;
        int group;
        int lat;
        const char* text;
        const char* textWithoutLaterality;
        bool flipH;
        bool flipV;
        const char* set;
    };
    const Case cases[] = {
        // Without settings: the built-in table.
        {"", "X", "", "R-10226", "R", "", "MLO", 0, 0, "MLO-R", "MLO", false, false, ""},
        {"", "X", "", "Y-X1770", "L", "", "XCCL", 8, 1, "XCCL-L", "XCCL", false, false, ""},
        {"", "X", "", "G-8310", "R", "R-102D2", "SPECIMEN", 11, 0, "SPECIMEN-R:CV", "SPECIMEN:CV", false, false, ""},
        {"", "X", "", "XTABLE", "R", "", "", 0, 0, "", "", false, false, ""},  // no built-in entry
        // One key replaces the whole table.
        {onlyCc, "X", "", "R-10242", "R", "", "", 0, 0, "", "", false, false, ""},
        {onlyCc, "X", "", "CC", "L", "", "CC", 2, 1, "CC-L", "CC", false, false, ""},
        // A named set without section recognises nothing; others use the default set.
        {acmeWithoutSection, "ACME", "", "R-10226", "R", "", "", 0, 0, "", "", false, false, ""},
        {acmeWithoutSection, "Other", "", "R-10226", "R", "", "MLO", 0, 0, "MLO-R", "MLO", false, false, ""},
        // The set choice: manufacturer and versions, manufacturer, default.
        {kFixture, "ACME", "2.0", "R-10226", "L", "", "MLO", 0, 0, "MLO-R", "MLO", true, true, "ACME-2.0"},
        {kFixture, "ACME", "3.1", "R-10226", "R", "", "CC", 2, 1, "CC-L", "CC", false, false, "ACME"},
        {kFixture, "ACME", "", "R-10226", "R", "", "CC", 2, 1, "CC-L", "CC", false, false, "ACME"},
        {kFixture, "acme", "2.0", "R-10226", "R", "", "MLO", 0, 0, "MLO-R", "MLO", false, false, ""},
        // Only the chosen set is searched.
        {kFixture, "ACME", "3.1", "CC", "R", "", "", 0, 0, "", "", false, false, ""},
        // Laterality: tokens of the view text, the definition, then slot 36.
        {kFixture, "X", "", "L CC", "", "", "CC", 2, 1, "CC-L", "CC", false, false, ""},
        {kFixture, "X", "", "CC,L", "R", "", "CC", 2, 1, "CC-L", "CC", false, false, ""},
        {kFixture, "X", "", "R L R-10226", "", "", "MLO", 0, 1, "MLO-L", "MLO", false, false, ""},
        {kFixture, "X", "", "R-10242", "L", "", "CC", 2, 0, "CC-R", "CC", false, false, ""},
        {kFixture, "X", "", "R-10226", "L", "", "MLO", 0, 1, "MLO-L", "MLO", false, false, ""},
        {kFixture, "X", "", "R-10226", "", "", "", 0, 0, "", "", false, false, ""},
        {kFixture, "X", "", "R-10226", "l", "", "", 0, 0, "", "", false, false, ""},
        {kFixture, "X", "", "R-10224", "R", "", "ML", 0, 0, "ML-R", "ML", false, false, ""},  // "X", "ODD"
        // Flips.
        {kFixture, "X", "", "MLO", "R", "", "MLO", 0, 0, "MLO-R", "MLO", true, false, ""},
        {kFixture, "X", "", "ML", "R", "", "ML", 0, 1, "ML-L", "ML", true, true, ""},
        {kFixture, "X", "", "XCC", "", "", "XCC", 8, 0, "XCC-R", "XCC", false, true, ""},
        // Modifiers, in order, unknown codes marked, empty codes dropped.
        {kFixture, "X", "", "CC", "", "R-102D7,R-102D6", "CC", 2, 0, "CC-R:Spot,Mag", "CC:Spot,Mag", false, false, ""},
        {kFixture, "X", "", "CC", "", "X-1", "CC", 2, 0, "CC-R:?X-1?", "CC:?X-1?", false, false, ""},
        {kFixture, "X", "", "CC", "", ",R-102D7,,X-1,", "CC", 2, 0, "CC-R:Spot,?X-1?", "CC:Spot,?X-1?", false, false,
         ""},
        {kFixture, "X", "", "CC", "", "R-102D2", "CC", 2, 0, "CC-R:?R-102D2?", "CC:?R-102D2?", false, false, ""},
        // A definition without a kind ends the search with no parameters.
        {kFixture, "X", "", "Q", "R", "", "", 0, 0, "", "", false, false, ""},
        {kFixture, "X", "", "Q CC", "R", "", "", 0, 0, "", "", false, false, ""},
        {kFixture, "X", "", "CC Q", "L", "", "CC", 2, 0, "CC-R", "CC", false, false, ""},
        // Nothing to match.
        {kFixture, "X", "", "", "R", "", "", 0, 0, "", "", false, false, ""},
        {kFixture, "X", "", " , ", "R", "", "", 0, 0, "", "", false, false, ""},
        {kFixture, "X", "", "cc", "R", "", "", 0, 0, "", "", false, false, ""},
    };
    for (const Case& c : cases) {
        load(c.settings);
        auto i = image(kMg, {{35, c.view}, {36, c.laterality}, {37, c.modifiers}},
                       {{tag::Manufacturer, c.manufacturer}, {tag::SoftwareVersions, c.versions}});
        const std::string label = std::string(c.view) + " / " + c.manufacturer + " " + c.versions + " / " +
                                  c.laterality + " / " + c.modifiers + " in " + c.settings.substr(0, 30);
        std::unique_ptr<MammoParam> p(MammoParam::create(*i));
        if (!*c.name) {
            EXPECT_EQ(p, nullptr) << label;
            EXPECT_FALSE(MammoParam::attachTo(*i)) << label;
            EXPECT_EQ(i->attrs[35], c.view) << label;
            continue;
        }
        ASSERT_NE(p, nullptr) << label;
        EXPECT_EQ(p->getViewName(), c.name) << label;
        EXPECT_EQ(p->getViewGroup(), c.group) << label;
        EXPECT_EQ(p->getLaterality(), c.lat) << label;
        EXPECT_EQ(p->getViewText(false), c.text) << label;
        EXPECT_EQ(p->getViewText(true), c.textWithoutLaterality) << label;
        EXPECT_EQ(p->getLateralityText(), c.lat ? "L" : "R") << label;
        EXPECT_EQ(p->isFlippedHorizontally(), c.flipH) << label;
        EXPECT_EQ(p->isFlippedVertically(), c.flipV) << label;
        ASSERT_NE(p->getSet(), nullptr);
        EXPECT_EQ(p->getSet()->getName(), c.set) << label;
        EXPECT_EQ(p->getImageKind(), Unclassified);

        // The copy shares the definition; the record takes the view name and laterality.
        const MammoParam copy(*p);
        EXPECT_EQ(copy.getDefinition(), p->getDefinition());
        EXPECT_EQ(copy.getViewText(false), c.text);
        ASSERT_TRUE(MammoParam::attachTo(*i)) << label;
        EXPECT_EQ(i->attrs[35], c.name);
        EXPECT_EQ(i->attrs[36], c.lat ? "L" : "R");
        EXPECT_EQ(i->param->getViewText(false), c.text);
    }
}

TEST_F(MammoTest, OnlyMammographyAndTomosynthesisImagesGetParameters)
{
    load(kFixture);
    for (const char* sop : {kCt, kDx})
        EXPECT_FALSE(MammoParam::attachTo(*image(sop, {{35, "CC"}, {36, "R"}}))) << sop;
    for (const char* sop : {kMg, kBt})
        EXPECT_TRUE(MammoParam::attachTo(*image(sop, {{35, "CC"}, {36, "R"}}))) << sop;
    // CR with Body Part BREAST is mammography under the fixture's PARTOF_CRMAMMO.
    EXPECT_TRUE(MammoParam::attachTo(*image(kCr, {{35, "MLO"}, {36, "L"}, {44, "BREAST"}})));
    // Without a data set the manufacturer is empty and the default set serves.
    auto bare = std::make_unique<FakeRecordImage>();
    bare->attrs = {{1, kMg}, {35, "R-10226"}, {36, "R"}};
    EXPECT_TRUE(MammoParam::attachTo(*bare));
    EXPECT_EQ(bare->param->getSet(), ViewPosDefList::instance().at(0));
}

TEST_F(MammoTest, ImageClassesFromTheConfiguredLists)
{
    struct Case {
        const char* settings;
        const char* sop;
        const char* modality;
        const char* bodyPart;
        bool mammography;
        bool tomosynthesis;
        bool crMammo;
    };
    const Case cases[] = {
        {"", kMg, "MG", "", true, false, false},
        {"", "1.2.840.10008.5.1.4.1.1.1.2.1", "MG", "", true, false, false},
        {"", kBt, "MG", "", false, true, false},
        {"", kCr, "CR", "BREAST", false, false, false},
        {"", kCt, "CT", "BREAST", false, false, false},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO=BREAST\n", kCr, "CR", "BREAST", true, false, true},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO=BREAST\n", kDxProcessing, "DX", "BREAST", true, false, true},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO=BREAST\n", kCr, "CR", "LBREAST", false, false, false},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO=BREAST\n", kCt, "CT", "BREAST", false, false, false},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST\n", kCr, "CR", "LBREAST", true, false, true},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST\n", kCr, "CR", "breast", false, false, false},
        // An empty entry occurs in every Body Part.
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST//CHEST\n", kDx, "DX", "KNEE", true, false, true},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST//CHEST\n", kCr, "CR", "", true, false, true},
        {"[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST//CHEST\n", kCt, "CT", "KNEE", false, false, false},
        // Tomosynthesis: an empty class list falls back to the Breast Tomosynthesis class alone.
        {"[MAMMOGRAPH]\nBT_SOP_CLASS_UID=\nBT_MODALITY=MG\n", kBt, "OT", "", false, true, false},
        {"[MAMMOGRAPH]\nBT_SOP_CLASS_UID=1.2.840.10008.5.1.4.1.1.13.1.3\nBT_MODALITY=MG\n", kBt, "OT", "", false,
         false, false},
        {"[MAMMOGRAPH]\nBT_SOP_CLASS_UID=1.2.840.10008.5.1.4.1.1.13.1.3\nBT_MODALITY=MG/PX\n", kBt, "PX", "", false,
         true, false},
        {"[MAMMOGRAPH]\nBT_SOP_CLASS_UID=1.2.3.4\n", kBt, "MG", "", false, false, false},
        {"[MAMMOGRAPH]\nBT_SOP_CLASS_UID=1.2.3.4\n", "1.2.3.4", "MG", "", false, true, false},
        // Configured mammography classes replace the defaults; an empty list falls back.
        {"[MAMMOGRAPH]\nMG_SOP_CLASS_UID=1.2.3.9\n", kMg, "MG", "", false, false, false},
        {"[MAMMOGRAPH]\nMG_SOP_CLASS_UID=1.2.3.9\n", "1.2.3.9", "MG", "", true, false, false},
        {"[MAMMOGRAPH]\nMG_SOP_CLASS_UID=\n", kMg, "MG", "", true, false, false},
        {"[MAMMOGRAPH]\nCRMAMMO_SOP_CLASS_UID=1.2.840.10008.5.1.4.1.1.1\nPARTOF_CRMAMMO=BREAST\n", kDx, "DX",
         "BREAST", false, false, false},
    };
    for (const Case& c : cases) {
        load(c.settings);
        auto i = image(c.sop, {{45, c.modality}, {44, c.bodyPart}});
        const std::string label = std::string(c.settings) + " " + c.sop + " " + c.modality + " " + c.bodyPart;
        EXPECT_EQ(util::isMammographyImage(*i), c.mammography) << label;
        EXPECT_EQ(util::isTomosynthesisImage(*i), c.tomosynthesis) << label;
        EXPECT_EQ(util::isCrMammoImage(i.get()), c.crMammo) << label;
        EXPECT_EQ(util::isBreastTomosynthesisClass(*i), std::string(c.sop) == kBt) << label;
    }
    EXPECT_FALSE(util::isCrMammoImage(nullptr));
}

TEST_F(MammoTest, AnEmptyBodyPartTextIsReportedWhenTheListsAreRead)
{
    TempDir dir;
    const std::string log = loggedBy(dir.path(), [] { load("[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST/\n"); });
    EXPECT_NE(log.find("PARTOF_CRMAMMO_COND"), std::string::npos) << log;
    TempDir quiet;
    EXPECT_EQ(loggedBy(quiet.path(), [] { load("[MAMMOGRAPH]\nPARTOF_CRMAMMO_COND=BREAST\n"); })
                  .find("PARTOF_CRMAMMO_COND"),
              std::string::npos);
}

TEST_F(MammoTest, ImageKindsFromImageTypeTomoClassAndSeriesDescription)
{
    load("");
    struct Case {
        const char* sop;
        const char* slotType;  // slot 28
        const char* imageType;
        const char* tomoClass;
        const char* volumetric;
        const char* description;
        int kind;
    };
    const Case cases[] = {
        {kBt, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\MAXIMUM", "", "", "", "", TomoSlab},
        {kBt, "DERIVED\\PRIMARY\\TOMOSYNTHESIS\\GENERATED_2D", "", "", "", "", Synthetic2D},
        {kBt, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\NONE", "", "", "", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\OTHER", "", "", "VOLUME", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS", "", "", "SAMPLED", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\TOMO_2D", "", "", "", "", Synthetic2D},
        {kBt, "ORIGINAL\\PRIMARY\\TOMO\\NONE\\INSIGHT_3D", "", "", "", "", Tomo3DOther},
        {kBt, "ORIGINAL\\PRIMARY\\TOMO\\NONE\\INSIGHT_2D", "", "", "", "", Tomo2DOther},
        {kBt, "ORIGINAL\\PRIMARY\\TOMO\\NONE", "", "", "", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\TOMO\\NONE\\OTHER", "", "", "", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\VOLUME", "", "", "SAMPLED", "", TomoSlab},
        {kBt, "ORIGINAL\\PRIMARY\\VOLUME", "", "", "VOLUME", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\VOLUME", "", "", "", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY", "", "", "", "", TomoVolume},
        {kBt, "ORIGINAL\\PRIMARY\\OTHER\\MAXIMUM", "", "", "", "", TomoVolume},
        // Empty values are dropped before the values are counted.
        {kBt, "ORIGINAL\\\\PRIMARY\\\\TOMO_2D", "", "", "", "", Synthetic2D},
        // Tomo Class TOMOSYNTHESIS ends the classification at TomoVolume.
        {kBt, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\MAXIMUM", "", "TOMOSYNTHESIS", "", "", TomoVolume},
        // The data set's Image Type when slot 28 is empty.
        {kBt, "", "DERIVED\\PRIMARY\\TOMOSYNTHESIS\\GENERATED_2D", "", "", "", Synthetic2D},
        {kBt, "ORIGINAL\\PRIMARY", "DERIVED\\PRIMARY\\TOMOSYNTHESIS\\GENERATED_2D", "", "", "", TomoVolume},
        // Mammography: two-dimensional unless Tomo Class or a C-View description says otherwise.
        {kMg, "ORIGINAL\\PRIMARY", "", "", "", "R CC", Mammo2D},
        {kMg, "", "", "", "", "r cc c-view", Synthetic2D},
        {kMg, "", "", "TOMOSYNTHESIS", "", "r cc c-view", TomoVolume},
        {kMg, "ORIGINAL\\PRIMARY\\TOMO_2D", "", "", "", "", Mammo2D},
        {kCt, "ORIGINAL\\PRIMARY\\TOMO_2D", "", "", "", "", Unclassified},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<DicomTag, std::string>> elements{{tag::Modality, "MG"}};
        if (*c.imageType)
            elements.emplace_back(tag::ImageType, c.imageType);
        if (*c.tomoClass)
            elements.emplace_back(tag::TomoClass, c.tomoClass);
        if (*c.volumetric)
            elements.emplace_back(tag::VolumetricProperties, c.volumetric);
        if (*c.description)
            elements.emplace_back(tag::SeriesDescription, c.description);
        auto i = image(c.sop, {{28, c.slotType}}, elements);
        i->param = std::make_unique<MammoParam>(2, "CC", "", 0, nullptr, nullptr);
        util::classifyMammoImageKind(nullptr, i.get());
        EXPECT_EQ(i->param->getImageKind(), c.kind) << c.sop << " " << c.slotType << " " << c.imageType << " "
                                                     << c.tomoClass << c.volumetric << c.description;
    }
}

TEST_F(MammoTest, ClassificationReadsTheReferenceImagesDataSetAndNeedsAViewGroup)
{
    load("");
    auto reference = image(kBt, {}, {{tag::TomoClass, "TOMOSYNTHESIS"}});
    auto slab = image(kBt, {{28, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\MAXIMUM"}}, {{tag::VolumetricProperties, "X"}});
    slab->param = std::make_unique<MammoParam>(2, "CC", "", 0, nullptr, nullptr);
    util::classifyMammoImageKind(reference.get(), slab.get());
    EXPECT_EQ(slab->param->getImageKind(), TomoVolume);
    util::classifyMammoImageKind(nullptr, slab.get());
    EXPECT_EQ(slab->param->getImageKind(), TomoSlab);

    // No parameters, or parameters without a view group: the kind is not kept.
    auto none = image(kBt, {{28, "ORIGINAL\\PRIMARY\\TOMO_2D"}});
    util::classifyMammoImageKind(nullptr, none.get());
    EXPECT_EQ(none->param, nullptr);
    none->param = std::make_unique<MammoParam>(-1, "", "", 0, nullptr, nullptr);
    util::classifyMammoImageKind(nullptr, none.get());
    EXPECT_EQ(none->param->getImageKind(), Unclassified);
    util::classifyMammoImageKind(nullptr, nullptr);
}

TEST_F(MammoTest, TomosynthesisSeriesMembership)
{
    load("[MAMMOGRAPH]\nBT_SOP_CLASS_UID=1.2.840.10008.5.1.4.1.1.13.1.3/1.2.3.4\n");
    auto plainFirst = image(kBt);
    auto tomoFirst = image(kMg, {}, {{tag::TomoClass, "TOMOSYNTHESIS"}});
    auto configured = image("1.2.3.4");
    configured->frames = 40;
    auto single = image(kBt);
    single->frames = 1;
    auto noFrameCount = image(kBt);
    auto multi = image(kBt);
    multi->frames = 40;
    auto ct = image(kCt);

    EXPECT_TRUE(util::staysInTomosynthesisSeries(plainFirst.get(), configured.get()));
    EXPECT_TRUE(util::staysInTomosynthesisSeries(plainFirst.get(), single.get()));
    EXPECT_TRUE(util::staysInTomosynthesisSeries(plainFirst.get(), noFrameCount.get()));
    EXPECT_FALSE(util::staysInTomosynthesisSeries(plainFirst.get(), multi.get()));
    EXPECT_FALSE(util::staysInTomosynthesisSeries(plainFirst.get(), ct.get()));
    EXPECT_TRUE(util::staysInTomosynthesisSeries(tomoFirst.get(), multi.get()));
    EXPECT_TRUE(util::staysInTomosynthesisSeries(tomoFirst.get(), ct.get()));
    EXPECT_FALSE(util::staysInTomosynthesisSeries(nullptr, single.get()));
    EXPECT_FALSE(util::staysInTomosynthesisSeries(plainFirst.get(), nullptr));
}
