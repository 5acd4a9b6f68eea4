// The stored annotations and the partners of one image's load: the spine
// labels it holds, the presentation switch, the stored kinds and shutters,
// the VOI sphere, the spine annotations or the document's annotation
// sources; the thin-move slab's full load; the fusion and subtraction
// partners while the fused rendering is cached.
#include "StackFixture.h"

#include "annotation/AntObject.h"
#include "annotation/Annotation.h"
#include "model/FusionParameter.h"
#include "model/document/StackServices.h"
#include "settings/profile/ProfileData.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every request of a load, in order.
class RecordingStore : public StackServices {
public:
    unsigned getAnnotationExKinds(ImageModel&, const ImageInfo&) override
    {
        calls.push_back("kinds");
        return kinds;
    }
    bool isAnnotationUserFilterOn() override { return userFilter; }
    bool isAnnotationUserImage(ImageModel&, const ImageInfo&) override { return userImage; }
    void fetchImageNotes(ImageModel&, ImageInfo&) override { calls.push_back("notes"); }
    void fetchShutters(ImageModel&, ImageInfo&) override { calls.push_back("shutters"); }
    void fetchVoiSphere(ImageModel&, ImageInfo&) override { calls.push_back("sphere"); }
    void fetchSpineAnnotations(ImageModel&, ImageInfo&) override { calls.push_back("spines"); }
    bool hasAnnotationSources(ImageModel&) override { return sources; }
    void addSpineLabels(ImageModel&, ImageInfo&, AntObject& labels, bool secondStyle) override
    {
        calls.push_back((secondStyle ? "labels2:" : "labels:") + labels.getTypeName());
    }
    unsigned kinds = 0;
    bool userFilter = false;
    bool userImage = false;
    bool sources = false;
    std::vector<std::string> calls;
};

struct ServicesScope {
    explicit ServicesScope(StackServices* services) { ImageModel::setServices(services); }
    ~ServicesScope() { ImageModel::setServices(nullptr); }
};

ProfileData& profile()
{
    static ProfileData data(true);
    return data;
}

// An image with pixels and a spine and a second-style spine annotation.
std::unique_ptr<ImageInfo> annotatedImage()
{
    auto image = makeStackImage({1, 1, 0});
    image->setProfile(&profile());
    givePixels(*image);
    Annotation* annotation = image->getAnnotation(true);
    annotation->add(std::make_unique<AntObject>("spine"));
    annotation->add(std::make_unique<AntObject>("line"));
    annotation->add(std::make_unique<AntObject>("spine2"));
    annotation->setModified(false);
    return image;
}

using Calls = std::vector<std::string>;

} // namespace

TEST(StackLoadAnnotationsTest, AFullLoadAsksForTheStoredAnnotationsInOrder)
{
    const unsigned shutterAndSpine = StackServices::kRectShutter | StackServices::kSpine;
    struct Case {
        const char* name;
        unsigned kinds;
        bool presentation;
        bool userFilter;
        bool userImage;
        bool sources;
        int viewMode;
        Calls expected;
    } cases[] = {
        {"presentation wanted: shutters, sphere, spines", shutterAndSpine | StackServices::kVoiSphere, true, false,
         false, false, 0,
         {"labels:spine", "labels2:spine2", "kinds", "shutters", "sphere", "spines", "labels:spine",
          "labels2:spine2"}},
        {"no presentation, no filter: nothing after the pixels", shutterAndSpine, false, false, false, false, 0,
         {"labels:spine", "labels2:spine2", "kinds", "shutters"}},
        {"the user filter fetches the notes of a marked image", StackServices::kSpine2, true, true, true, false, 0,
         {"labels:spine", "labels2:spine2", "notes", "kinds", "spines", "labels:spine", "labels2:spine2"}},
        {"a local study without stored spines registers the held ones", 0, true, false, false, false, 0,
         {"labels:spine", "labels2:spine2", "kinds"}},
        {"the document's sources replace the spine requests", shutterAndSpine, true, false, false, true, 0,
         {"labels:spine", "labels2:spine2", "kinds", "shutters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsReset reset;
        RecordingStore store;
        store.kinds = c.kinds;
        store.userFilter = c.userFilter;
        store.userImage = c.userImage;
        store.sources = c.sources;
        ServicesScope scope(&store);
        ImageModel model;
        auto image = annotatedImage();
        // A thin-move slab whose frames are not prepared: loaded in full
        // although the pixels are there.
        model.setPressState(1, true);
        ImageModel::LoadOptions options;
        options.presentation = c.presentation;
        EXPECT_TRUE(model.loadImage(image.get(), nullptr, nullptr, nullptr, nullptr, false, options));
        // Without a study the image is no server study: the held spines
        // count where nothing was fetched.
        Calls expected = c.expected;
        if (std::string(c.name).rfind("a local study", 0) == 0)
            expected.insert(expected.end(), {"labels:spine", "labels2:spine2"});
        EXPECT_EQ(store.calls, expected);
        EXPECT_TRUE(image->hasPixelImage());
    }
}

TEST(StackLoadAnnotationsTest, ALoadedImageOutsideAThinSlabAsksForNothing)
{
    SettingsReset reset;
    RecordingStore store;
    store.kinds = ~0u;
    ServicesScope scope(&store);
    ImageModel model;
    auto image = annotatedImage();
    ImageModel::LoadOptions options;
    options.presentation = true;
    EXPECT_TRUE(model.loadImage(image.get(), nullptr, nullptr, nullptr, nullptr, false, options));
    model.setPressState(1, false);  // a slab without thin moves
    EXPECT_TRUE(model.loadImage(image.get(), nullptr, nullptr, nullptr, nullptr, false, options));
    EXPECT_TRUE(store.calls.empty());
}

TEST(StackLoadAnnotationsTest, AnImageThatCannotBeReadStillGetsItsAnnotationsAndFails)
{
    util::initMessageTable("en");
    SettingsReset reset;
    RecordingStore store;
    store.kinds = StackServices::kVoiSphere | StackServices::kCircleShutter;
    ServicesScope scope(&store);
    ImageModel model;
    auto image = makeStackImage({1, 1, 0});  // no pixels and no file
    image->setProfile(&profile());
    ImageModel::LoadOptions options;
    EXPECT_TRUE(model.loadImage(image.get(), nullptr, nullptr, nullptr, nullptr, false, options));
    EXPECT_EQ(store.calls, (Calls{"kinds", "shutters", "sphere"}));
    EXPECT_TRUE(image->hasImageError());
    // In a reconstruction view no shutters are asked for.
    store.calls.clear();
    model.setViewModeValue(1);
    EXPECT_TRUE(model.loadImage(image.get(), nullptr, nullptr, nullptr, nullptr, false, options));
    EXPECT_EQ(store.calls, (Calls{"kinds"}));
}

class StackPartnerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        util::setAppContext(&context);
        ImageModel::settings().fusionCache = true;
    }
    void TearDown() override
    {
        util::setAppContext(nullptr);
        ImageModel::settings() = ImageModelSettings{};
    }
    class Context : public IAppContext {
    public:
        explicit Context(const std::string& folder) : logger(Logger::kDebug, folder.c_str(), "partner", 1) {}
        Logger* getLogger() override { return &logger; }
        Logger logger;
    };
    std::string log() { return TempDir::read(context.logger.dayFilePath(Logger::today())); }
    Context context{tmp.path().string()};
};

