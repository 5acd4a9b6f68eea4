// The small operations of a stack: rotation of every image, numbering of
// arrows across images, the time base, focus by series, clearing load
// errors, paging the stereo partner; checked flags from a target's tree, the
// series menu, the annotation authors' commands, the loop points, the
// gradation-bar range and the compartment result.
#include "StackFixture.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/document/CompartmentResult.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackServices.h"
#include "model/studylist/CheckImageTarget.h"
#include "ui/base/ModelEvents.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int count(const CodeRecorder& r, std::int32_t code)
{
    return static_cast<int>(std::count(r.codes.begin(), r.codes.end(), code));
}

void addArrows(ImageInfo& image, int arrows)
{
    Annotation* a = image.getAnnotation(true);
    a->add(std::make_unique<AntObject>("text"));
    for (int i = 0; i < arrows; ++i)
        a->add(std::make_unique<AntObject>("arrow"));
}

std::vector<int> arrowNumbers(ImageInfo& image)
{
    std::vector<int> out;
    if (Annotation* a = image.getAnnotation(false))
        for (int i = 0; i < a->getCount(); ++i)
            if (a->getAt(i)->isArrow())
                out.push_back(a->getAt(i)->getNumber());
    return out;
}

} // namespace

TEST(StackOperations, RotationTurnsFlippedImagesTheOtherWay)
{
    ImageModel model, linked;
    giveImages(model, numberedSeries(3));
    giveImages(linked, numberedSeries(2));
    model.addLinkedModel(&linked);
    model.getImageAt(1)->setRotation(0, true);
    CodeRecorder codes;
    model.attach(&codes);
    model.rotateImagesBy(90, false, true, nullptr);
    EXPECT_EQ(model.getImageAt(0)->getRotation(), 90);
    EXPECT_EQ(model.getImageAt(1)->getRotation(), 270);
    EXPECT_TRUE(model.getImageAt(1)->isFlipped());
    EXPECT_EQ(linked.getImageAt(0)->getRotation(), 90) << "the linked stack follows";
    EXPECT_EQ(count(codes, event::GeometryChanged), 1);
    // One image only.
    model.rotateImagesBy(-180, false, false, model.getImageAt(2));
    EXPECT_EQ(model.getImageAt(2)->getRotation(), 270);
    EXPECT_EQ(model.getImageAt(0)->getRotation(), 90);
    model.detach(&codes);
    model.unlink(&linked);
}

