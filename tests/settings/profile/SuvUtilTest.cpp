#include "ProfileTestSupport.h"
#include "RecordFakes.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElementSQ.h"
#include "dicom/Tags.h"
#include "settings/profile/SuvUtil.h"

#include <cmath>
#include <limits>

namespace {

void settingsFrom(const std::string& text)
{
    SuvUtil::clearSettings();
    SuvUtil::readSettings(*iniOf(text));
}

// A 16-bit PT image in Bq/ml with its radiopharmaceutical item, decay
// correction ADMIN, in a study of 70 kg with nothing known yet.
class SuvTest : public ::testing::Test {
public:
    void SetUp() override
    {
        settingsFrom("[SUV]\nBQMLCONV=true\n");
        prepare();
    }
    void prepare()
    {
        study = FakeRecordStudy();
        image = FakeRecordImage();
        image.studyRecord = &study;
        image.study = &study;
        image.file = SFDicomFile::create(&dictionary);
        SFDicomFile& f = *image.file;
        f.setString(tag::Modality, "CS", "PT");
        f.putUInt16(tag::SamplesPerPixel, "US", 1);
        f.putUInt16(tag::BitsAllocated, "US", 16);
        f.setString(tag::Units, "CS", "BQML");
        f.setString(tag::DecayCorrection, "CS", "ADMIN");
        f.setString(tag::AcquisitionDate, "DA", "20240105");
        f.setString(tag::AcquisitionTime, "TM", "111500");
        item = f.putSequence(tag::RadiopharmaceuticalInformationSequence)->addItem();
        item->setString(tag::RadiopharmaceuticalStartTime, "TM", "101500");
        item->setString(tag::RadionuclideTotalDose, "DS", "370000000");
        item->setString(tag::RadionuclideHalfLife, "DS", "6586.2");
    }
    double factorOf(bool& ok)
    {
        double factor = -1;
        ok = SuvUtil::getConversionFactor(factor, image);
        return factor;
    }

    CTagDic dictionary;
    FakeRecordStudy study;
    FakeRecordImage image;
    SFElementSet* item = nullptr;
};

} // namespace

TEST(SuvSettings, ReadsSectionSuv)
{
    settingsFrom("");
    const SuvUtil::Settings& s = SuvUtil::settings();
    EXPECT_FALSE(s.bqmlConversion);
    EXPECT_EQ(s.acquisitionTimeMethod, 0);
    EXPECT_TRUE(s.philipsScaleFactor);
    EXPECT_FALSE(s.decaySignPositive);
    EXPECT_TRUE(s.activityUnits.empty());

    settingsFrom("[SUV]\nBQMLCONV=true\nACQTIME_METHOD=img\nPHILIPS=false\nLN2=true\n"
                 "ACTIVITY_EX=CNTS=0.5/NOEQUALS/GML=FULL//CNTS=2=3/=7\n");
    EXPECT_TRUE(s.bqmlConversion);
    EXPECT_EQ(s.acquisitionTimeMethod, 1);
    EXPECT_FALSE(s.philipsScaleFactor);
    EXPECT_TRUE(s.decaySignPositive);
    // Split at the first "="; a later equal units replaces; no "=" skips.
    EXPECT_EQ(s.activityUnits, (SuvUtil::ActivityUnitTable{{"", "7"}, {"CNTS", "2=3"}, {"GML", "FULL"}}));

    // The table is not emptied by a second read; the words are exact.
    SuvUtil::readSettings(*iniOf("[SUV]\nACQTIME_METHOD=IMG\nACTIVITY_EX=BQML=1\n"));
    EXPECT_EQ(s.acquisitionTimeMethod, 0);
    EXPECT_EQ(s.activityUnits.size(), 4u);
}

