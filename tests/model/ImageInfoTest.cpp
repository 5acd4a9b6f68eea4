#include "StudyTestSupport.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "annotation/ImageShutter.h"
#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/ImageInfoKey.h"
#include "model/ImageInfoModels.h"
#include "model/ImageParam.h"
#include "model/SeriesInfo.h"
#include "settings/IniFileManager.h"
#include "settings/MovieSettings.h"
#include "settings/profile/MammoParam.h"

#include <memory>

// The record tests' view of the fields no operation returns.
struct ImageInfoInspector {
    static bool hasDicom(const ImageInfo& r) { return r.getDicomFile() != nullptr; }
    static bool hasPixels(const ImageInfo& r) { return r.getPixelImage() != nullptr; }
    static int annotationCount(const ImageInfo& r) { return r.annotation ? r.annotation->getCount() : -1; }
    static bool hasShutter(const ImageInfo& r) { return r.shutter != nullptr; }
    static int perfusionCount(const ImageInfo& r) { return r.perfusionROI ? r.perfusionROI->getCount() : -1; }
    static int tileCount(const ImageInfo& r) { return static_cast<int>(r.tiledFrames.size()); }
    static int tilePixels(const ImageInfo& r)
    {
        int n = 0;
        for (const ImageInfo* t : r.tiledFrames)
            n += t->getPixelImage() != nullptr;
        return n;
    }
    static bool tilesPointBack(const ImageInfo& r)
    {
        for (const ImageInfo* t : r.tiledFrames)
            if (t->getTileParent() != &r)
                return false;
        return true;
    }
    static bool hasPaired(const ImageInfo& r) { return r.pairedImage && r.ownsPairedImage; }
    static bool pairedHasPixels(const ImageInfo& r) { return r.pairedImage && r.pairedImage->getPixelImage(); }
    static int rotation(const ImageInfo& r) { return r.rotation; }
    static double panX(const ImageInfo& r) { return r.panX; }
    static int frameCount(const ImageInfo& r) { return r.frameCount_; }
    static bool userFlag(const ImageInfo& r) { return r.userFlag; }
    static bool noLut(const ImageInfo& r) { return r.noProfileLut; }
    static bool hasMammo(const ImageInfo& r) { return r.getMammoParam() != nullptr; }
};

// Mammography parameters that count their live copies.
class CountedMammoParam : public MammoParam {
public:
    explicit CountedMammoParam(int group) : MammoParam(group, "CC", "", 0, nullptr, nullptr) { ++alive; }
    CountedMammoParam(const CountedMammoParam& other) : MammoParam(other) { ++alive; }
    ~CountedMammoParam() override { --alive; }
    static inline int alive = 0;
};

namespace {

using I = ImageInfoInspector;

VMkImage* makePixels(int id)
{
    return VMkImage::create(id, {.size = {4, 3}}, PixelCompression::Native, {}).release();
}

class ImageInfoTest : public EnglishTest {
protected:
    // A record with a DICOM object, pixels, annotations, a shutter, perfusion
    // ROIs, two tiles with pixels and an owned paired record.
    std::unique_ptr<ImageInfo> makeFull()
    {
        auto r = std::make_unique<ImageInfo>(study.get(), true, false);
        r->setAttr(ImageAttr::SopInstanceUid, "1.2.3");
        r->setAttr(ImageAttr::PositionNo, "0");
        r->setAttr(ImageAttr::WindowWidth, "400");
        r->setAttr(ImageAttr::SeriesInstanceUid, "1.2.9");
        SFDicomFile::Ptr file = SFDicomFile::create(&dictionary);
        file->setString(0x0010, 0x0010, "PN", "Doe^John");
        r->setDicomFile(file.get(), true);
        r->setPixelImage(makePixels(1));
        r->getAnnotation(true)->add(std::make_unique<AntObject>("line"));
        r->getAnnotation(true)->add(std::make_unique<AntObject>("angle"));
        r->getShutterAnnotation(true)->add(std::make_unique<AntObject>("shutter_rect"));
        r->setShutter(std::make_unique<ImageShutter>("RECTANGULAR"));
        r->getPerfusionROI(true)->add({{"TYPE", "roi"}});
        r->setRotation(90, true);
        r->setPan(5, 6, 1);
        r->setFrameCount(4);
        r->setUserFlag(true);
        r->setMammoParam(new CountedMammoParam(2));
        for (int i = 0; i < 2; ++i) {
            auto* tile = new ImageInfo(study.get(), true, false);
            tile->setAttr(ImageAttr::SopInstanceUid, "1.2.3");
            tile->setPixelImage(makePixels(10 + i));
            r->addTiledFrame(tile);
        }
        auto* paired = new ImageInfo(study.get(), true, false);
        paired->setAttr(ImageAttr::SopInstanceUid, "1.2.4");
        paired->setPixelImage(makePixels(20));
        r->setPairedImage(paired, true);
        return r;
    }