TEST(StackOperations, ArrowNumbersRunOnAcrossImages)
{
    ImageModel model;
    giveImages(model, numberedSeries(4));
    addArrows(*model.getImageAt(0), 2);
    addArrows(*model.getImageAt(2), 1);
    model.getImageAt(3)->getAnnotation(true);  // a container without arrows
    model.renumberAnnotations();
    EXPECT_EQ(arrowNumbers(*model.getImageAt(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(arrowNumbers(*model.getImageAt(2)), (std::vector<int>{3}));
    EXPECT_EQ(model.getAnnotationCounter(), 3);
    // Again from the start after an arrow went.
    model.getImageAt(0)->getAnnotation(false)->removeByType("arrow");
    model.renumberAnnotations();
    EXPECT_EQ(arrowNumbers(*model.getImageAt(0)), (std::vector<int>{1}));
    EXPECT_EQ(arrowNumbers(*model.getImageAt(2)), (std::vector<int>{2}));
}

TEST(StackOperations, TheTimeBaseBecomesTheSynchronisationReference)
{
    ImageModel model;
    giveImages(model, numberedSeries(4));
    model.setTimeBase({true, 2, 15.0, 1.0, 2.0, 3.0});
    model.applyTimeBase();
    const ImageModel::SyncReference& r = model.getSyncReference();
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.location, 15.0);
    EXPECT_EQ(r.recognizedZ, 3.0);
    EXPECT_EQ(r.scanX, 1.0);
    model.clearTimeBase();
    model.applyTimeBase();
    EXPECT_EQ(model.getSyncReference().index, -1);
    EXPECT_EQ(model.getSyncReference().z, 0.0);
}

TEST(StackOperations, FocusSeriesMovesOnlyToASeriesTheStackHolds)
{
    ImageModel model;
    giveImages(model, twoSeries());
    model.setFocusIndex(3);
    StudyInfo study(1);
    SeriesInfo held(&study, false), absent(&study, false);
    held.setValueString(0, "1.2.3.2");
    held.setValueString(1, "2");
    absent.setValueString(0, "1.2.3.9");
    absent.setValueString(1, "9");
    EXPECT_FALSE(model.focusSeries(absent));
    EXPECT_EQ(model.getFocusIndex(), 3);
    EXPECT_TRUE(model.focusSeries(held));
    EXPECT_EQ(model.getFocusIndex(), 12);
    EXPECT_TRUE(model.focusSeries(held)) << "already there";
    EXPECT_EQ(model.getFocusIndex(), 12);
}

TEST(StackOperations, ClearingLoadErrorsLetsAFailedStackLoadAgain)
{
    ImageModel model;
    auto records = numberedSeries(3);
    for (auto& r : records)
        r->setImageError(true, "unreadable");
    giveImages(model, std::move(records));
    model.setAvailability(2);
    EXPECT_FALSE(model.hasImageLeft());
    CodeRecorder codes;
    model.attach(&codes);
    model.clearLoadErrors();
    EXPECT_EQ(codes.codes, (std::vector<std::int32_t>{event::RedrawVisible, event::WindowChanged}));
    EXPECT_TRUE(model.hasImageLeft());
    EXPECT_EQ(model.nextImageToLoad(false), 0);
    EXPECT_EQ(model.getAvailability(), 0);
    EXPECT_FALSE(model.getImageAt(1)->hasImageError());
    EXPECT_EQ(model.getImageAt(1)->getImageErrorText(), "");
    model.detach(&codes);
}

TEST(StackOperations, PagingTheStereoPartner)
{
    ImageModel model, other, empty;
    giveImages(model, numberedSeries(5));
    giveImages(other, numberedSeries(5));
    // An empty partner: nothing moves, nothing is told.
    model.setPairedStack(&empty, 0, 0, 1);
    ASSERT_NE(model.getPairedModel(), nullptr);
    CodeRecorder codes;
    model.attach(&codes);
    model.pageStereoPartner(1);
    EXPECT_TRUE(codes.codes.empty());
    model.detach(&codes);
    // A partner of the same positions moves to the step past the focus.
    model.setPairedStack(&other, 0, 0, 1);
    model.setFocusIndex(1);
    model.attach(&codes);
    model.pageStereoPartner(2);
    EXPECT_EQ(model.getPairedModel()->getFocusIndex(), 3);
    EXPECT_EQ(count(codes, event::FocusChanged), 1);
    model.pageStereoPartner(9);
    EXPECT_EQ(model.getPairedModel()->getFocusIndex(), 4) << "clamped to the last image";
    model.detach(&codes);
}

TEST(StackOperations, CheckedFlagsFollowTheTargetsTreeAndTellOnlyChanges)
{
    ImageModel model;
    StudyInfo study(1);
    study.setValue(12, "1.2.9");
    auto records = twoSeries();
    for (auto& r : records)
        r->setStudy(&study);
    giveImages(model, std::move(records));
    CodeRecorder codes;
    model.attach(&codes);
    model.applyCheckedTarget(nullptr);
    EXPECT_TRUE(codes.codes.empty()) << "nothing was checked";
    EXPECT_TRUE(model.isCheckedDirty());

    CheckImageTarget target;
    CheckImageEntry s = CheckImageEntry::study("1.2.9");
    CheckImageEntry series = CheckImageEntry::series("2", "1.2.3.2");
    series.children.push_back(CheckImageEntry::image(4, "1.2.3.2.4", 0));
    series.children.push_back(CheckImageEntry::image(5, "1.2.3.2.4", 0));  // another instance number
    s.children.push_back(series);
    s.children.push_back(CheckImageEntry::series("1", "1.2.3.1"));  // no image nodes
    target.addStudy(s);
    model.applyCheckedTarget(&target);
    std::vector<int> checked;
    for (int i = 0; i < model.getImageCount(); ++i)
        if (model.getImageAt(i)->seriesMarks().checkMark)
            checked.push_back(i);
    EXPECT_EQ(checked, std::vector<int>{15});
    EXPECT_EQ(codes.codes, std::vector<std::int32_t>{event::AnnotationsChanged});
    EXPECT_FALSE(model.isCheckedDirty());
    model.applyCheckedTarget(&target);
    EXPECT_EQ(codes.codes.size(), 1u) << "no change, nothing told";

    // One node: a series node unchecks its series.
    CheckImageEntry off = CheckImageEntry::series("2.0", "1.2.3.2");
    off.checked = false;
    model.applyCheckedEntry(off);
    EXPECT_EQ(model.getImageAt(15)->seriesMarks().checkMark, 0);
    EXPECT_EQ(codes.codes.size(), 2u);
    model.applyCheckedEntry(off);
    EXPECT_EQ(codes.codes.size(), 2u);
    model.detach(&codes);
}

TEST(StackOperations, TheSeriesMenuOfAOneSeriesStack)
{
    util::initMessageTable("en");
    StudyInfo study(1);
    study.setValue(12, "1.2.9");
    for (const char* number : {"1", "2", "3"}) {
        auto* series = new SeriesInfo(&study, false);
        series->setValueString(0, std::string("1.2.3.") + number);
        series->setValueString(1, number);
        study.addChild(series);
    }
    ImageModel model;
    auto records = numberedSeries(3, 2);
    for (auto& r : records)
        r->setStudy(&study);
    giveImages(model, std::move(records));
    const std::vector<int> ids{901, 902, 903, 904, 905};
    std::vector<ImageModel::SeriesMenuEntry> menu;
    ASSERT_EQ(model.buildSeriesMenu(menu, ids, 5, true), 3);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].text, "All series");
    EXPECT_EQ(menu[0].commandId, 905);
    EXPECT_TRUE(menu[1].separator);
    EXPECT_EQ(menu[2].text.rfind("[1]", 0), 0u) << menu[2].text;
    EXPECT_EQ(menu[2].commandId, 901);
    EXPECT_TRUE(menu[2].newColumn);
    EXPECT_EQ(menu[3].flags, ImageModel::kMenuChecked) << "the focus image's series";
    EXPECT_EQ(menu[4].commandId, 903);
    EXPECT_EQ(menu[4].flags, 0);
    // At most count - 1 series items.
    menu.clear();
    EXPECT_EQ(model.buildSeriesMenu(menu, ids, 3, false), 2);
    EXPECT_EQ(menu.size(), 4u);
    // No focus image: no menu.
    ImageModel empty;
    menu.clear();
    EXPECT_EQ(empty.buildSeriesMenu(menu, ids, 5, false), 0);
    EXPECT_TRUE(menu.empty());
}

