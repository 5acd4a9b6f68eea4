// Mammography view parameters and image kinds on image records holding
// objects written by pydicom (MG, breast tomosynthesis, CR, DX). The slots
// the record keeps for a mammography object are filled here as the record
// does when it is built from a file: view code, laterality, modifier codes.

#include "MammoTestSupport.h"
#include "StudyTestSupport.h"
#include "TempDir.h"
#include "TestSource.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/Tags.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "settings/profile/MammoImageClasses.h"
#include "settings/profile/MammoParam.h"

#include <cstdlib>

namespace {

class MammoRecordTest : public EnglishTest {
protected:
    void SetUp() override
    {
        EnglishTest::SetUp();
        loadTestMammoSettings();
    }

    std::unique_ptr<ImageInfo> record(const std::vector<std::string>& args)
    {
        const std::filesystem::path file = dir / ("m" + std::to_string(++count) + ".dcm");
        std::string command = "/usr/bin/python3 " + std::string(testSourceDir()) + "/tests/model/scripts/make_mammo.py " +
                              file.string();
        for (const std::string& a : args)
            command += " '" + a + "'";
        EXPECT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
        SFDicomFile::Ptr dicom = SFDicomFile::create(&dictionary);
        EXPECT_TRUE(dicom->loadFile(file, true, "", nullptr, nullptr)) << dicom->getLastError();
        auto image = std::make_unique<ImageInfo>(study.get(), false, false);
        image->setDicomFile(dicom.get(), true);
        const SFDicomFile& d = *dicom;
        image->setAttrString(ImageAttr::SopClassUid, d.getString(tag::SOPClassUID));
        image->setAttrString(ImageAttr::Modality, d.getString(tag::Modality));
        image->setAttrString(44, d.getString(tag::BodyPartExamined));
        image->setAttrString(28, d.getString(tag::ImageType));
        image->setAttrString(36, d.getString(tag::ImageLaterality));
        if (const SFElementSet* view = d.getItem(tag::ViewCodeSequence, 0)) {
            image->setAttrString(35, view->getString(tag::CodeValue));
            std::string codes;
            if (const SFElementSQ* modifiers = view->getSequence(tag::ViewModifierCodeSequence))
                for (int i = 0; i < modifiers->getItemCount(); ++i)
                    codes += (i ? "," : "") + modifiers->getItem(i)->getString(tag::CodeValue);
            image->setAttrString(37, codes);
        }
        return image;
    }

    CTagDic dictionary;
    TempDir dir;
    int count = 0;
    std::unique_ptr<StudyInfo> study = makeStudy(3, {});
};

} // namespace

TEST_F(MammoRecordTest, RecordsFromFilesGetViewParametersAndKinds)
{
    struct Case {
        std::vector<std::string> args;  // kind, view code, laterality, modifiers, image type, maker, versions, body, tomo, description
        bool parameters;
        const char* viewText;
        const char* slot35;
        const char* slot36;
        bool flipH;
        int kind;
    };
    const Case cases[] = {
        {{"MG", "R-10226", "R", "R-102D7,R-102D6", "ORIGINAL\\PRIMARY", "X", ""}, true, "MLO-R:Spot,Mag", "MLO", "R",
         false, Mammo2D},
        {{"MG", "R-10226", "L", "-", "ORIGINAL\\PRIMARY", "ACME", "2.0"}, true, "MLO-R", "MLO", "R", true, Mammo2D},
        {{"MG", "R-10226", "R", "X-1", "ORIGINAL\\PRIMARY", "ACME", "3.1"}, true, "CC-L:?X-1?", "CC", "L", false,
         Mammo2D},
        {{"MG", "R-10226", "R", "-", "ORIGINAL\\PRIMARY", "acme", "2.0", "", "", "r cc c-view"}, true, "MLO-R", "MLO",
         "R", false, Synthetic2D},
        {{"MG", "R-10226", "R", "-", "ORIGINAL\\PRIMARY", "X", "", "", "TOMOSYNTHESIS", "c-view"}, true, "MLO-R", "MLO",
         "R", false, TomoVolume},
        {{"BT", "R-10242", "L", "-", "ORIGINAL\\PRIMARY\\TOMOSYNTHESIS\\MAXIMUM", "X", ""}, true, "CC-R", "CC", "R",
         false, TomoSlab},
        {{"BT", "CC", "", "-", "DERIVED\\PRIMARY\\TOMOSYNTHESIS\\GENERATED_2D", "X", ""}, true, "CC-R", "CC", "R",
         false, Synthetic2D},
        {{"BT", "R-10226", "L", "-", "ORIGINAL\\PRIMARY\\TOMO\\NONE\\INSIGHT_3D", "X", ""}, true, "MLO-L", "MLO", "L",
         false, Tomo3DOther},
        {{"BT", "R-10226", "L", "-", "ORIGINAL\\PRIMARY", "X", ""}, true, "MLO-L", "MLO", "L", false, TomoVolume},
        // CR and DX count only with a Body Part the lists name (PARTOF_CRMAMMO=BREAST).
        {{"CR", "MLO", "L", "-", "ORIGINAL\\PRIMARY", "X", "", "BREAST"}, true, "MLO-L", "MLO", "L", true, Mammo2D},
        {{"DX", "R-10226", "R", "-", "ORIGINAL\\PRIMARY", "X", "", "BREAST"}, true, "MLO-R", "MLO", "R", false,
         Mammo2D},
        {{"CR", "MLO", "L", "-", "ORIGINAL\\PRIMARY", "X", "", "LBREAST"}, false, "", "MLO", "L", false, 0},
        {{"DX", "R-10226", "R", "-", "ORIGINAL\\PRIMARY", "X", "", "CHEST"}, false, "", "R-10226", "R", false, 0},
        // Views the set does not know, or without laterality.
        {{"MG", "Q", "R", "-", "ORIGINAL\\PRIMARY", "X", ""}, false, "", "Q", "R", false, 0},
        {{"MG", "R-10226", "", "-", "ORIGINAL\\PRIMARY", "X", ""}, false, "", "R-10226", "", false, 0},
    };
    for (const Case& c : cases) {
        auto image = record(c.args);
        const std::string label = c.args[0] + " " + c.args[1] + " " + c.args[5] + " " + c.args[6];
        EXPECT_EQ(MammoParam::attachTo(*image), c.parameters) << label;
        EXPECT_EQ(image->getAttr(35), c.slot35) << label;
        EXPECT_EQ(image->getAttr(36), c.slot36) << label;
        if (!c.parameters) {
            EXPECT_EQ(image->getMammoParam(), nullptr) << label;
            continue;
        }
        ASSERT_NE(image->getMammoParam(), nullptr) << label;
        EXPECT_EQ(image->getMammoParam()->getViewText(false), c.viewText) << label;
        EXPECT_EQ(image->getMammoParam()->isFlippedHorizontally(), c.flipH) << label;
        util::classifyMammoImageKind(nullptr, image.get());
        EXPECT_EQ(image->getMammoParam()->getImageKind(), c.kind) << label;

        // Copies of the record carry their own copy of the parameters.
        std::unique_ptr<ImageInfo> copy(image->clone(true));
        ASSERT_NE(copy->getMammoParam(), nullptr);
        EXPECT_NE(copy->getMammoParam(), image->getMammoParam());
        EXPECT_EQ(copy->getMammoParam()->getViewText(false), c.viewText);
        EXPECT_EQ(copy->getMammoParam()->getImageKind(), c.kind);
    }
}