    CTagDic dictionary;
    std::unique_ptr<StudyInfo> study = makeStudy(3, {{12, "1.2.840.1"}});
};

} // namespace

TEST_F(ImageInfoTest, AttributesTrimAndUnset)
{
    ImageInfo r(study.get(), false, false);
    EXPECT_EQ(r.getAttr(ImageAttr::SopInstanceUid), "");
    EXPECT_EQ(r.getPrimaryParam(), nullptr);
    r.setAttr(ImageAttr::PositionNo, "12 ");
    EXPECT_EQ(r.getAttr(4), "12");
    EXPECT_EQ(r.getPositionNo(), 12);
    ASSERT_NE(r.getPrimaryParam(), nullptr);
    r.setAttr(ImageAttr::PositionNo, "");
    EXPECT_EQ(r.getAttr(4), "");
    EXPECT_EQ(r.getPositionNo(), 12);
    r.setAttr(ImageAttr::PositionNo, "x");
    EXPECT_EQ(r.getPositionNo(), 0);
    r.setAttr(ImageAttr::Modality, nullptr);
    EXPECT_EQ(r.getAttr(ImageAttr::Modality), "");
    // Slots reach the parameter parser as given.
    r.setAttrString(ImageAttr::WindowWidth, "300");
    EXPECT_DOUBLE_EQ(r.getPrimaryParam()->defaultWindowWidth, 300);
    // The geometry override freezes location and thickness.
    r.setAttr(ImageAttr::SliceLocation, "5");
    r.setGeometryOverride(true, 1, 2);
    r.setAttr(ImageAttr::SliceLocation, "9");
    r.setAttr(ImageAttr::SliceThickness, "3");
    EXPECT_EQ(r.getAttr(ImageAttr::SliceLocation), "5");
    EXPECT_EQ(r.getAttr(ImageAttr::SliceThickness), "");
    EXPECT_DOUBLE_EQ(r.getPrimaryParam()->sliceLocation, 5);
    EXPECT_FALSE(r.getPrimaryParam()->hasSliceThickness);
}

TEST_F(ImageInfoTest, SeriesAttributesInherited)
{
    SeriesInfo series(study.get(), false);
    const char* columns[11] = {"1.2.5", "7", "CHEST", "CT", "Proto ", "", "", "", "Desc", "20200102", "1015"};
    for (int c = 0; c < 11; ++c)
        series.setValue(c, columns[c]);
    ImageInfo r(study.get(), false, false);
    r.setAttr(ImageAttr::SeriesInstanceUid, "orig");
    r.setAttr(ImageAttr::SeriesNumber, "1");
    r.inheritSeriesAttrs(series, false);
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesInstanceUid), "orig");
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesNumber), "1");
    EXPECT_EQ(r.getAttr(ImageAttr::ProtocolName), "Proto");
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesDescription), "Desc");
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesRecordDescription), "Desc");
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesTime), "1015");
    EXPECT_FALSE(r.getAttr(ImageAttr::SeriesTimeText).empty());
    r.inheritSeriesAttrs(series, true);
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesInstanceUid), "1.2.5");
    EXPECT_EQ(r.getAttr(ImageAttr::SeriesNumber), "7");
}

