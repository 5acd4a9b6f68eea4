// The ini form of an image record's annotations: which objects are written,
// how the sections are numbered, and what loading reads back.

#include "TempDir.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "annotation/AntParam.h"
#include "model/ImageInfo.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

AntObject* addObject(ImageInfo& record, const std::string& type, const std::string& author,
                     const std::string& key = "POINTS", const std::string& value = "1,2")
{
    auto object = std::make_unique<AntObject>(type);
    object->setAuthor(author);
    object->setKey(key, value);
    AntObject* raw = object.get();
    record.getAnnotation(true)->add(std::move(object));
    return raw;
}

void addRoi(ImageInfo& record, const std::string& type, const std::string& author)
{
    record.getPerfusionROI(true)->add({{"ROITYPE", type}, {"USERID", author}, {"AREA", "12"}});
}

std::vector<std::string> sections(const IniFileManager& ini, const std::string& prefix)
{
    std::vector<std::string> names;
    ini.getSectionNames(names, prefix);
    return names;
}

} // namespace

TEST(ImageInfoAnnotations, SphericalVoisAreNotWrittenAndTheCountFollowsTheWrittenObjects)
{
    ImageInfo record(nullptr, false, false);
    addObject(record, "line", "a");
    addObject(record, "voi_sphere", "a");
    addObject(record, "angle", "a");
    IniFileManager ini;
    record.saveAnnotations(ini, false, 0, "", nullptr);
    EXPECT_EQ(ini.getValue("ANNOTATION", "COUNT", ""), "2");
    EXPECT_EQ(sections(ini, "ANT:"), (std::vector<std::string>{"ANT:1", "ANT:2"}));
    EXPECT_EQ(ini.getValue("ANT:1", "TYPE", ""), "line");
    EXPECT_EQ(ini.getValue("ANT:2", "TYPE", ""), "angle");
    EXPECT_EQ(ini.getValue("ANT:2", "USERID", ""), "a");
    EXPECT_EQ(ini.getValue("ANT:2", "POINTS", ""), "1,2");
    EXPECT_FALSE(ini.hasKey("ANNOTATION", "CENTERLINE"));
}

TEST(ImageInfoAnnotations, UserFilterNumbersObjectsDenselyAndRoisByPosition)
{
    ImageInfo record(nullptr, false, false);
    addObject(record, "line", "a");
    addObject(record, "line", "b");
    addObject(record, "angle", "a");
    addRoi(record, "circle", "a");
    addRoi(record, "circle", "b");
    addRoi(record, "polygon", "a");
    IniFileManager ini;
    record.saveAnnotations(ini, false, 0, "a", nullptr);
    EXPECT_EQ(ini.getValue("ANNOTATION", "COUNT", ""), "2");
    EXPECT_EQ(ini.getValue("ANT:2", "TYPE", ""), "angle");
    EXPECT_FALSE(ini.hasSection("ANT:3"));
    EXPECT_EQ(ini.getValue("PERFUSIONANALYSIS_ROITATION", "COUNT", ""), "3");
    EXPECT_EQ(sections(ini, "PAROI:"), (std::vector<std::string>{"PAROI:1", "PAROI:3"}));
    EXPECT_EQ(ini.getValue("PAROI:3", "ROITYPE", ""), "polygon");
}

TEST(ImageInfoAnnotations, SpineModes)
{
    struct Case {
        int mode;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {0, {"spine", "line", "spine2"}},
        {1, {"line"}},
        {2, {"spine", "spine2"}},  // every author's labels, filter or not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ImageInfo record(nullptr, false, false);
        addObject(record, "spine", "b");
        addObject(record, "line", "a");
        addObject(record, "line", "b");
        addObject(record, "spine2", "a");
        IniFileManager ini;
        record.saveAnnotations(ini, false, c.mode, "a", nullptr);
        std::vector<std::string> written;
        for (int k = 1; ini.hasSection("ANT:" + std::to_string(k)); ++k)
            written.push_back(ini.getValue("ANT:" + std::to_string(k), "TYPE", ""));
        EXPECT_EQ(written, c.types);
        EXPECT_EQ(ini.getInt("ANNOTATION", "COUNT", -1, 0, 0), int(c.types.size()));
    }
}