namespace {

class AuthorServices : public StackServices {
public:
    std::string getLoginUserName() override { return "me"; }
    std::vector<std::string> findAnnotationUsers(ImageModel&, const std::string& key) override
    {
        return key.rfind("1.2.3.1.2,", 0) == 0 ? std::vector<std::string>{"doc-table"} : std::vector<std::string>{};
    }
};

} // namespace

TEST(StackOperations, OnlyTwentyOtherAuthorsGetCommands)
{
    AuthorServices services;
    ImageModel::setServices(&services);
    ImageModel model;
    giveImages(model, numberedSeries(3));
    std::vector<std::string> users{"me"};
    for (int k = 0; k < 25; ++k)
        users.push_back("user" + std::to_string(k));
    model.setAnnotationUsersOfImage(*model.getImageAt(0), users);
    model.setAnnotationUsersOfImage(*model.getImageAt(2), {"user3", "me"});
    model.collectAnnotationUsers();
    const std::map<int, std::string>& commands = model.getAnnotationUserCommands();
    ASSERT_EQ(commands.size(), 20u);
    EXPECT_EQ(commands.begin()->first, 35580);
    EXPECT_EQ(commands.begin()->second, "user0");
    EXPECT_EQ(commands.rbegin()->first, 35599);
    EXPECT_EQ(commands.rbegin()->second, "user19");
    model.addAnnotationUser("late");
    EXPECT_EQ(commands.size(), 20u) << "every command taken";

    // Image 1's users come from the document's table.
    ImageModel fresh;
    giveImages(fresh, numberedSeries(3));
    fresh.collectAnnotationUsers();
    ASSERT_EQ(fresh.getAnnotationUserCommands().size(), 1u);
    EXPECT_EQ(fresh.getAnnotationUserCommands().at(35580), "doc-table");
    fresh.addAnnotationUser("doc-table");
    fresh.addAnnotationUser("new");
    EXPECT_EQ(fresh.getAnnotationUserCommands().size(), 2u);
    EXPECT_EQ(fresh.getAnnotationUserCommands().at(35581), "new");
    fresh.setAnnotationUserFilter("ALL");
    EXPECT_EQ(fresh.getOwnAnnotationUser(), "");
    fresh.setAnnotationUserFilter("someone");
    EXPECT_EQ(fresh.getOwnAnnotationUser(), "me");
    ImageModel::setServices(nullptr);
}

