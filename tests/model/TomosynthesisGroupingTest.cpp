// Tomosynthesis grouping on breast tomosynthesis and mammography objects
// written by pydicom: the images of the first image's tomosynthesis object
// stay in the series, every other mammography object gets a subseries of
// its own, and no image is lost or held twice whatever the series holds.

#include "MammoTestSupport.h"
#include "SeriesTestSupport.h"
#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/VideoSubseriesSplitter.h"
#include "settings/profile/MammoImageClasses.h"
#include "settings/profile/MammoParam.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One object of a series: its frame records share its SOP Instance UID.
struct TomoObject {
    const char* kind;  // MG, BT, or CT for an image that is neither
    int frames = 1;
    const char* imageType = "ORIGINAL\\PRIMARY";
    const char* tomoClass = "";
    const char* description = "";
};

struct TomoCase {
    const char* name;
    std::vector<TomoObject> objects;
    const char* layout;  // "number:count" per series, the CT series 7 last
    const char* kinds;   // image kind per record in input order, "-" for none
};

class TomosynthesisGroupingTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        loadTestMammoSettings();
    }

    SFDicomFile::Ptr write(const TomoObject& object)
    {
        const std::filesystem::path file = dir / ("t" + std::to_string(++count) + ".dcm");
        const std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) +
                                    "/tests/model/scripts/make_mammo.py " + file.string() + " " + object.kind +
                                    " R-10242 R - '" + object.imageType + "' X '' '' '" + object.tomoClass + "' '" +
                                    object.description + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        SFDicomFile::Ptr dicom = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(dicom->loadFile(file, true, "", nullptr, nullptr)) << dicom->getLastError();
        return dicom;
    }

    // The series "5" of the objects' frame records, in order.
    std::vector<ImageInfo*> addObjects(StudyInfo& study, const std::vector<TomoObject>& objects)
    {
        auto* series = new SeriesInfo(&study, false);
        study.addChild(series);
        std::vector<ImageInfo*> records;
        int ct = 0;
        for (const TomoObject& object : objects) {
            SFDicomFile::Ptr dicom;
            if (std::string(object.kind) != "CT")
                dicom = write(object);
            const std::string ctUid = "1.2.9.40." + std::to_string(++ct);
            for (int k = 0; k < object.frames; ++k) {
                ImageSpec spec;
                spec.sop = dicom ? dicom->getString(tag::SOPInstanceUID) : ctUid;
                ImageInfo* image = makeImage(&study, spec);
                if (dicom) {
                    image->setDicomFile(dicom.get(), true);
                    image->setAttrString(ImageAttr::SopClassUid, dicom->getString(tag::SOPClassUID));
                    image->setAttrString(ImageAttr::Modality, dicom->getString(tag::Modality));
                    image->setAttrString(28, dicom->getString(tag::ImageType));
                    image->setAttrString(35, "R-10242");
                    image->setAttrString(36, "R");
                    EXPECT_TRUE(MammoParam::attachTo(*image));
                }
                image->setFrameCount(object.frames);
                image->setAttrString(ImageAttr::PositionNo, std::to_string(k));
                if (series->getImageCount() == 0)
                    series->setFromImage(image);
                series->addImage(image);
                records.push_back(image);
            }
        }
        return records;
    }

    CTagDic dictionary;
    TempDir dir;
    int count = 0;
};

std::string kindsOf(const std::vector<ImageInfo*>& records)
{
    std::string out;
    for (const ImageInfo* r : records) {
        out += out.empty() ? "" : " ";
        out += r->getMammoParam() ? std::to_string(r->getMammoParam()->getImageKind()) : "-";
    }
    return out;
}

} // namespace

TEST_F(TomosynthesisGroupingTest, EveryImageEndsInOneSeries)
{
    const TomoObject slice{"BT"};
    const TomoObject mammogram{"MG"};
    const TomoObject other{"CT"};
    const TomoCase cases[] = {
        // Single-frame slices belong to the first slice's object: they keep
        // the series, the two mammograms stand after it.
        {"slices stay, mammograms split", {slice, slice, mammogram, {"MG", 1, "DERIVED\\PRIMARY", "", "R CC C-VIEW"}},
         "5:2 5-1:1 5-2:1 7:1", "1 1 0 3"},
        {"slices among the mammograms stay", {mammogram, slice, mammogram, slice}, "5:2 5-1:1 5-2:1 7:1",
         "0 1 0 1"},
        // The first image's object is tomosynthesis: every image stays and
        // takes its kind from it.
        {"tomo class keeps every image", {{"BT", 1, "ORIGINAL\\PRIMARY", "TOMOSYNTHESIS"}, mammogram, mammogram},
         "5:3 7:1", "1 1 1"},
        // Multi-frame objects are not part of another object: each is a
        // subseries of its own and the series is replaced.
        {"multi-frame objects each a subseries",
         {{"BT", 3}, {"BT", 3, "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\MAXIMUM"}, mammogram},
         "5-1:3 5-2:3 5-3:1 7:1", "1 1 1 2 2 2 0"},
        {"one other object leaves the series as it is", {slice, slice, mammogram}, "5:3 7:1", "1 1 0"},
        {"images of other kinds stay", {mammogram, other, mammogram}, "5:1 5-1:1 5-2:1 7:1", "0 - 0"},
        {"no mammography image", {other, other}, "5:2 7:1", "- -"},
    };
    for (const TomoCase& c : cases) {
        SCOPED_TRACE(c.name);
        StudyInfo study(3);
        study.setValueString(12, "1.2.9");
        const std::vector<ImageInfo*> records = addObjects(study, c.objects);
        addSeries(study, {ImageSpec{"1.2.9.7.1", 1, 0, 0, 0, "1.2.9.7", "7"}});

        VideoSubseriesSplitter splitter(&study, nullptr);
        EXPECT_FALSE(splitter.splitMammography());
        EXPECT_EQ(seriesLayout(study), c.layout);

        // Every record once, in the series it was left in or in the
        // subseries whose number it carries.
        std::vector<const ImageInfo*> seen;
        for (int i = 0; i < study.getChildCount(); ++i) {
            const SeriesInfo* s = study.getSeries(i);
            for (int k = 0; k < s->getImageCount(); ++k) {
                const ImageInfo* image = s->getImage(k);
                seen.push_back(image);
                EXPECT_EQ(image->getSubseriesNo(), s->getSubseriesValue()) << s->getValue(1, 0);
            }
        }
        for (const ImageInfo* r : records)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), r), 1);
        EXPECT_EQ(seen.size(), records.size() + 1);
        EXPECT_EQ(kindsOf(records), c.kinds);
    }
}
