// The SUV factor on image and study records holding PET objects written by
// pydicom; the expected factors come from the same formula computed in
// Python on the same file.

#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "settings/IniFileManager.h"
#include "settings/profile/SuvUtil.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSettings = "[SUV]\nBQMLCONV=true\nACTIVITY_EX=PROPCPS=0.25/GML=FULL\n";

void readSuvSettings(const std::string& text)
{
    IniFileManager ini;
    ini.parseText(text.data(), int(text.size()));
    SuvUtil::clearSettings();
    SuvUtil::readSettings(ini);
}

// Writes the case's file and returns the factor Python computed ("false": none).
std::string writeCase(const std::filesystem::path& file, const std::string& name, const std::string& time = "")
{
    const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) + "/tests/model/scripts/make_suv.py " +
                                file.string() + " " + name + " " + time + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

class SuvRecordTest : public EnglishTest {
protected:
    SFDicomFile::Ptr load(const std::filesystem::path& file)
    {
        SFDicomFile::Ptr pet = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(pet->loadFile(file, true, "", nullptr, nullptr)) << pet->getLastError();
        return pet;
    }
    // A study whose weight column holds the file's Patient Weight.
    std::unique_ptr<StudyInfo> studyFor(const SFDicomFile& file)
    {
        const std::string weight = file.getString(tag::PatientWeight);
        return makeStudy(3, {{57, weight.c_str()}});
    }
    std::unique_ptr<ImageInfo> imageFor(StudyInfo* study, SFDicomFile& file)
    {
        auto image = std::make_unique<ImageInfo>(study, false, false);
        image->setDicomFile(&file, true);
        image->setAttr(ImageAttr::SopClassUid, file.getString(tag::SOPClassUID).c_str());
        image->setAttr(ImageAttr::Modality, "PT");
        image->setSuvDisplay(true);
        return image;
    }

    CTagDic dictionary;
    TempDir dir;
};

} // namespace

TEST_F(SuvRecordTest, FactorsEqualTheFormulaComputedInPython)
{
    const char* cases[] = {"bqml_start", "bqml_start_ln2", "bqml_admin", "bqml_daywrap", "bqml_fraction",
                           "bqml_too_late", "cnts_philips", "cnts_other", "table_factor", "table_full",
                           "half_life_0", "dose_x", "weight_0", "samples_3", "bits_8"};
    for (const std::string name : cases) {
        readSuvSettings(std::string(kSettings) + (name == "bqml_start_ln2" ? "LN2=true\n" : ""));
        const std::filesystem::path path = dir / (name + ".dcm");
        const std::string expected = writeCase(path, name);
        ASSERT_FALSE(expected.empty()) << name;
        SFDicomFile::Ptr file = load(path);
        auto study = studyFor(*file);
        auto image = imageFor(study.get(), *file);

        double factor = -1;
        const bool ok = SuvUtil::getConversionFactor(factor, *image);
        EXPECT_TRUE(std::isfinite(factor)) << name;
        if (expected == "false") {
            EXPECT_FALSE(ok) << name << " gave " << factor;
            EXPECT_EQ(factor, name == "table_full" ? 1.0 : 0.0) << name;
            EXPECT_EQ(image->isWindowAutomatic(), name == "table_full") << name;
            continue;
        }
        ASSERT_TRUE(ok) << name;
        const double want = std::stod(expected);
        EXPECT_NEAR(factor, want, std::abs(want) * 1e-12) << name << ": " << expected;
    }
}

