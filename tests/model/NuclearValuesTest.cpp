#include "TestSource.h"
#include "StudyTestSupport.h"

#include "TempDir.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"

#include <cstdlib>

namespace {

SFDicomFile::Ptr makePet(const TempDir& dir, bool withSequence, CTagDic& dictionary)
{
    const std::filesystem::path file = dir / "pet.dcm";
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir() + "/tests/model/scripts/make_pet.py " +
                                file.string() + (withSequence ? " 1" : " 0");
    EXPECT_EQ(std::system(command.c_str()), 0);
    SFDicomFile::Ptr pet = SFDicomFile::create(&dictionary);
    EXPECT_TRUE(pet->loadFile(file, true, "", nullptr, nullptr)) << pet->getLastError();
    return pet;
}

} // namespace

TEST(NuclearValuesTest, TakesMissingValuesFromThePetFile)
{
    TempDir dir;
    CTagDic dictionary;
    const SFDicomFile::Ptr pet = makePet(dir, true, dictionary);

    StudyInfo s(3);
    s.readNuclearValues(*pet);
    EXPECT_EQ(s.getValue(59, 0), "START");
    double v = 0;
    ASSERT_TRUE(s.getBodyValue(StudyInfo::kStartTime, v));
    EXPECT_DOUBLE_EQ(v, 101500.0);
    ASSERT_TRUE(s.getBodyValue(StudyInfo::kTotalDose, v));
    EXPECT_DOUBLE_EQ(v, 185000000.0);
    ASSERT_TRUE(s.getBodyValue(StudyInfo::kHalfLife, v));
    EXPECT_DOUBLE_EQ(v, 6586.2);

    // Values the study has already are kept.
    auto own = makeStudy(3, {{62, "370"}, {59, "NONE"}});
    own->readNuclearValues(*pet);
    ASSERT_TRUE(own->getBodyValue(StudyInfo::kTotalDose, v));
    EXPECT_DOUBLE_EQ(v, 370e6);
    ASSERT_TRUE(own->getBodyValue(StudyInfo::kHalfLife, v));
    EXPECT_DOUBLE_EQ(v, 6586.2);
    EXPECT_EQ(own->getValue(59, 0), "START");

    // With all three set nothing is read.
    auto full = makeStudy(3, {{60, "90000"}, {62, "100"}, {63, "110"}, {59, "NONE"}});
    full->readNuclearValues(*pet);
    EXPECT_EQ(full->getValue(59, 0), "NONE");
    ASSERT_TRUE(full->getBodyValue(StudyInfo::kStartTime, v));
    EXPECT_DOUBLE_EQ(v, 90000);
}

TEST(NuclearValuesTest, WithoutTheSequenceOnlyTheDecayCorrection)
{
    TempDir dir;
    CTagDic dictionary;
    const SFDicomFile::Ptr pet = makePet(dir, false, dictionary);
    StudyInfo s(3);
    s.readNuclearValues(*pet);
    EXPECT_EQ(s.getValue(59, 0), "START");
    double v = 0;
    EXPECT_FALSE(s.getBodyValue(StudyInfo::kStartTime, v));
    EXPECT_FALSE(s.getBodyValue(StudyInfo::kTotalDose, v));
}
