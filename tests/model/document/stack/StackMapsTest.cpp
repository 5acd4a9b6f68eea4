// The ECV map (full-range storage without wrapping, switched off by invalid
// values, applied again to an image loaded later, once per load) and the
// fat-fraction map on MR images written by pydicom that are not loaded
// before the call.
#include "StackFixture.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/SFDicomFile.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFileManager.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class MapsContext : public IAppContext {
public:
    int showText(const std::string& text, int) override
    {
        shown.push_back(text);
        return 0;
    }
    std::vector<std::string> shown;
};

// A 2 x 1 image of 16 bits stored with the two values.
void giveValues(ImageInfo& image, std::uint16_t first, std::uint16_t second, int bits = 16)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(first & 0xff), static_cast<std::uint8_t>(first >> 8),
                                   static_cast<std::uint8_t>(second & 0xff), static_cast<std::uint8_t>(second >> 8)};
    const PixelFormat format{.size = {2, 1}, .samplesPerPixel = 1, .bitsStored = bits, .bitsAllocated = 16,
                             .isSigned = false};
    const PixelInput input{.data = bytes, .length = sizeof bytes, .maskHighBits = true};
    image.setPixelImage(VMkImage::create(1, format, PixelCompression::Native, input).release());
}

double rescaled(const ImageInfo& image, int x)
{
    const VMkImage& p = *image.getPixelImage();
    return p.getStoredValue(x, 0, 0) * p.getRescaleSlope() * p.getValueFactor() - p.getValueOffset();
}

TEST(StackMapsTest, EcvIsStoredOverTheFullRangeWithoutWrapping)
{
    SettingsReset reset;
    ImageModel stack;
    giveImages(stack, twoSeries());
    giveValues(*stack.getImageAt(0), 100, 1000);
    giveValues(*stack.getImageAt(1), 0, 65535);
    ImageModel::StoredState& stored = stack.storedState();
    stored.ecvEnabled = true, stored.ecvHematocrit = 45, stored.ecvIodine = 200;
    stack.refreshEcvMap();
    EXPECT_TRUE(stored.ecvEnabled);
    EXPECT_NEAR(rescaled(*stack.getImageAt(0), 0), 27.5, 0.01);
    EXPECT_NEAR(rescaled(*stack.getImageAt(0), 1), 100, 1e-9);  // limited, and not wrapped to 0
    EXPECT_EQ(stack.getImageAt(0)->getPixelImage()->getStoredValue(1, 0, 0), 65535);
    EXPECT_NEAR(rescaled(*stack.getImageAt(1), 0), 0, 1e-9);
    double width = 0, centre = 0;
    stack.getImageAt(0)->getWindow(width, centre);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(centre, 50);
    EXPECT_FALSE(stack.getImageAt(2)->hasPixelImage());

    // Refreshing again converts nothing twice.
    stack.refreshEcvMap();
    EXPECT_NEAR(rescaled(*stack.getImageAt(0), 0), 27.5, 0.01);

    // An image loaded later takes the map once.
    giveValues(*stack.getImageAt(2), 100, 200);
    stack.applyEcvOnLoad(*stack.getImageAt(2));
    EXPECT_NEAR(rescaled(*stack.getImageAt(2), 0), 27.5, 0.01);
    stack.applyEcvOnLoad(*stack.getImageAt(2));
    EXPECT_NEAR(rescaled(*stack.getImageAt(2), 0), 27.5, 0.01);
}

TEST(StackMapsTest, InvalidEcvValuesSwitchTheMapOff)
{
    SettingsReset reset;
    for (const auto& [hematocrit, iodine] : {std::pair{100.0, 200.0}, {0.0, 200.0}, {45.0, 0.0}, {45.0, -1.0}}) {
        ImageModel stack;
        giveImages(stack, twoSeries());
        giveValues(*stack.getImageAt(0), 100, 1000);
        ImageModel::StoredState& stored = stack.storedState();
        stored.ecvEnabled = true, stored.ecvHematocrit = hematocrit, stored.ecvIodine = iodine;
        stack.refreshEcvMap();
        EXPECT_FALSE(stored.ecvEnabled);
        EXPECT_EQ(stored.ecvHematocrit, 0);
        EXPECT_EQ(stored.ecvIodine, 0);
        EXPECT_EQ(rescaled(*stack.getImageAt(0), 0), 100);  // untouched
    }
}

class StackFatFractionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                    "/tests/model/document/stack/scripts/make_stack_files.py phases '" +
                                    folder->path().string() + "'";
        made = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(made);
        util::initMessageTable("en");
        util::setAppContext(&context);
    }
    void TearDown() override { util::setAppContext(nullptr); }

    // Records of the files at z 0 and 5, without pixels.
    static void fill(ImageModel& stack, const char* prefix, int series, int count = 2)
    {
        std::vector<std::unique_ptr<ImageInfo>> records;
        for (int n = 0; n < count; ++n) {
            auto image = makeStackImage({series, n + 1, 5.0 * n});
            image->setDicomPath((folder->path() / (std::string(prefix) + std::to_string(n) + ".dcm")).string());
            image->setImageMode(2);
            records.push_back(std::move(image));
        }
        giveImages(stack, std::move(records));
    }

    static inline TempDir* folder = nullptr;
    static inline bool made = false;
    MapsContext context;
    SettingsReset reset;
};