TEST_F(ImageInfoTest, CopiesKeepAndDrop)
{
    // What each copy keeps: DICOM, pixels, annotations (count), shutter,
    // perfusion ROIs (count), tiles, tile pixels, paired, paired pixels,
    // display state, position, user flag, mammography parameters.
    struct Row {
        const char* name;
        bool dicom, pixels;
        int annotations;
        bool shutter;
        int perfusion, tiles, tilePixels;
        bool paired, pairedPixels, state;
        int position;
        bool mammo;
    };
    enum Op { AttributesOnly, Full, Clone, CloneAll, State, StateAll, Frame3, Pixels, PixelsKeepTiles, Cleared };
    const Row rows[] = {
        {"copyFrom attributes only", true, false, -1, false, -1, 0, 0, false, false, false, 0, true},
        {"copyFrom full", true, false, 2, true, 1, 2, 0, true, false, true, 0, true},
        {"clone without related", true, true, -1, false, -1, 0, 0, false, false, false, 0, true},
        {"clone with related", true, true, -1, false, -1, 2, 2, true, true, false, 0, true},
        {"cloneWithState without related", true, false, 2, true, 1, 2, 0, true, false, true, 0, true},
        {"cloneWithState with related", true, false, 2, true, 1, 2, 2, true, true, true, 0, true},
        {"createFrameRecord(3)", true, false, 2, true, 1, 2, 0, true, false, true, 3, true},
        {"copyPixelsFrom", false, true, -1, false, -1, 2, 2, true, true, false, 0, false},
        {"copyPixelsFrom keeping tiles", false, true, -1, false, -1, 0, 0, true, true, false, 0, false},
        {"clear", false, false, -1, false, -1, 0, 0, false, false, true, 0, false},
    };
    for (int op = AttributesOnly; op <= Cleared; ++op) {
        const Row& row = rows[op];
        SCOPED_TRACE(row.name);
        std::unique_ptr<ImageInfo> source = makeFull();
        std::unique_ptr<ImageInfo> copy;
        switch (op) {
        case AttributesOnly:
        case Full:
            copy = std::make_unique<ImageInfo>(study.get(), false, false);
            copy->copyFrom(*source, op == AttributesOnly);
            break;
        case Clone:
        case CloneAll:
            copy.reset(source->clone(op == Clone));
            break;
        case State:
        case StateAll:
            copy.reset(source->cloneWithState(op == State));
            break;
        case Frame3:
            copy.reset(source->createFrameRecord(3));
            EXPECT_EQ(copy->getAttr(ImageAttr::PositionNo), "3");
            EXPECT_EQ(copy->getAttr(ImageAttr::SopInstanceUid), "1.2.3");
            break;
        case Pixels:
        case PixelsKeepTiles:
            copy = std::make_unique<ImageInfo>(study.get(), false, false);
            copy->copyPixelsFrom(*source, false, op == PixelsKeepTiles);
            break;
        case Cleared:
            source->clear();
            copy = std::move(source);
            break;
        }
        EXPECT_EQ(I::hasDicom(*copy), row.dicom);
        EXPECT_EQ(I::hasPixels(*copy), row.pixels);
        EXPECT_EQ(I::annotationCount(*copy), row.annotations);
        EXPECT_EQ(I::hasShutter(*copy), row.shutter);
        EXPECT_EQ(I::perfusionCount(*copy), row.perfusion);
        EXPECT_EQ(I::tileCount(*copy), row.tiles);
        EXPECT_EQ(I::tilePixels(*copy), row.tilePixels);
        EXPECT_TRUE(I::tilesPointBack(*copy));
        EXPECT_EQ(I::hasPaired(*copy), row.paired);
        EXPECT_EQ(I::pairedHasPixels(*copy), row.pairedPixels);
        EXPECT_EQ(I::rotation(*copy) == 90 && I::panX(*copy) == 5, row.state);
        EXPECT_EQ(copy->getPositionNo(), row.position);
        EXPECT_EQ(I::hasMammo(*copy), row.mammo);
        EXPECT_FALSE(I::userFlag(*copy) && op != Cleared);
        if (row.dicom) {
            EXPECT_EQ(copy->getAttr(ImageAttr::WindowWidth), "400");
            ASSERT_NE(copy->getPrimaryParam(), nullptr);
            EXPECT_DOUBLE_EQ(copy->getPrimaryParam()->defaultWindowWidth, 400);
        }
    }
    EXPECT_EQ(CountedMammoParam::alive, 0);
}

TEST_F(ImageInfoTest, DrawnPerfusionCirclesGoWithACopy)
{
    std::unique_ptr<ImageInfo> source = makeFull();
    PerfusionAnalysisROItation::Circle circle;
    circle.id = 7;
    circle.kind = 3;
    circle.centre = POINT{10, 12};
    circle.radius = 4;
    circle.number = 2;
    source->getPerfusionROI(false)->circles().push_back(circle);
    source->getPerfusionROI(false)->setNumberBase(5);
    source->getPerfusionROI(false)->setChanged(true);
    auto copy = std::make_unique<ImageInfo>(study.get(), false, false);
    copy->copyFrom(*source, false);
    const PerfusionAnalysisROItation* rois = copy->getPerfusionROI(false);
    ASSERT_NE(rois, nullptr);
    ASSERT_EQ(rois->circles().size(), 1u);
    EXPECT_EQ(rois->circles()[0].id, 7);
    EXPECT_EQ(rois->circles()[0].centre.y, 12);
    EXPECT_EQ(rois->circles()[0].number, 2);
    EXPECT_EQ(rois->getNumberBase(), 5);
    EXPECT_TRUE(rois->isChanged());
    EXPECT_FALSE(rois->isEditing());
}