TEST_F(SuvTest, BqmlWithAdministrationAndStartDecayCorrection)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(factorOf(ok), 70.0 / 370);
    EXPECT_TRUE(ok);
    EXPECT_EQ(study.columns[59], "ADMIN");

    // The study's decay correction is used once known; an hour after the
    // start with the default negative constant, then with LN2.
    study.columns[59] = "START";
    EXPECT_DOUBLE_EQ(factorOf(ok), 70.0 / (370 * std::exp(-0.6931 * 3600 / 6586.2)));
    EXPECT_EQ(image.acquisitionTime, 111500);
    settingsFrom("[SUV]\nBQMLCONV=true\nLN2=true\n");
    EXPECT_DOUBLE_EQ(factorOf(ok), 70.0 / (370 * std::exp(0.6931 * 3600 / 6586.2)));
    EXPECT_TRUE(ok);
}

TEST_F(SuvTest, DecayCorrectionTimesAcrossMidnight)
{
    study.columns[59] = "START";
    struct Case {
        double start;
        double acquisition;
        bool ok;
        double dt;
    };
    const Case cases[] = {
        {235000, 1000, true, 1200}, {101500, 101500, true, 0}, {100000, 220000, true, 43200},
        {100000, 220000.5, false, 0}, {120000, 115959, false, 0},
    };
    for (const Case& c : cases) {
        study.petValues = {{ProfileStudyView::kPetStartTime, c.start}};
        image.acquisitionTime = c.acquisition;
        bool ok = false;
        const double f = factorOf(ok);
        EXPECT_EQ(ok, c.ok) << c.start << " " << c.acquisition;
        if (c.ok)
            EXPECT_DOUBLE_EQ(f, 70.0 / (370 * std::exp(-0.6931 * c.dt / 6586.2)));
        else
            EXPECT_EQ(f, 0);
    }
}

TEST_F(SuvTest, HostileValuesGiveFalseAndNeverInfinityOrNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(SuvTest&)> spoil;
    };
    const Case cases[] = {
        {"half-life 0", [](SuvTest& t) { t.study.columns[59] = "START", t.item->setString(tag::RadionuclideHalfLife, "DS", "0"); }},
        {"half-life x", [](SuvTest& t) { t.study.columns[59] = "START", t.item->setString(tag::RadionuclideHalfLife, "DS", "x"); }},
        {"half-life -5", [](SuvTest& t) { t.study.columns[59] = "START", t.item->setString(tag::RadionuclideHalfLife, "DS", "-5"); }},
        {"half-life 1e-320", [](SuvTest& t) { t.study.columns[59] = "START", t.item->setString(tag::RadionuclideHalfLife, "DS", "1e-320"); }},
        {"dose x", [](SuvTest& t) { t.item->setString(tag::RadionuclideTotalDose, "DS", "x"); }},
        {"dose 0", [](SuvTest& t) { t.item->setString(tag::RadionuclideTotalDose, "DS", "0"); }},
        {"dose inf", [](SuvTest& t) { t.item->setString(tag::RadionuclideTotalDose, "DS", "inf"); }},
        {"dose nan", [](SuvTest& t) { t.item->setString(tag::RadionuclideTotalDose, "DS", "nan"); }},
        {"dose 1e-320", [](SuvTest& t) { t.item->setString(tag::RadionuclideTotalDose, "DS", "1e-320"); }},
        {"dose known as 0", [](SuvTest& t) { t.study.petValues[ProfileStudyView::kPetTotalDose] = 0; }},
        {"dose missing", [](SuvTest& t) { t.item->remove(tag::RadionuclideTotalDose); }},
        {"weight 0", [](SuvTest& t) { t.study.weight = 0; }},
        {"weight inf", [inf](SuvTest& t) { t.study.weight = inf; }},
        {"weight -70", [](SuvTest& t) { t.study.weight = -70; }},
        {"no weight", [](SuvTest& t) { t.study.hasWeight = false; }},
        {"Samples per Pixel 3", [](SuvTest& t) { t.image.file->putUInt16(tag::SamplesPerPixel, "US", 3); }},
        {"Bits Allocated 8", [](SuvTest& t) { t.image.file->putUInt16(tag::BitsAllocated, "US", 8); }},
        {"no Bits Allocated", [](SuvTest& t) { t.image.file->remove(tag::BitsAllocated); }},
        {"no item", [](SuvTest& t) { t.image.file->remove(tag::RadiopharmaceuticalInformationSequence); }},
        {"decay NONE", [](SuvTest& t) { t.image.file->setString(tag::DecayCorrection, "CS", "NONE"); }},
        {"no Units", [](SuvTest& t) { t.image.file->remove(tag::Units); }},
        {"start inf", [](SuvTest& t) { t.study.columns[59] = "START", t.item->setString(tag::RadiopharmaceuticalStartTime, "TM", "inf"); }},
        {"acquisition nan", [](SuvTest& t) { t.study.columns[59] = "START", t.image.acquisitionTime = std::nan(""); }},
        {"acquisition inf", [inf](SuvTest& t) { t.study.columns[59] = "START", t.image.acquisitionTime = inf; }},
        {"no acquisition date", [](SuvTest& t) { t.study.columns[59] = "START", t.image.file->remove(tag::AcquisitionDate); }},
        {"no acquisition time", [](SuvTest& t) { t.study.columns[59] = "START", t.image.file->remove(tag::AcquisitionTime); }},
        {"no data set", [](SuvTest& t) { t.image.file.reset(); }},
        {"no study", [](SuvTest& t) { t.image.studyRecord = nullptr; }},
    };
    for (const Case& c : cases) {
        prepare();
        c.spoil(*this);
        bool ok = true;
        const double f = factorOf(ok);
        EXPECT_FALSE(ok) << c.what << " gave " << f;
        EXPECT_EQ(f, 0) << c.what;
    }
    // A value that made no factor is not remembered by the study.
    prepare();
    item->setString(tag::RadionuclideTotalDose, "DS", "x");
    bool ok = true;
    factorOf(ok);
    EXPECT_EQ(study.petValues.count(ProfileStudyView::kPetTotalDose), 0u);
}

