// A stack's share of a grayscale softcopy presentation state: a state made
// from three pydicom CT slices and written as a Part-10 file has no
// dciodvfy error, and dcmdump shows 1-based displayed-area corners, the
// references, the VOI item and the graphic layer; a second stack with the
// same focus image adds no second VOI item; each reference carries its own
// image's frame number; a state that would reference no image is not made.

#include "StackFiles.h"
#include "StackFixture.h"
#include "TempDir.h"
#include "TestSource.h"

#include "annotation/Annotation.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "model/ImageDicomConvUtil.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "settings/IniFileManager.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class CommonSettings : public IAppContext {
public:
    IniFile* getIniFile(int kind) override { return kind == 0 ? &common : nullptr; }
    IniFileManager common;
};

std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

std::set<std::string> dciodvfyErrors(const fs::path& path)
{
    std::set<std::string> errors;
    const std::string text = output("dciodvfy -new '" + path.string() + "'");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind("Error", 0) == 0)
            errors.insert(line);
        start = end + 1;
    }
    return errors;
}

int occurrencesIn(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class StackPresentationState : public StackFilesSuite {
protected:
    static void SetUpTestSuite() { makeFiles("ct3"); }
    void SetUp() override
    {
        ASSERT_TRUE(made);
        util::initMessageTable("en");
        util::setAppContext(&context);
        study = std::make_unique<StudyInfo>(2);
        for (int n = 0; n < 3; ++n) {
            files.push_back(SFDicomFile::create(&dictionary));
            SFDicomFile& file = *files.back();
            ASSERT_TRUE(file.loadFile(folder->path() / ("ct_" + std::to_string(n) + ".dcm"), false, "", nullptr,
                                      nullptr));
            if (n == 0) {
                ImageDicomConvUtil::readStudyRecord(file, *study);
                series = new SeriesInfo(study.get(), false);
                study->addChild(series);
                ImageDicomConvUtil::readSeriesRecord(file, *series);
            }
            auto* image = new ImageInfo(study.get(), false, false);
            ImageDicomConvUtil::readImageRecord(file, series, *image, true);
            image->setAlternateDicomFile(&file);
            ASSERT_TRUE(image->createPixelImage(nullptr, nullptr, 0)) << image->getImageErrorText();
            images.push_back(image);
        }
    }
    void TearDown() override { util::setAppContext(nullptr); }

    // The modules of the state that the main frame writes around the stacks'
    // share, from the first slice.
    SFDicomFile::Ptr newState()
    {
        SFDicomFile::Ptr gsps = SFDicomFile::create(&dictionary);
        const SFDicomFile& ct = *files[0];
        for (DicomTag t : {tag::PatientName, tag::PatientID, tag::PatientBirthDate, tag::PatientSex,
                           tag::StudyInstanceUID, tag::StudyDate, tag::StudyTime, tag::ReferringPhysicianName,
                           tag::StudyID, tag::AccessionNumber})
            gsps->copyElement(t, ct);
        const char* sopClass = "1.2.840.10008.5.1.4.1.1.11.1";
        gsps->setString(tag::SOPClassUID, "UI", sopClass);
        gsps->setString(tag::SOPInstanceUID, "UI", "1.2.826.0.1.3680043.10.68.90");
        gsps->setString(tag::Modality, "CS", "PR");
        gsps->setString(tag::SeriesInstanceUID, "UI", "1.2.826.0.1.3680043.10.68.91");
        gsps->setString(tag::SeriesNumber, "IS", "99");
        gsps->setString(tag::Laterality, "CS", "");
        gsps->setString(tag::Manufacturer, "LO", "Test");
        gsps->setString(tag::InstanceNumber, "IS", "1");
        gsps->setString(tag::ContentLabel, "CS", "STACK");
        gsps->setString(tag::ContentDescription, "LO", "");
        gsps->setString(tag::PresentationCreationDate, "DA", "20240102");
        gsps->setString(tag::PresentationCreationTime, "TM", "101010");
        gsps->setString(tag::ContentCreatorName, "PN", "");
        gsps->setString(tag::PresentationLUTShape, "CS", "IDENTITY");
        gsps->setMediaStorageUIDs(sopClass, "1.2.826.0.1.3680043.10.68.90");
        gsps->setTransferSyntax(SyntaxInfo::kExplicitLittle, SyntaxInfo::kNone);
        return gsps;
    }

    CommonSettings context;
    CTagDic dictionary;
    std::vector<SFDicomFile::Ptr> files;
    // Before the records: the images point at the stacks that show them.
    ImageModel model;
    ImageModel second;
    std::unique_ptr<StudyInfo> study;
    SeriesInfo* series = nullptr;
    std::vector<ImageInfo*> images;
    const std::string studyUid = "1.2.826.0.1.3680043.10.68.1";
};

TEST_F(StackPresentationState, WrittenStatePassesDciodvfyAndDumpsAsMeant)
{
    model.setImages(images);
    ASSERT_TRUE(model.setFocusIndex(1));
    images[1]->getAnnotation(true)->addMarker(2, 1, true, "35 HU", 0xFF, 0, 0);
    ASSERT_EQ(study->getValue(12, 0), studyUid);

    SFDicomFile::Ptr gsps = newState();
    ASSERT_TRUE(model.addToPresentationState(*gsps, studyUid));
    const fs::path written = folder->path() / "state.dcm";
    ASSERT_TRUE(gsps->save(written, false)) << gsps->getLastError();

    EXPECT_TRUE(dciodvfyErrors(written).empty()) << output("dciodvfy -new '" + written.string() + "'");
    const std::string dump = output("dcmdump -q '" + written.string() + "'");
    // Columns 4, rows 3, no pan: 1\1 to 4\3.
    EXPECT_NE(dump.find("(0070,0052) SL 1\\1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("(0070,0053) SL 4\\3"), std::string::npos) << dump;
    for (const ImageInfo* image : images)
        EXPECT_NE(dump.find(image->getAttr(ImageAttr::SopInstanceUid)), std::string::npos);
    EXPECT_EQ(occurrencesIn(dump, "(0008,1160)"), 0) << "single-frame images carry no frame number";
    EXPECT_EQ(occurrencesIn(dump, "(0028,1050) DS [40]"), 1) << dump;
    EXPECT_EQ(occurrencesIn(dump, "(0028,1051) DS [400]"), 1);
    EXPECT_NE(dump.find("(0070,0002) CS [LAYER]"), std::string::npos);
    EXPECT_NE(dump.find("(0070,0066) US 65535"), std::string::npos);
    EXPECT_NE(dump.find("(0070,0023) CS [POINT]"), std::string::npos);
    EXPECT_NE(dump.find("(0070,0006) ST [35 HU]"), std::string::npos);

    // A second stack showing the same focus image.
    second.setImages(images);
    ASSERT_TRUE(second.setFocusIndex(1));
    ASSERT_TRUE(second.addToPresentationState(*gsps, studyUid));
    EXPECT_EQ(gsps->getSequence(tag::SoftcopyVOILUTSequence)->getItemCount(), 1);
    EXPECT_EQ(gsps->getSequence(tag::ReferencedSeriesSequence)->getItemCount(), 1);
    EXPECT_EQ(gsps->getItem(tag::ReferencedSeriesSequence, 0)->getSequence(tag::ReferencedImageSequence)->getItemCount(),
              3);
}

TEST_F(StackPresentationState, EachReferenceCarriesItsOwnFrameNumber)
{
    // A single-frame slice and frames 1..5 of one multi-frame object, the
    // focus on frame 5.
    std::vector<std::unique_ptr<ImageInfo>> owned;
    owned.push_back(makeStackImage({1, 1, 0.0}));
    for (int p = 0; p < 5; ++p)
        owned.push_back(makeStackImage({1, 2, 5.0, "1.2.3.1.77", p}));
    std::vector<ImageInfo*> list;
    for (auto& image : owned) {
        image->setStudy(study.get());
        image->setAttrString(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.2");
        givePixels(*image);
        list.push_back(image.get());
    }
    model.setImages(list);
    ASSERT_TRUE(model.setFocusIndex(5));

    const auto frameOf = [](const SFElementSet* item) {
        return item && item->find(tag::ReferencedFrameNumber) ? std::stoi(item->getString(tag::ReferencedFrameNumber))
                                                              : 0;
    };
    const auto references = [](const SFElementSet& gsps) {
        const SFElementSet* series = gsps.getItem(tag::ReferencedSeriesSequence, 0);
        return series ? series->getSequence(tag::ReferencedImageSequence) : nullptr;
    };
    {
        SFDicomFile::Ptr gsps = newState();
        ASSERT_TRUE(model.addToPresentationState(*gsps, studyUid));
        const SFElementSQ* refs = references(*gsps);
        ASSERT_NE(refs, nullptr);
        ASSERT_EQ(refs->getItemCount(), 2) << "the single slice and the object as a whole";
        EXPECT_EQ(frameOf(refs->getItem(0)), 0);
        EXPECT_EQ(frameOf(refs->getItem(1)), 0);
        const SFElementSet* area = gsps->getItem(tag::DisplayedAreaSelectionSequence, 0);
        EXPECT_EQ(frameOf(area->getItem(tag::ReferencedImageSequence, 0)), 5);
        const SFElementSet* voi = gsps->getItem(tag::SoftcopyVOILUTSequence, 0);
        EXPECT_EQ(frameOf(voi->getItem(tag::ReferencedImageSequence, 0)), 5);
    }
    // Only the focus image: it is referenced with its own frame.
    context.common.setValue("OPTION", "GSPS_SAVE_CURIMAGE", "true");
    {
        SFDicomFile::Ptr gsps = newState();
        ASSERT_TRUE(model.addToPresentationState(*gsps, studyUid));
        const SFElementSQ* refs = references(*gsps);
        ASSERT_NE(refs, nullptr);
        ASSERT_EQ(refs->getItemCount(), 1);
        EXPECT_EQ(refs->getItem(0)->getString(tag::ReferencedSOPInstanceUID).substr(0, 10), "1.2.3.1.77");
        EXPECT_EQ(frameOf(refs->getItem(0)), 5);
    }
    model.setImages({});
}

TEST_F(StackPresentationState, NoStateWithoutAnImageOfTheStudy)
{
    SFDicomFile::Ptr gsps = newState();
    EXPECT_FALSE(model.addToPresentationState(*gsps, studyUid));
    // A focus image whose size is not known yet.
    auto unread = makeStackImage({1, 1, 0.0});
    unread->setStudy(study.get());
    second.setImages({unread.get()});
    EXPECT_FALSE(second.addToPresentationState(*gsps, studyUid));
    second.setImages({});
    model.setImages(images);
    ASSERT_EQ(model.getFocusIndex(), 0);
    EXPECT_FALSE(model.addToPresentationState(*gsps, "1.2.999"));
    EXPECT_EQ(gsps->find(tag::ReferencedSeriesSequence), nullptr);
    EXPECT_EQ(gsps->find(tag::DisplayedAreaSelectionSequence), nullptr);
    EXPECT_EQ(gsps->find(tag::SoftcopyVOILUTSequence), nullptr);
}

TEST_F(StackPresentationState, LayerColourWithoutTheConnectathonMenu)
{
    context.common.setValue("OPTION", "CONNECTATHON_MENU", "false");
    ImageModelSettings& s = ImageModel::settings();
    const unsigned kept = s.annotationColour;
    s.annotationColour = 0x0000FF;  // pure red
    model.setImages(images);
    ASSERT_EQ(model.getFocusIndex(), 0);
    images[0]->getAnnotation(true);
    SFDicomFile::Ptr gsps = newState();
    ASSERT_TRUE(model.addToPresentationState(*gsps, studyUid));
    const SFElementSet* layer = gsps->getItem(tag::GraphicLayerSequence, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getUShort(tag::GraphicLayerRecommendedDisplayRGBValue, 0), 65535);
    EXPECT_EQ(layer->getUShort(tag::GraphicLayerRecommendedDisplayRGBValue, 1), 0);
    EXPECT_EQ(layer->getUShort(tag::GraphicLayerRecommendedDisplayRGBValue, 2), 0);
    EXPECT_EQ(layer->find(tag::GraphicLayerRecommendedDisplayGrayscaleValue), nullptr);
    s.annotationColour = kept;
}

} // namespace