TEST(StackOperations, LoopPointsAndTheBarRangeTellTheirChanges)
{
    ImageModel model;
    giveImages(model, numberedSeries(6));
    CodeRecorder codes;
    model.attach(&codes);
    model.toggleLoopStart(2);
    EXPECT_EQ(model.getLoopStart(), 2);
    model.toggleLoopStart(2);
    EXPECT_EQ(model.getLoopStart(), -1) << "unset";
    model.toggleLoopEnd(4);
    EXPECT_EQ(model.getLoopEnd(), 4);
    EXPECT_EQ(count(codes, event::SortChanged), 3);
    EXPECT_TRUE(model.setBarRange(true, 10, 20));
    EXPECT_FALSE(model.setBarRange(true, 10, 20));
    EXPECT_TRUE(model.setBarRange(true, 10, 30));
    EXPECT_TRUE(model.setBarRange(false, 10, 30));
    EXPECT_FALSE(model.setBarRange(false, 0, 0)) << "unset stays unset whatever the values";
    EXPECT_EQ(count(codes, event::GradationBarChanged), 3);
    model.detach(&codes);
}

namespace {

class ValueResult : public CompartmentResult {
public:
    explicit ValueResult(double& value) : value_(value) {}
    bool hasComputingModule() const override { return true; }
    bool computeImage(ImageInfo& image, int) override
    {
        givePixels(image);
        return true;
    }
    std::unique_ptr<CompartmentResult> clone() const override { return std::make_unique<ValueResult>(value_); }
    void setParameterValue(double value) override { value_ = value; }

private:
    double& value_;
};

} // namespace

TEST(StackOperations, TheCompartmentResultIsKeptAndRecomputesTheImages)
{
    double value = 0;
    ImageModel model;
    auto records = numberedSeries(2);
    for (auto& r : records)
        givePixels(*r);
    giveImages(model, std::move(records));
    QXImageDoc* noOwner = nullptr;
    EXPECT_FALSE(model.setCompartmentResultValue(1.5, noOwner)) << "no owner";
    EXPECT_FALSE(model.setCompartmentResult(nullptr, false));
    EXPECT_FALSE(model.removeCompartmentResult());
    ValueResult original(value);
    ASSERT_TRUE(model.setCompartmentResult(&original, true));
    EXPECT_NE(model.getCompartmentResult(), &original) << "a copy";
    EXPECT_TRUE(model.removeCompartmentResult());
    EXPECT_FALSE(model.hasCompartmentResult());
    EXPECT_TRUE(model.setCompartmentResult(new ValueResult(value), false));
    QXImageDoc owner;
    CodeRecorder codes;
    model.attach(&codes);
    EXPECT_TRUE(model.setCompartmentResultValue(1.5, &owner));
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(model.getImageAt(0)->hasPixelImage()) << "computed again when next drawn";
    EXPECT_TRUE(model.hasImageLeft());
    EXPECT_EQ(codes.codes, std::vector<std::int32_t>{event::RecomputePixels});
    model.detach(&codes);
}