TEST_F(ImageInfoTest, CopyDicomObjectOutlivesItsSource)
{
    std::unique_ptr<ImageInfo> source = makeFull();
    SFDicomFile* file = source->getDicomFile();
    EXPECT_EQ(file->getUseCount(), 1);
    std::unique_ptr<ImageInfo> copy(source->cloneWithState(false));
    EXPECT_EQ(copy->getDicomFile(), file);
    EXPECT_EQ(file->getUseCount(), 2);
    source.reset();
    EXPECT_EQ(file->getUseCount(), 1);
    EXPECT_EQ(copy->getDicomFile()->getString(0x0010, 0x0010), "Doe^John");
    // The copy's pixels are its own, whatever the variant.
    std::unique_ptr<ImageInfo> clone(copy->clone(true));
    copy.reset();
    EXPECT_EQ(clone->getDicomFile()->getUseCount(), 1);
}

TEST_F(ImageInfoTest, CopyConstructorAndAlternates)
{
    std::unique_ptr<ImageInfo> source = makeFull();
    source->getOrCreateAlternateParam()->setByAttribute(8, "77");
    ImageInfo copy(*source, false, true);
    EXPECT_TRUE(I::noLut(copy));
    EXPECT_TRUE(I::hasPixels(copy));
    EXPECT_EQ(I::tilePixels(copy), 2);
    EXPECT_TRUE(I::pairedHasPixels(copy));
    EXPECT_EQ(I::frameCount(copy), 4);
    ASSERT_NE(copy.getAlternateParam(), nullptr);
    EXPECT_NE(copy.getAlternateParam(), source->getAlternateParam());
    // Image mode 2 reads the alternate record.
    EXPECT_DOUBLE_EQ(copy.getImageParam()->defaultWindowWidth, 77);
    ImageInfo other(study.get(), false, false);
    other.copyAlternateFrom(*source);
    EXPECT_EQ(other.getDicomFile(), source->getDicomFile());
    EXPECT_TRUE(other.isDicomFilePrimary());
    EXPECT_DOUBLE_EQ(other.getAlternateParam()->defaultWindowWidth, 77);
}

TEST_F(ImageInfoTest, SmallQueries)
{
    ImageInfo r(study.get(), false, false);
    r.setFileBaseName("IMG0001");
    EXPECT_EQ(r.getFileBaseName(true), "IMG0001.0");
    r.setAttr(ImageAttr::PositionNo, "2");
    EXPECT_EQ(r.getFileBaseName(true), "IMG0001.2");
    EXPECT_EQ(r.getFileBaseName(false), "IMG0001");
    EXPECT_FALSE(r.setClassificationText(""));
    EXPECT_TRUE(r.hasNoClassification());
    EXPECT_TRUE(r.setClassificationText("lung"));
    EXPECT_EQ(r.getClassificationText(), "lung");
    EXPECT_EQ(r.getSubseriesUid(), "");
    r.setAttr(ImageAttr::SeriesInstanceUid, "1.5");
    EXPECT_EQ(r.getSubseriesUid(), "1.5");
    r.setSubseriesUid("1.5.1");
    EXPECT_EQ(r.getSubseriesUid(), "1.5.1");
    r.setSubseriesUid(nullptr);
    EXPECT_EQ(r.getSubseriesUid(), "1.5");

    r.setToothMask(0, 0x0101 | 0x1000);
    r.setToothMask(1, 0x0101 | 0x1000);
    EXPECT_EQ(r.getToothText(0), "1AE");
    EXPECT_EQ(r.getToothText(1), "EA1");
    EXPECT_EQ(r.getToothText(4), "");

    int w = 0, c = 0;
    ImageInfo empty(study.get(), false, false);
    empty.getDefaultWindowInt(w, c);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(c, 0);
    r.setAttr(ImageAttr::WindowWidth, "400.5");
    r.setAttr(ImageAttr::WindowCenter, "-40.5");
    r.getDefaultWindowInt(w, c);
    EXPECT_EQ(w, 401);
    EXPECT_EQ(c, -41);
    EXPECT_EQ(empty.getCompressionKind(), -1);

    // Value limits from the pixel format of an unsigned 8-bit image.
    double lo = 1, hi = 1;
    EXPECT_FALSE(empty.getValueLimits(lo, hi));
    r.setPixelImage(makePixels(1));
    ASSERT_TRUE(r.getValueLimits(lo, hi));
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 255);

    ImageInfo a(study.get(), false, false), b(study.get(), false, false);
    a.setAttr(ImageAttr::SopInstanceUid, "1.2.10");
    b.setAttr(ImageAttr::SopInstanceUid, "1.2.9");
    EXPECT_LT(a.compareInstanceUID(b), 0);
    EXPECT_EQ(a.compareInstanceUID(a), 0);
}

