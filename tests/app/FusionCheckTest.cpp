// The fusion checks on stacks filled from study records: PET with CT or MR
// in either order, mixed stacks refused, the multi-fusion set needing PET
// and exactly one anatomical modality.
#include "app/FusionCheck.h"
#include "app/QXImageApp.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "settings/IniFileMap.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

class QuietContext : public IAppContext {
public:
    int showMessage(int, const std::string&) override { return 0; }
    IniFile* getIniFile(int kind) override { return kind == 0 ? &common : nullptr; }
    IniFileMap common;
};

// A study of one series whose images have the given modalities, and a stack
// filled from it.
struct Stack {
    explicit Stack(std::initializer_list<const char*> modalities)
    {
        auto* series = new SeriesInfo(study.get(), false);
        series->setValueString(0, "1.2.3.9");
        series->setValueString(1, "9");
        int instance = 0;
        for (const char* modality : modalities) {
            ++instance;
            auto* image = new ImageInfo(nullptr, false, false);
            image->setAttrString(ImageAttr::SeriesNumber, "9");
            image->setAttrString(ImageAttr::SeriesInstanceUid, "1.2.3.9");
            image->setAttrString(ImageAttr::SopInstanceUid, "1.2.3.9." + std::to_string(instance));
            image->setAttrString(ImageAttr::InstanceNumber, std::to_string(instance));
            image->setAttr(ImageAttr::SopClassUid, "1.2.840.10008.5.1.4.1.1.2");
            image->setAttr(ImageAttr::Modality, modality);
            image->setStudy(study.get());
            series->addImage(image);
        }
        study->addChild(series);
        filled = model.setSeries(series, true);
    }
    std::unique_ptr<StudyInfo> study = std::make_unique<StudyInfo>(3);
    ImageModel model;
    bool filled = false;
};

class FusionCheckTest : public ::testing::Test {
protected:
    void SetUp() override { util::setAppContext(&context); }
    void TearDown() override { util::setAppContext(nullptr); }
    QuietContext context;
};

} // namespace

TEST_F(FusionCheckTest, PairsNeedPetWithAnAnatomicalStack)
{
    Stack pet{"PT", "PT"};
    Stack petLong{"PET"};
    Stack ct{"CT", "CT", "CT"};
    Stack mr{"MR"};
    Stack mixed{"CT", "MR"};
    Stack other{"NM"};
    ImageModel empty;
    for (Stack* s : {&pet, &petLong, &ct, &mr, &mixed, &other})
        ASSERT_TRUE(s->filled);
    struct Case {
        const char* name;
        const ImageModel* a;
        const ImageModel* b;
        bool fits;
    };
    const Case cases[] = {
        {"PET over CT", &pet.model, &ct.model, true},
        {"CT under PET", &ct.model, &pet.model, true},
        {"PET text over MR", &petLong.model, &mr.model, true},
        {"MR under PET", &mr.model, &petLong.model, true},
        {"PET with PET", &pet.model, &petLong.model, false},
        {"CT with MR", &ct.model, &mr.model, false},
        {"mixed CT and MR first", &mixed.model, &pet.model, false},
        {"mixed CT and MR second", &pet.model, &mixed.model, false},
        {"other modality", &other.model, &ct.model, false},
        {"second stack empty", &pet.model, &empty, false},
        {"first stack without records", &empty, &other.model, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXImageApp::isFusionPair(c.a, c.b), c.fits) << c.name;
}

TEST_F(FusionCheckTest, MultiFusionNeedsPetAndExactlyOneAnatomicalModality)
{
    Stack pet{"PT"};
    Stack ct1{"CT"};
    Stack ct2{"CT", "CT"};
    Stack mr{"MR"};
    Stack mixed{"MR", "CT"};
    ImageModel empty;
    struct Case {
        const char* name;
        std::vector<const ImageModel*> stacks;
        bool fits;
    };
    const Case cases[] = {
        {"PET, CT, CT", {&pet.model, &ct1.model, &ct2.model}, true},
        {"PET, MR and an empty stack", {&pet.model, &mr.model, &empty}, true},
        {"PET, CT, MR", {&pet.model, &ct1.model, &mr.model}, false},
        {"CT, MR", {&ct1.model, &mr.model}, false},
        {"PET alone", {&pet.model}, false},
        {"PET with a mixed stack", {&pet.model, &ct1.model, &mixed.model}, false},
        {"no stacks", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXImageApp::isMultiFusionSet(c.stacks), c.fits) << c.name;
}

TEST_F(FusionCheckTest, StudyRecordsWithoutAFocusImageAreNotUniform)
{
    Stack ct{"CT"};
    const std::vector<const StudyInfo*> studies{ct.study.get()};
    EXPECT_EQ(FusionCheck::uniformModality(studies, nullptr), std::nullopt);
    EXPECT_EQ(FusionCheck::uniformModality(studies, ct.model.getFocusImage()), std::optional<std::string>("CT"));
}
