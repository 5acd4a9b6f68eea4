#include "settings/StartupImageOptions.h"

#include "settings/IniFileMap.h"
#include "settings/MovieSettings.h"
#include "settings/RecordViews.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>

namespace {

std::unique_ptr<IniFileMap> iniOf(const std::string& text)
{
    auto ini = std::make_unique<IniFileMap>();
    std::istringstream in(text);
    ini->parseFile(in);
    return ini;
}

struct Study : ListRecordView {
    std::string modalityText, aeTitle;
    std::string modality() const override { return modalityText; }
    std::string retrieveAeTitle() const override { return aeTitle; }
};

struct Image : ImageRecordView {
    std::string modalityText, sopClass;
    int frames = 1;
    const Study* owner = nullptr;
    std::string modality() const override { return modalityText; }
    std::string sopClassUid() const override { return sopClass; }
    int frameCount() const override { return frames; }
    const ListRecordView* study() const override { return owner; }
};

const char* const kXaSop = "1.2.840.10008.5.1.4.1.1.12.1";
const char* const kCtSop = "1.2.840.10008.5.1.4.1.1.2";

TEST(MovieSettings, MovieImagesFollowTheModalityAndSopClassLists)
{
    struct Case {
        const char* movieSection;  // the body of [MOVIE]
        const char* modality;
        const char* sopClass;
        bool movieImage;
        bool movieModality;
    };
    const Case cases[] = {
        {"", "XA", kCtSop, true, true},
        {"", "US", kXaSop, true, true},
        {"", "CT", kCtSop, false, false},
        {"", "xa", kXaSop, false, false},
        {"SOPClassUID=1.2.840.10008.5.1.4.1.1.12.1\n", "XA", kXaSop, true, true},
        {"SOPClassUID=1.2.840.10008.5.1.4.1.1.12.1\n", "XA", kCtSop, false, true},
        {"SOPClassUID=*\nModality=*\n", "CT", kCtSop, true, true},
        {"Modality=\n", "CT", kCtSop, true, true},          // an empty list takes every modality
        {"Modality=XA,,US\n", "", kCtSop, true, true},      // the empty item matches no modality
        {"Modality=XA, US\n", "US", kCtSop, false, false},  // the blank stays part of the item
        {"Modality=XA, US\n", " US", kCtSop, true, true},
    };
    for (const auto& c : cases) {
        util::readMovieSettings(iniOf(std::string("[MOVIE]\n") + c.movieSection).get());
        Image image;
        image.modalityText = c.modality;
        image.sopClass = c.sopClass;
        Study record;
        record.modalityText = c.modality;
        EXPECT_EQ(util::isMovieImage(&image), c.movieImage) << c.movieSection << c.modality;
        EXPECT_EQ(util::isMovieImageModality(&image), c.movieModality) << c.movieSection << c.modality;
        EXPECT_EQ(util::isMovieModality(&record), c.movieModality) << c.movieSection << c.modality;
    }
    EXPECT_FALSE(util::isMovieImage(nullptr));
    EXPECT_FALSE(util::isMovieImageModality(nullptr));
    EXPECT_FALSE(util::isMovieModality(nullptr));
}

TEST(MovieSettings, FullSizeMoviesAreMultiFrameImagesOfFullSizeModalities)
{
    struct Case {
        const char* movieSection;
        const char* modality;
        int frames;
        std::optional<std::string> studyAe;  // none: the image has no study
        bool fullSize;
    };
    const Case cases[] = {
        {"", "XA", 30, "ANGIO", true},
        {"", "US", 2, std::nullopt, true},
        {"", "XA", 1, "ANGIO", false},
        {"", "ES", 30, "ANGIO", false},
        {"FullSizeModality=\n", "XA", 30, "ANGIO", false},
        {"FullSizeModality=*\n", "ES", 30, "ANGIO", true},
        {"FullSizeExclusionAE=ANGIO,CATH\n", "XA", 30, "CATH", false},
        {"FullSizeExclusionAE=ANGIO,CATH\n", "XA", 30, "OTHER", true},
        {"FullSizeExclusionAE=*\n", "XA", 30, "OTHER", false},
        {"FullSizeExclusionAE=*\n", "XA", 30, std::nullopt, true},
    };
    for (const auto& c : cases) {
        util::readMovieSettings(iniOf(std::string("[MOVIE]\n") + c.movieSection).get());
        Study study;
        Image image;
        image.modalityText = c.modality;
        image.frames = c.frames;
        if (c.studyAe) {
            study.aeTitle = *c.studyAe;
            image.owner = &study;
        }
        EXPECT_EQ(util::isFullSizeMovie(&image), c.fullSize)
            << c.movieSection << c.modality << " " << c.frames << " " << c.studyAe.value_or("-");
    }
    EXPECT_FALSE(util::isFullSizeMovie(nullptr));
}

// A data set of a few elements.
struct DataSet : DicomElementReader {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> texts;
    std::uint16_t bitsStored = 0;
    std::string getString(std::uint16_t group, std::uint16_t element) const override
    {
        auto it = texts.find({group, element});
        return it == texts.end() ? std::string() : it->second;
    }
    std::uint16_t getUShort(std::uint16_t group, std::uint16_t element, int index) const override
    {
        return group == 0x0028 && element == 0x0101 && index == 0 ? bitsStored : 0;
    }
};

TEST(StartupImageOptions, FcrImagesAreTenBitImagesOfTheSitesSystem)
{
    const char* const crSop = "1.2.840.10008.5.1.4.1.1.1";
    struct Case {
        const char* fcrSection;
        int bits;
        const char* studyUid;
        const char* modality;
        const char* sopClass;
        bool fcr;
    };
    const Case cases[] = {
        {"", 10, "1.2.3", "CR", crSop, true},
        {"", 12, "1.2.3", "CR", crSop, false},
        {"", 10, "1.2.3", "DX", crSop, false},
        {"CorporateCode=1.2.392\n", 10, "1.2.392.200036.1", "CR", crSop, true},
        {"CorporateCode=1.2.392\n", 10, "1.3.6.1", "CR", crSop, false},
        {"CorporateCode=1.2.392\n", 12, "1.2.392.200036.1", "CR", crSop, false},
        {"CorporateCode=*\n", 10, "9.9", "CR", crSop, true},
        {"CorporateCode=\n", 10, "9.9", "CR", crSop, true},
        {"Modality=CR,DX\n", 10, "1", "DX", crSop, true},
        {"Modality=*\n", 10, "1", "MR", crSop, true},
        {"SOPClassUID=1.2.840.10008.5.1.4.1.1.1\n", 10, "1", "CR", crSop, true},
        {"SOPClassUID=1.2.840.10008.5.1.4.1.1.1\n", 10, "1", "CR", "1.2.840.10008.5.1.4.1.1.1.1", false},
    };
    for (const auto& c : cases) {
        util::readFcrSettings(iniOf(std::string("[FCR]\n") + c.fcrSection).get());
        DataSet data;
        data.bitsStored = static_cast<std::uint16_t>(c.bits);
        data.texts = {{{0x0020, 0x000D}, c.studyUid}, {{0x0008, 0x0060}, c.modality}, {{0x0008, 0x0016}, c.sopClass}};
        EXPECT_EQ(util::isFcrImage(&data), c.fcr) << c.fcrSection << c.bits << " " << c.modality;
    }
    EXPECT_FALSE(util::isFcrImage(nullptr));
}

TEST(StartupImageOptions, OptionsTakeTheirDefaults)
{
    auto empty = iniOf("");
    util::readFcrSettings(empty.get());
    util::readAngleTypeOption(empty.get());
    util::readBlankSortingOption(empty.get());
    EXPECT_TRUE(util::getFcrWwwlOption());
    EXPECT_TRUE(util::getAngleTypeOption());
    EXPECT_FALSE(util::getBlankSortingOption());

    auto set = iniOf("[FCR]\nWWWL=false\n[OPTION]\nANGLETYPE=false\nBLANKSORTING=true\n");
    util::readFcrSettings(set.get());
    util::readAngleTypeOption(set.get());
    util::readBlankSortingOption(set.get());
    EXPECT_FALSE(util::getFcrWwwlOption());
    EXPECT_FALSE(util::getAngleTypeOption());
    EXPECT_TRUE(util::getBlankSortingOption());

    // A missing file changes nothing.
    util::readAngleTypeOption(nullptr);
    EXPECT_FALSE(util::getAngleTypeOption());
}

TEST(StartupImageOptions, PixelSpacingProfilesMatchTheirTexts)
{
    util::readPixelSpacingOptions(iniOf("[PIXELSPACING]\nEXIST=true\nDEFAULT=-7\nPROFILELIST=1,2,missing,3,4\n"
                                        "[PIXELSPACING:1]\nMODALITY=CR\nAETITLE=FCR1\nDEVICENAME=XG-1\nMODE=1\n"
                                        "[PIXELSPACING:2]\nMODALITY=CR\nAETITLE=FCR1\nDEVICENAME=XG-1\nMODE=2\n"
                                        "[PIXELSPACING:3]\nMODALITY=DX\nAETITLE=DR\nMODE=5\n"
                                        "[PIXELSPACING:4]\nMODE=9\n")
                                      .get());
    EXPECT_TRUE(util::isPixelSpacingEnabled());
    EXPECT_EQ(util::getPixelSpacingDefaultMode(), -7);
    EXPECT_EQ(util::getPixelSpacingProfiles().size(), 3u);  // the missing section and profile 4 add nothing

    int mode = -1;
    EXPECT_TRUE(util::findPixelSpacingMode("CR", "FCR1", "XG-1", mode));
    EXPECT_EQ(mode, 1);  // the first of two equal profiles
    EXPECT_TRUE(util::findPixelSpacingMode("DX", "DR", "", mode));
    EXPECT_EQ(mode, 5);
    EXPECT_FALSE(util::findPixelSpacingMode("DX", "DR", "other", mode));
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(util::findPixelSpacingMode("cr", "FCR1", "XG-1", mode));

    EXPECT_TRUE(util::hasPixelSpacingProfile("CR", "FCR1"));
    EXPECT_TRUE(util::hasPixelSpacingProfile("DX", "DR"));
    EXPECT_FALSE(util::hasPixelSpacingProfile("CR", "DR"));
    EXPECT_FALSE(util::hasPixelSpacingProfile("", ""));
}

TEST(StartupImageOptions, PixelSpacingIsOffByDefault)
{
    util::readPixelSpacingOptions(iniOf("").get());
    EXPECT_FALSE(util::isPixelSpacingEnabled());
    EXPECT_EQ(util::getPixelSpacingDefaultMode(), 3);
}

} // namespace