TEST_F(SuvRecordTest, TheStudyKeepsThePetValuesOfTheFirstImageAndTheImageItsTime)
{
    readSuvSettings(kSettings);
    const std::string first = writeCase(dir / "a.dcm", "bqml_start");
    writeCase(dir / "b.dcm", "bqml_fraction");
    SFDicomFile::Ptr a = load(dir / "a.dcm");
    SFDicomFile::Ptr b = load(dir / "b.dcm");
    auto study = studyFor(*a);
    auto imageA = imageFor(study.get(), *a);
    auto imageB = imageFor(study.get(), *b);

    double factor = 0;
    ASSERT_TRUE(SuvUtil::getConversionFactor(factor, *imageA));
    EXPECT_EQ(imageA->getSuvAcquisitionTime(), 111500);
    EXPECT_EQ(study->getValue(59, 0), "START");
    double v = 0;
    ASSERT_TRUE(study->getBodyValue(StudyInfo::kTotalDose, v));
    EXPECT_EQ(v, 370000000);
    ASSERT_TRUE(study->getBodyValue(StudyInfo::kHalfLife, v));
    EXPECT_EQ(v, 6586.2);

    // The second image brings other values; the study's stay, only the
    // acquisition time is the image's own: 09:30:15 is more than twelve
    // hours after the study's start at 10:15, so there is no factor.
    double second = 0;
    EXPECT_FALSE(SuvUtil::getConversionFactor(second, *imageB));
    EXPECT_EQ(second, 0);
    EXPECT_EQ(imageB->getSuvAcquisitionTime(), 93015.25);
    ASSERT_TRUE(study->getBodyValue(StudyInfo::kTotalDose, v));
    EXPECT_EQ(v, 370000000);

    // A stored time is used instead of the file's.
    imageA->setSuvAcquisitionTime(101500);
    ASSERT_TRUE(SuvUtil::getConversionFactor(factor, *imageA));
    EXPECT_NEAR(factor, 0.07 / 370, 1e-15);
}

TEST_F(SuvRecordTest, TwoThreadsComputeFactorsForImagesOfOneStudy)
{
    readSuvSettings(kSettings);
    const double expected = std::stod(writeCase(dir / "a.dcm", "bqml_start"));
    writeCase(dir / "b.dcm", "bqml_start");
    for (int round = 0; round < 20; ++round) {
        SFDicomFile::Ptr a = load(dir / "a.dcm");
        SFDicomFile::Ptr b = load(dir / "b.dcm");
        auto study = studyFor(*a);
        auto imageA = imageFor(study.get(), *a);
        auto imageB = imageFor(study.get(), *b);
        double fa = 0;
        double fb = 0;
        bool okA = false;
        bool okB = false;
        {
            std::jthread ta([&] { okA = SuvUtil::getConversionFactor(fa, *imageA); });
            std::jthread tb([&] { okB = SuvUtil::getConversionFactor(fb, *imageB); });
        }
        ASSERT_TRUE(okA && okB);
        EXPECT_NEAR(fa, expected, expected * 1e-12);
        EXPECT_NEAR(fb, expected, expected * 1e-12);
        EXPECT_EQ(study->getValue(59, 0), "START");
    }
}

TEST_F(SuvRecordTest, TheEarlierTimeOfFirstAndLastImageGoesToTheWholeSeries)
{
    struct Case {
        const char* settings;
        double first;
        double middle;
        double last;
    };
    const Case cases[] = {
        {"[SUV]\nBQMLCONV=true\n", 101000, 101000, 101000},
        {"[SUV]\nBQMLCONV=true\nACQTIME_METHOD=img\n", 0, 0, 0},
        {"[SUV]\nBQMLCONV=false\n", 0, 0, 0},
    };
    writeCase(dir / "first.dcm", "bqml_start", "101500");
    writeCase(dir / "middle.dcm", "bqml_start", "100000");
    writeCase(dir / "last.dcm", "bqml_start", "101000");
    for (const Case& c : cases) {
        readSuvSettings(c.settings);
        // The study hands the method its series' images.
        StudyInfo study(3);
        auto* series = new SeriesInfo(&study, false);
        study.addChild(series);
        std::vector<SFDicomFile::Ptr> files;
        std::vector<ImageInfo*> images;
        for (const char* name : {"first.dcm", "middle.dcm", "last.dcm"}) {
            files.push_back(load(dir / name));
            images.push_back(imageFor(&study, *files.back()).release());
            images.back()->setDicomPath((dir / name).string());
            series->addImage(images.back());
        }
        int reads = 0;
        const SuvUtil::TagReader readTags = [&](ProfileImageView& view, SFDicomFile& file) {
            ++reads;
            return file.loadFile(static_cast<ImageInfo&>(view).getDicomPath(), true, "", nullptr, nullptr);
        };
        // The study is listed twice; it is walked once.
        SuvUtil::applyAcquisitionTimeMethod(readTags, &dictionary, {images[0], images[2]});
        EXPECT_EQ(images[0]->getSuvAcquisitionTime(), c.first) << c.settings;
        EXPECT_EQ(images[1]->getSuvAcquisitionTime(), c.middle) << c.settings;
        EXPECT_EQ(images[2]->getSuvAcquisitionTime(), c.last) << c.settings;
        EXPECT_EQ(reads, std::string(c.settings).find("false") == std::string::npos ? 2 : 0) << c.settings;
    }
}