TEST_F(ImageInfoTest, FusionContextAsksTheStackModel)
{
    struct Model : ImageInfo::IImageModel {
        bool getMeasureFusionImageContext(ImageInfo*, MeasureFusionImageContext*, int index) override
        {
            return lastIndex = index, true;
        }
        bool fillFusionMeasureContext(ImageInfo*, MeasureFusionImageContext*) override
        {
            return lastIndex = -100, false;
        }
        int lastIndex = 0;
    } model;
    ImageInfo r(study.get(), false, false);
    EXPECT_FALSE(r.getMeasureFusionImageContext(nullptr, 0));
    r.setImageModel(&model);
    EXPECT_TRUE(r.getMeasureFusionImageContext(nullptr, 2));
    EXPECT_EQ(model.lastIndex, 2);
    EXPECT_FALSE(r.getMeasureFusionImageContext(nullptr, -1));
    EXPECT_EQ(model.lastIndex, -100);
}

TEST_F(ImageInfoTest, KeysTellFramesApart)
{
    std::unique_ptr<ImageInfo> source = makeFull();
    std::unique_ptr<ImageInfo> frame1(source->createFrameRecord(1));
    std::unique_ptr<ImageInfo> again(source->createFrameRecord(1));
    const ImageInfoKey k0(*source), k1(*frame1), k1b(*again);
    EXPECT_EQ(k0.uid, k1.uid);
    EXPECT_FALSE(k0.equals(k1));
    EXPECT_TRUE(k1.equals(k1b));
    EXPECT_EQ(k1.hash(), k1b.hash());
}

TEST_F(ImageInfoTest, AnnotationObjectsKeepTheirKeys)
{
    IniFileManager ini;
    ini.setValue("ANT1", "TYPE", "line");
    ini.setValue("ANT1", "POINT1", "10,20");
    ini.setValue("ANT1", "COLOR", "255,0,0");
    ImageInfo r(study.get(), false, false);
    ASSERT_NE(r.getAnnotation(true)->loadObject(ini, "ANT1", "user1"), nullptr);
    EXPECT_EQ(r.getAnnotation(false)->loadObject(ini, "MISSING", "user1"), nullptr);
    std::unique_ptr<ImageInfo> copy(r.cloneWithState(true));
    IniFileManager out;
    ASSERT_TRUE(I::annotationCount(*copy) == 1);
    copy->getAnnotation(false)->getAt(0)->save(out, "ANT1");
    EXPECT_EQ(out.getValue("ANT1", "TYPE", ""), "line");
    EXPECT_EQ(out.getValue("ANT1", "POINT1", ""), "10,20");
    EXPECT_EQ(out.getValue("ANT1", "COLOR", ""), "255,0,0");
    EXPECT_EQ(copy->getAnnotation(false)->getAt(0)->getAuthor(), "user1");
}

TEST_F(ImageInfoTest, MovieFrameCountFromOtherPatientIds)
{
    IniFileManager ini;
    ini.setValue("MOVIE", "Modality", "XA,US");
    util::readMovieSettings(&ini);
    ImageInfo r(study.get(), false, false);
    r.setAttr(ImageAttr::Modality, "XA");
    const std::pair<const char*, int> rows[] = {{"abc", 1}, {"0", 1}, {"-5", 1}, {"24", 24}, {"+7", 7}, {"", 1}};
    for (const auto& [text, count] : rows) {
        SCOPED_TRACE(text);
        r.setAttr(ImageAttr::OtherPatientIds, text);
        EXPECT_EQ(r.getMovieFrameCount(), count);
    }
    // Not a movie image: always 1.
    r.setAttr(ImageAttr::OtherPatientIds, "24");
    r.setAttr(ImageAttr::Modality, "CT");
    EXPECT_EQ(r.getMovieFrameCount(), 1);
    EXPECT_EQ(r.modality(), "CT");
    r.setFrameCount(0);
    EXPECT_EQ(r.frameCount(), 1);
    EXPECT_EQ(r.study(), nullptr);
    IniFileManager defaults;
    util::readMovieSettings(&defaults);
}