TEST_F(StackFatFractionTest, FractionsOfImagesNotLoadedBefore)
{
    ImageModel inPhase, outOfPhase;
    fill(inPhase, "in_", 1);
    fill(outOfPhase, "out_", 2);
    ASSERT_FALSE(inPhase.getImageAt(0)->hasPixelImage());
    ImageModel::settings().syncKey = 3;
    ASSERT_TRUE(inPhase.buildFatFractionMap(outOfPhase));
    EXPECT_EQ(ImageModel::settings().syncKey, 3);  // by position only while the map is made
    for (int i = 0; i < 2; ++i) {
        const ImageInfo& image = *inPhase.getImageAt(i);
        ASSERT_TRUE(image.hasPixelImage());
        EXPECT_EQ(image.getPixelImage()->getBitsStored(), 16);
        const VMkImage& p = *image.getPixelImage();
        const auto value = [&p](int x, int y) { return p.getStoredValue(x, y, 0) * p.getRescaleSlope(); };
        EXPECT_NEAR(value(0, 0), 25, 1e-9);   // (200 - 100) / 400
        EXPECT_NEAR(value(1, 0), 0, 1e-9);    // in phase 0
        EXPECT_NEAR(value(0, 1), 0, 1e-9);    // in phase below 0
        EXPECT_NEAR(value(1, 1), -25, 1e-9);  // out of phase above in phase
        EXPECT_EQ(image.getAttr(ImageAttr::ImageTime).size(), 8u);  // HHMMSS.0
        EXPECT_EQ(image.getAttr(ImageAttr::ImageTime).substr(6), ".0");
        ASSERT_NE(image.getDicomFile(), nullptr);
        const SFDicomFile& data = *image.getDicomFile();
        EXPECT_EQ(data.getString(0x0008, 0x0016), "1.2.840.10008.5.1.4.1.1.7");
        EXPECT_EQ(data.getString(0x0008, 0x1150), "1.2.840.10008.5.1.4.1.1.4");
        ASSERT_NE(data.getItem(0x0008, 0x1110, 1), nullptr);
        EXPECT_EQ(data.getItem(0x0008, 0x1110, 1)->getString(0x0008, 0x1150), "1.2.840.10008.5.1.4.1.1.4");
        EXPECT_EQ(data.getItem(0x0008, 0x1110, 1)->getString(0x0008, 0x1155),
                  outOfPhase.getImageAt(i)->getAttr(ImageAttr::SopInstanceUid));
    }
    EXPECT_TRUE(inPhase.storedState().fatFraction);
    EXPECT_EQ(inPhase.storedState().outOfPhaseSeriesUid, "1.2.3.2");
    EXPECT_EQ(inPhase.storedState().outOfPhaseSeriesNumber, "2");
}

TEST_F(StackFatFractionTest, AnOutOfPhaseStackThatIsNotReadyFails)
{
    ImageModel inPhase;
    fill(inPhase, "in_", 1);
    ImageModel notReady;
    EXPECT_FALSE(inPhase.buildFatFractionMap(notReady));
    EXPECT_FALSE(inPhase.getImageAt(0)->hasPixelImage());
}

// Replaying a one-stack state that carries a fat-fraction map: the
// out-of-phase stack is the document's free stack, filled from the study the
// search finds; a series the study does not hold shows message 3740.
TEST_F(StackFatFractionTest, AStoredMapIsBuiltAgainOnReplay)
{
    QXImageDoc document;
    ImageModel* inPhase = document.getFreeModel();
    ASSERT_NE(inPhase, nullptr);
    fill(*inPhase, "in_", 1);
    int searches = 0;
    ImageModel::StateStudySearch search;
    search.search = [&searches](StudyInfoList& out, const std::string& uid, const ImageModel::StateSearchOptions& o) {
        ++searches;
        EXPECT_FALSE(o.local);  // from GENERAL
        EXPECT_EQ(o.historyServers, "*");
        auto study = std::make_unique<StudyInfo>(3);
        study->setValueString(12, uid);
        auto* series = new SeriesInfo(study.get(), false);
        series->setValueString(0, "1.2.3.2");
        series->setValueString(1, "2");
        for (int n = 0; n < 2; ++n) {
            auto image = makeStackImage({2, n + 1, 5.0 * n});
            image->setDicomPath((folder->path() / ("out_" + std::to_string(n) + ".dcm")).string());
            image->setImageMode(2);
            image->setStudy(study.get());
            series->addImage(image.release());
        }
        study->addChild(series);
        out.add(study.release());
        return true;
    };
    inPhase->setStateStudySearch(search);
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known);
        context.shown.clear();
        IniFileManager file;
        file.setString("GENERAL", "TYPE", "once");
        file.setBool("GENERAL", "LOCALQUERY", false);
        file.setBool("HISTORY", "HISTORYQUERY", true);
        file.setBool("STACK:0", "FATFRACTION", true);
        file.setString("STACK:0", "STUDY:1", "1.2.826.0.1.3680043.10.81.9");
        file.setString("STACK:0", "SERIES_IUID_OF_OUTOFPHASE", known ? "1.2.3.2" : "1.2.3.99");
        file.setString("STACK:0", "SERIESNUMBER_OF_OUTOFPHASE", "2");
        inPhase->readAnalysisState(file, "STACK:0");
        EXPECT_EQ(inPhase->readStackState(file, "STACK:0", -1, false), 1);
        if (known) {
            ASSERT_TRUE(inPhase->getImageAt(0)->hasPixelImage());
            const VMkImage& p = *inPhase->getImageAt(0)->getPixelImage();
            EXPECT_NEAR(p.getStoredValue(0, 0, 0) * p.getRescaleSlope(), 25, 1e-9);
            EXPECT_TRUE(context.shown.empty());
        } else {
            ASSERT_EQ(context.shown.size(), 1u);
            EXPECT_EQ(context.shown[0], util::getMessage(3740));
        }
    }
    EXPECT_EQ(searches, 2);
}

}  // namespace