TEST(ImageInfoAnnotations, CratioOnlyWritesRatiosAndLoadedObjects)
{
    IniFileManager stored;
    stored.setValue("ANNOTATION", "COUNT", "1");
    stored.setValue("ANT:1", "TYPE", "line");
    stored.setValue("ANT:1", "USERID", "old");
    ImageInfo record(nullptr, false, false);
    record.loadAnnotations(stored);
    ASSERT_EQ(record.getAnnotation(false)->getCount(), 1);
    AntObject* ratio = addObject(record, "cratio", "a");
    addObject(record, "angle", "a");  // drawn now, not a ratio: left out
    IniFileManager ini;
    std::vector<AntObject*> ratios;
    record.saveAnnotations(ini, true, 0, "", &ratios);
    EXPECT_EQ(ini.getValue("ANNOTATION", "COUNT", ""), "2");
    EXPECT_EQ(ini.getValue("ANT:1", "TYPE", ""), "line");
    EXPECT_EQ(ini.getValue("ANT:2", "TYPE", ""), "cratio");
    EXPECT_FALSE(ini.hasSection("ANT:3"));
    EXPECT_EQ(ratios, std::vector<AntObject*>{ratio});
}

TEST(ImageInfoAnnotations, RoundTripKeepsObjectsCentreLineAndRois)
{
    ImageInfo record(nullptr, false, false);
    addObject(record, "line", "a", "POINTS", "3,4;5,6");
    addObject(record, "text", "b", "TEXT", "中文 テキスト");
    record.getAnnotation(false)->getCenterLine(true)->setKey("X", "10");
    addRoi(record, "circle", "a");
    IniFileManager ini;
    EXPECT_FALSE(record.saveAnnotations(ini, false, 0, "", nullptr)) << "nothing changed since loading";
    EXPECT_EQ(ini.getValue("ANNOTATION", "CENTERLINE", ""), "true");

    IniFileManager reread;
    const std::string text = ini.toText();
    reread.parseText(text.data(), int(text.size()));
    ImageInfo copy(nullptr, false, false);
    copy.loadAnnotations(reread);
    const Annotation* loaded = copy.getAnnotation(false);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getCount(), 2);
    EXPECT_EQ(loaded->getAt(0)->getTypeName(), "line");
    EXPECT_EQ(loaded->getAt(0)->getAuthor(), "a");
    EXPECT_EQ(loaded->getAt(0)->keys().at("POINTS"), "3,4;5,6");
    EXPECT_EQ(loaded->getAt(1)->keys().at("TEXT"), "中文 テキスト");
    ASSERT_NE(copy.getAnnotation(false)->getCenterLine(false), nullptr);
    EXPECT_EQ(copy.getAnnotation(false)->getCenterLine(false)->keys().at("X"), "10");
    ASSERT_NE(copy.getPerfusionROI(false), nullptr);
    ASSERT_EQ(copy.getPerfusionROI(false)->getCount(), 1);
    EXPECT_EQ(PerfusionAnalysisROItation::typeOf(*copy.getPerfusionROI(false)->getAt(0)), "circle");

    // A second load keeps the first result.
    copy.loadAnnotations(reread);
    EXPECT_EQ(copy.getAnnotation(false)->getCount(), 2);
    EXPECT_EQ(copy.getPerfusionROI(false)->getCount(), 1);
}

TEST(ImageInfoAnnotations, ChangesAreReported)
{
    ImageInfo record(nullptr, false, false);
    addObject(record, "line", "a");
    IniFileManager ini;
    EXPECT_FALSE(record.saveAnnotations(ini, false, 0, "", nullptr));
    record.getAnnotation(false)->setModified(true);
    EXPECT_TRUE(record.saveAnnotations(ini, false, 0, "", nullptr));
    record.getAnnotation(false)->setModified(false);
    addRoi(record, "circle", "a");
    record.getPerfusionROI(false)->setModified(true);
    EXPECT_TRUE(record.saveAnnotations(ini, false, 0, "", nullptr));
    ImageInfo empty(nullptr, false, false);
    IniFileManager none;
    EXPECT_FALSE(empty.saveAnnotations(none, false, 0, "", nullptr));
    EXPECT_FALSE(none.hasSection("ANNOTATION"));
}

TEST(ImageInfoAnnotations, LoadingIntoAnImageWithAContainerStillLoadsItsRois)
{
    IniFileManager ini;
    ini.setValue("ANNOTATION", "COUNT", "1");
    ini.setValue("ANT:1", "TYPE", "line");
    ini.setValue("PERFUSIONANALYSIS_ROITATION", "COUNT", "2");
    ini.setValue("PAROI:1", "ROITYPE", "circle");
    ini.setValue("PAROI:1", "USERID", "a");
    ini.setValue("PAROI:2", "ROITYPE", "polygon");
    ImageInfo record(nullptr, false, false);
    addObject(record, "angle", "me");
    record.loadAnnotations(ini);
    EXPECT_EQ(record.getAnnotation(false)->getCount(), 1) << "the container was there: its objects stay alone";
    ASSERT_NE(record.getPerfusionROI(false), nullptr);
    EXPECT_EQ(record.getPerfusionROI(false)->getCount(), 2);
}