TEST_F(StackPartnerTest, TheFusionOutRecordTakesTheStacksParameterForThePartner)
{
    ImageModel model;
    ImageModel child;
    auto base = annotatedImage();
    auto fused = annotatedImage();
    child.setImages({fused.get()}, false);
    child.setReady(true);
    model.setImages({base.get()}, false);
    model.setReady(true);
    auto parameter = std::make_unique<FusionParameter>();
    parameter->fusionType = 3;
    parameter->rate = 70;
    model.setFusionParameter(std::move(parameter));
    model.setFusionChild(&child);
    FusionParameter out;
    ImageModel::LoadOptions options;
    EXPECT_TRUE(model.loadImage(base.get(), nullptr, nullptr, &out, nullptr, false, options));
    EXPECT_EQ(out.fusionType, 3);
    EXPECT_EQ(out.rate, 70);
    // Without the cached fused rendering the partners are left alone.
    ImageModel::settings().fusionCache = false;
    FusionParameter untouched;
    EXPECT_TRUE(model.loadImage(base.get(), nullptr, nullptr, &untouched, nullptr, false, options));
    EXPECT_EQ(untouched.fusionType, 1);
    model.setFusionChild(nullptr);
}

TEST_F(StackPartnerTest, TheSubtractionMaskIsPreparedOrTheFailureLogged)
{
    ImageModel model;
    auto live = annotatedImage();
    auto mask = annotatedImage();
    model.setImages({live.get()}, false);
    model.setReady(true);
    auto dsa = std::make_unique<ImageModel::DsaParameter>();
    dsa->rate = 80;
    dsa->intercept = 40;
    model.setDsaParameter(std::move(dsa));
    model.setMaskMode(1);
    model.setMaskImage(mask.get());
    FusionParameter out;
    ImageModel::LoadOptions options;
    EXPECT_TRUE(model.loadImage(live.get(), nullptr, nullptr, nullptr, &out, false, options));
    EXPECT_EQ(out.fusionType, 10);
    EXPECT_EQ(out.rate, 80);
    EXPECT_EQ(out.brightness, 40);
    EXPECT_EQ(log().find(util::getMessage(msg::ImageModelLoadImageFailedToLoadMask_2245)), std::string::npos);

    // A mask without a display profile cannot be prepared: logged, and the
    // image is shown without subtraction.
    mask->setProfile(nullptr);
    FusionParameter failed;
    EXPECT_TRUE(model.loadImage(live.get(), nullptr, nullptr, nullptr, &failed, false, options));
    EXPECT_EQ(failed.fusionType, 1);
    EXPECT_NE(log().find(util::getMessage(msg::ImageModelLoadImageFailedToLoadMask_2245)), std::string::npos);
}