TEST_F(SuvTest, UnitsTableVendorScaleAndModelName)
{
    struct Case {
        const char* settings;
        const char* units;
        const char* manufacturer;
        const char* model;
        const char* scale;  // (7053,1000); null: absent
        bool ok;
        double factor;
        int autoWindows;
    };
    const Case cases[] = {
        {"BQMLCONV=false\nACTIVITY_EX=BQML=0.5", "BQML", "", "", nullptr, true, 0.5, 0},
        {"BQMLCONV=false", "BQML", "", "", nullptr, false, 0, 0},
        {"ACTIVITY_EX=bqml=0.5", "bqml ", "", "", nullptr, true, 70.0 / 370, 0},
        {"", "NONE", "", "shr_92000 ", nullptr, true, 0.001, 0},
        {"", "SUV", "", "SHR_92000", nullptr, true, 0.001, 0},
        {"ACTIVITY_EX=SUV=2", "SUV", "", "OTHER", nullptr, true, 2, 0},
        {"", "NONE", "", "OTHER", nullptr, false, 0, 0},
        {"", "CNTS", "Philips Medical Systems", "", "0.000123", true, 0.000123, 0},
        {"", "CNTS", "PHILIPS", "", "0.5", true, 0.5, 0},
        {"", "CNTS", "koninklijke philips", "", "0.5", true, 0.5, 0},
        {"ACTIVITY_EX=CNTS=3", "CNTS", "Philips", "", "0", true, 3, 0},
        {"ACTIVITY_EX=CNTS=3", "CNTS", "Philips", "", "-2", true, 3, 0},
        {"ACTIVITY_EX=CNTS=3", "CNTS", "Philips", "", "inf", true, 3, 0},
        {"ACTIVITY_EX=CNTS=3", "CNTS", "Philips", "", nullptr, true, 3, 0},
        {"ACTIVITY_EX=CNTS=3", "CNTS", "Siemens", "", "0.5", true, 3, 0},
        {"PHILIPS=false\nACTIVITY_EX=CNTS=3", "CNTS", "Philips", "", "0.5", true, 3, 0},
        {"", "CNTS", "Phil ips", "", "0.5", false, 0, 0},
        {"ACTIVITY_EX=GML=FULL", "GML", "", "", nullptr, false, 1, 1},
        {"ACTIVITY_EX=GML=0", "GML", "", "", nullptr, false, 0, 0},
        {"ACTIVITY_EX=GML=x", "GML", "", "", nullptr, false, 0, 0},
        {"ACTIVITY_EX=GML=-1", "GML", "", "", nullptr, false, 0, 0},
        {"ACTIVITY_EX=GML=1e999", "GML", "", "", nullptr, false, 0, 0},
        {"ACTIVITY_EX=GML=nan", "GML", "", "", nullptr, false, 0, 0},
        {"ACTIVITY_EX=GML= 0.75kg", "GML", "", "", nullptr, true, 0.75, 0},
        {"ACTIVITY_EX=gml=0.5", "gml", "", "", nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string settings = c.settings;
        settingsFrom("[SUV]\n" + (settings.find("BQMLCONV") == std::string::npos ? "BQMLCONV=true\n" : std::string()) +
                     settings + "\n");
        prepare();
        SFDicomFile& f = *image.file;
        f.setString(tag::Units, "CS", c.units);
        f.setString(tag::Manufacturer, "LO", c.manufacturer);
        f.setString(tag::ManufacturerModelName, "LO", c.model);
        if (c.scale)
            f.setString(0x7053, 0x1000, "DS", c.scale);
        bool ok = false;
        const double factor = factorOf(ok);
        const std::string label = std::string(c.settings) + " " + c.units + " " + c.manufacturer;
        EXPECT_EQ(ok, c.ok) << label;
        EXPECT_DOUBLE_EQ(factor, c.factor) << label;
        EXPECT_EQ(image.autoWindows, c.autoWindows) << label;
    }
}

TEST(SuvUtil, BqmlPetTest)
{
    CTagDic dictionary;
    struct Case {
        const char* modality;
        const char* units;
        bool bqml;
    };
    for (const Case& c : {Case{"PT", "BQML", true}, Case{"pt", "bqml", true}, Case{"PT ", "BQML  ", true},
                          Case{"PT", "CNTS", false}, Case{"NM", "BQML", false}, Case{"", "", false},
                          Case{" PT", "BQML", false}}) {
        SFDicomFile::Ptr f = SFDicomFile::create(&dictionary);
        f->setString(tag::Modality, "LO", c.modality);
        f->setString(tag::Units, "LO", c.units);
        EXPECT_EQ(SuvUtil::isBqmlPet(*f), c.bqml) << c.modality << "/" << c.units;
    }
}

TEST(SuvUtil, AcquisitionTimeMethodOnFakeSeries)
{
    CTagDic dictionary;
    SuvUtil::clearSettings();
    SuvUtil::readSettings(*iniOf("[SUV]\nBQMLCONV=true\n"));
    FakeRecordStudy study;
    FakeRecordImage a, b, c, single;
    for (FakeRecordImage* i : {&a, &b, &c, &single})
        i->studyRecord = &study;
    b.suvDisplay = true;
    c.suvDisplay = false;  // the last image is not read: it counts as time 0
    study.series = {{&a, &b, &c}, {&single}, {}};
    std::map<const ProfileImageView*, std::string> times{{&a, "101500"}, {&c, "101000"}, {&single, "090000.5"}};
    int reads = 0;
    const SuvUtil::TagReader reader = [&](ProfileImageView& image, SFDicomFile& file) {
        ++reads;
        file.setString(tag::AcquisitionTime, "TM", times[&image]);
        file.setString(tag::Modality, "CS", "PT");
        file.setString(tag::Units, "CS", &image == &single ? "BQML" : "CNTS");
        return true;
    };
    SuvUtil::applyAcquisitionTimeMethod(reader, &dictionary, {&a, &single});
    EXPECT_EQ(reads, 2);  // a and single
    EXPECT_EQ(a.acquisitionTime, 0);
    EXPECT_EQ(b.acquisitionTime, 0);
    EXPECT_EQ(c.acquisitionTime, 0);
    EXPECT_EQ(single.acquisitionTime, 90000.5);
    EXPECT_EQ(study.petReads, 1);  // the Bq/ml PET file does not fill the study

    // Nothing without images or with the conversion off.
    SuvUtil::applyAcquisitionTimeMethod(reader, &dictionary, {});
    SuvUtil::clearSettings();
    SuvUtil::applyAcquisitionTimeMethod(reader, &dictionary, {&a});
    EXPECT_EQ(reads, 2);
}