TEST(ImageInfoAnnotations, HugeCountsReadOnlyTheSectionsPresent)
{
    IniFileManager ini;
    ini.setValue("ANNOTATION", "COUNT", "1000000000");
    ini.setValue("ANT:1", "TYPE", "line");
    ini.setValue("ANT:7", "TYPE", "angle");
    ini.setValue("ANT:07", "TYPE", "text");     // not the section of object 7
    ini.setValue("ANT:-1", "TYPE", "text");
    ini.setValue("ANT:CENTERLINE", "TYPE", "centerline");  // not read without the flag
    ini.setValue("PERFUSIONANALYSIS_ROITATION", "COUNT", "2147483647");
    ini.setValue("PAROI:2", "ROITYPE", "circle");
    ImageInfo record(nullptr, false, false);
    record.loadAnnotations(ini);  // returns in the time of the sections present
    ASSERT_NE(record.getAnnotation(false), nullptr);
    ASSERT_EQ(record.getAnnotation(false)->getCount(), 2);
    EXPECT_EQ(record.getAnnotation(false)->getAt(1)->getTypeName(), "angle");
    EXPECT_EQ(record.getAnnotation(false)->getCenterLine(false), nullptr);
    EXPECT_EQ(record.getPerfusionROI(false)->getCount(), 1);

    // Sections beyond the count are not read, a negative count reads none.
    IniFileManager small;
    small.setValue("ANNOTATION", "COUNT", "1");
    small.setValue("ANT:1", "TYPE", "line");
    small.setValue("ANT:2", "TYPE", "angle");
    ImageInfo one(nullptr, false, false);
    one.loadAnnotations(small);
    EXPECT_EQ(one.getAnnotation(false)->getCount(), 1);
    small.setValue("ANNOTATION", "COUNT", "-5");
    ImageInfo none(nullptr, false, false);
    none.loadAnnotations(small);
    EXPECT_EQ(none.getAnnotation(false), nullptr);
}

TEST(ImageInfoAnnotations, SideFileOnlyForAnImageWithObjects)
{
    TempDir dir;
    const std::filesystem::path path = dir.path() / "image.at5";
    ImageInfo record(nullptr, false, false);
    EXPECT_FALSE(record.saveAnnotationFile(path.string()));
    record.getAnnotation(true);
    EXPECT_FALSE(record.saveAnnotationFile(path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));

    addObject(record, "voi_sphere", "a");
    addObject(record, "line", "b");
    record.getAnnotation(false)->getCenterLine(true);
    addRoi(record, "circle", "a");
    ASSERT_TRUE(record.saveAnnotationFile(path.string()));
    IniFileManager written;
    ASSERT_TRUE(written.openFile(path.string().c_str(), 0));
    EXPECT_EQ(written.getValue("ANNOTATION", "COUNT", ""), "1");
    EXPECT_EQ(written.getValue("ANT:1", "TYPE", ""), "line");
    EXPECT_FALSE(written.hasSection("ANT:CENTERLINE"));
    EXPECT_FALSE(written.hasSection("PERFUSIONANALYSIS_ROITATION"));
}

TEST(ImageInfoAnnotations, ShuttersWithFilter)
{
    ImageInfo record(nullptr, false, false);
    IniFileManager ini;
    EXPECT_FALSE(record.saveShutters(ini, ""));
    EXPECT_FALSE(ini.hasSection("ANNOTATION"));
    auto rect = std::make_unique<AntObject>("rect_shutter");
    rect->setAuthor("b");
    auto circle = std::make_unique<AntObject>("circle_shutter");
    circle->setAuthor("a");
    EXPECT_TRUE(circle->isShutter());
    record.getShutterAnnotation(true)->add(std::move(rect));
    record.getShutterAnnotation(false)->add(std::move(circle));
    EXPECT_FALSE(record.saveShutters(ini, "a"));
    EXPECT_EQ(ini.getValue("ANNOTATION", "COUNT", ""), "1");
    EXPECT_EQ(ini.getValue("ANT:1", "TYPE", ""), "circle_shutter");
}

TEST(ImageInfoAnnotations, ResetKeepsSphericalVois)
{
    ImageInfo record(nullptr, false, false);
    EXPECT_FALSE(record.resetAnnotations());
    addObject(record, "line", "a");
    addObject(record, "voi_sphere", "a");
    record.getAnnotation(false)->getCenterLine(true);
    record.getAnnotation(false)->removeByType("line");
    EXPECT_TRUE(record.resetAnnotations());
    const Annotation* a = record.getAnnotation(false);
    ASSERT_EQ(a->getCount(), 1);
    EXPECT_EQ(a->getAt(0)->getTypeName(), "voi_sphere");
    EXPECT_EQ(record.getAnnotation(false)->getCenterLine(false), nullptr);
    EXPECT_TRUE(a->removedObjects().empty());
    EXPECT_FALSE(a->isModified());
}

