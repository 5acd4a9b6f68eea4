// A study read from files made with pydicom is organised into the expected
// stacks: the localizer apart, the two directions of the CT acquisition as
// two subseries running the same way, the 5-frame object as five records
// and the key object document read by the key-object reader.

#include "SeriesTestSupport.h"
#include "TestSource.h"

#include "TempDir.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/Tags.h"
#include "model/KeyObjectReader.h"
#include "model/KeyObjectSelectionMap.h"
#include "util/TextSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

struct CountingReader : KeyObjectReader {
    int documents = 0;
    bool readKeyObjects(const StudyInfo&, const ImageInfo& document, KeyObjectSelectionMap&) override
    {
        ++documents;
        return document.getAttr(ImageAttr::Modality) == "KO";
    }
};

// What a file loader puts into a record: identity, numbers, geometry.
ImageInfo* readImage(StudyInfo& study, const SFDicomFile::Ptr& file)
{
    auto* image = new ImageInfo(&study, false, false);
    const std::pair<ImageAttr, DicomTag> slots[] = {
        {ImageAttr::SopInstanceUid, tag::SOPInstanceUID},       {ImageAttr::SopClassUid, tag::SOPClassUID},
        {ImageAttr::InstanceNumber, tag::InstanceNumber},       {ImageAttr::ImageOrientation, tag::ImageOrientationPatient},
        {ImageAttr::ImagePosition, tag::ImagePositionPatient},  {ImageAttr::ScanOptions, tag::ScanOptions},
        {ImageAttr::ServerFrameCount, tag::NumberOfFrames},     {ImageAttr::SeriesInstanceUid, tag::SeriesInstanceUID},
        {ImageAttr::SeriesNumber, tag::SeriesNumber},           {ImageAttr::Modality, tag::Modality},
    };
    for (const auto& [slot, t] : slots)
        image->setAttrString(slot, file->getString(t.group, t.element));
    image->setFrameCount(std::max(1, util::leadingInt(image->getAttr(ImageAttr::ServerFrameCount))));
    image->setDicomFile(file.get(), true);
    return image;
}

} // namespace

void makeStudyFiles(const TempDir& dir, const char* option)
{
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() +
                                "/tests/model/scripts/make_study.py " + dir.path().string() + " " + option;
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(PydicomStudy, HostileFrameCountExpandsOnlyTheFramesPresent)
{
    TempDir dir;
    makeStudyFiles(dir, "hostile");
    CTagDic dictionary;
    SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
    ASSERT_TRUE(file->loadFile(dir.path() / "hostile.dcm", false, "", nullptr, nullptr));
    StudyInfo study(3);
    auto* series = new SeriesInfo(&study, false);
    study.addChild(series);
    ImageInfo* image = readImage(study, file);
    series->addImage(image);
    EXPECT_EQ(image->getFrameCount(), 1000000);
    EXPECT_EQ(image->getFramesPresent(), 2);
    study.expandMultiFrames(*series);
    EXPECT_EQ(series->getImageCount(), 2);
}

TEST(PydicomStudy, OrganisedIntoTheExpectedStacks)
{
    TempDir dir;
    makeStudyFiles(dir, "");

    CTagDic dictionary;
    StudyInfo study(3);
    study.setValueString(12, "1.2.826.0.1.3680043.10.29.1");
    std::map<std::string, SeriesInfo*> byUid;
    std::vector<ImageInfo*> images;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        ASSERT_TRUE(file->loadFile(entry.path(), false, "", nullptr, nullptr)) << entry.path();
        images.push_back(readImage(study, file));
    }
    std::stable_sort(images.begin(), images.end(), [](const ImageInfo* a, const ImageInfo* b) {
        return std::stoi(a->getAttr(ImageAttr::InstanceNumber)) < std::stoi(b->getAttr(ImageAttr::InstanceNumber));
    });
    for (ImageInfo* image : images) {
        SeriesInfo*& series = byUid[image->getAttr(ImageAttr::SeriesInstanceUid)];
        if (!series) {
            series = new SeriesInfo(&study, false);
            series->setFromImage(image);
            study.addChild(series);
        }
        series->addImage(image);
    }
    study.sortSeries(false);

    // Summarised as read (frames expanded), then organised: a later summary
    // of a local study would sort its images by instance number again.
    study.updateSeriesSummary();
    SplittingSettings s;
    s.section().subseriesSplitScout = true;
    // The study holds a multi-frame object: its videos are split like still
    // images so that the CT acquisition gets the still-image rules.
    s.options.fixedSplitter = 1;
    study.organizeSeries(true, &s.options, false, false);

    std::vector<std::pair<std::string, std::vector<double>>> stacks;
    for (int i = 0; i < study.getChildCount(); ++i)
        stacks.emplace_back(study.getSeries(i)->getValue(1, 0), zOf(*study.getSeries(i)));
    const std::vector<std::pair<std::string, std::vector<double>>> expected = {
        {"1", {50}},
        {"1-1", {0, 1, 2, 3}},
        {"1-2", {-0.5, 0.5, 1.5, 2.5}},
        {"2", {0, 0, 0, 0, 0}},
        {"3", {0}},
    };
    EXPECT_EQ(stacks, expected);
    const SeriesInfo* us = study.getSeries(3);
    for (int i = 0; i < us->getImageCount(); ++i)
        EXPECT_EQ(us->getImage(i)->getPositionNo(), i);
    EXPECT_EQ(study.getValue(47, 0), "15");

    CountingReader reader;
    study.loadKeyObjects(&reader);
    EXPECT_EQ(reader.documents, 1);
    EXPECT_NE(study.getKeyObjects(), nullptr);
    study.loadKeyObjects(nullptr);
    EXPECT_EQ(study.getKeyObjects(), nullptr);
}