TEST(ImageInfoAnnotations, RowsOfSeveralAuthorsAreConsumed)
{
    std::vector<ImageInfo::AnnotationRow> rows;
    for (const char* user : {"u1", "u2"}) {
        auto ini = std::make_unique<IniFileManager>();
        ini->setValue("ANNOTATION", "COUNT", "2");
        ini->setValue("ANT:1", "TYPE", "line");
        ini->setValue("ANT:1", "USERID", "someone");
        ini->setValue("ANT:2", "TYPE", "voi_sphere");
        ini->setValue("PERFUSIONANALYSIS_ROITATION", "COUNT", "1");
        ini->setValue("PAROI:1", "ROITYPE", "circle");
        rows.push_back({std::move(ini), user});
    }
    rows.push_back({nullptr, "u3"});
    ImageInfo record(nullptr, false, false);
    EXPECT_TRUE(record.addUserAnnotations(rows));
    EXPECT_TRUE(rows.empty());
    const Annotation* a = record.getAnnotation(false);
    ASSERT_EQ(a->getCount(), 4);
    EXPECT_EQ(a->getAt(0)->getAuthor(), "u1") << "the row's author, not the section's";
    EXPECT_EQ(a->getAt(2)->getAuthor(), "u2");
    EXPECT_EQ(a->getAt(1)->getImage(), &record) << "a spherical VOI is bound to its image";
    EXPECT_EQ(record.getPerfusionROI(false)->getCount(), 2);
    EXPECT_EQ(PerfusionAnalysisROItation::authorOf(*record.getPerfusionROI(false)->getAt(1)), "u2");

    std::vector<ImageInfo::AnnotationRow> none;
    ImageInfo empty(nullptr, false, false);
    EXPECT_TRUE(empty.addUserAnnotations(none));
    EXPECT_NE(empty.getAnnotation(false), nullptr) << "containers exist also for no rows";
    EXPECT_NE(empty.getPerfusionROI(false), nullptr);
}

TEST(ImageInfoAnnotations, SingleObjectRows)
{
    const auto row = [](std::initializer_list<std::tuple<const char*, const char*, const char*>> keys,
                        const char* user, bool stored = false) {
        auto ini = std::make_unique<IniFileManager>();
        for (const auto& [section, key, value] : keys)
            ini->setValue(section, key, value);
        return ImageInfo::AnnotationRow{std::move(ini), user, stored};
    };
    ImageInfo record(nullptr, false, false);
    std::vector<ImageInfo::AnnotationRow> spines;
    spines.push_back(row({{"SPINE", "TYPE", "spine"}}, "u1"));
    record.addSpineLabels(spines);
    EXPECT_TRUE(spines.empty());
    ASSERT_EQ(record.getAnnotation(false)->getCount(), 1);
    EXPECT_EQ(record.getAnnotation(false)->getAt(0)->getAuthor(), "u1");

    std::vector<ImageInfo::AnnotationRow> shutters;
    shutters.push_back(row({{"ANT:1", "TYPE", "polygon_shutter"}}, "u2"));
    record.addShutters(shutters);
    ASSERT_EQ(record.getShutterAnnotation(false)->getCount(), 1);
    EXPECT_EQ(record.getShutterAnnotation(false)->getAt(0)->getTypeName(), "polygon_shutter");

    AntParam param;
    param.ratioKind = 2;
    param.user = "doctor";
    std::vector<ImageInfo::AnnotationRow> ratios;
    ratios.push_back(row({{"ANNOTATION", "COUNT", "1"}, {"ANT:1", "TYPE", "cratio"}}, "x", true));
    ratios.push_back(row({{"ANNOTATION", "COUNT", "2"}, {"ANT:1", "TYPE", "cratio"}}, "x", true));  // not one
    ratios.push_back(row({}, "x", false));  // a new ratio
    EXPECT_TRUE(record.addCRatios(ratios, param));
    const Annotation* a = record.getAnnotation(false);
    ASSERT_EQ(a->getCount(), 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(a->getAt(i)->getTypeName(), "cratio");
        EXPECT_EQ(a->getAt(i)->getAuthor(), "doctor");
        EXPECT_EQ(a->getAt(i)->keys().at("CRATIO_TYPE"), "2");
    }
    EXPECT_EQ(a->getAt(2)->keys().at("COLOR"), "0,220,0");
}
