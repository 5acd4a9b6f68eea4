// Starts a private Xvfb server and shows the magnifier window on the xcb
// platform at a screen point: it lies centred on the point, stays
// unactivated, and is round on the screen (the picture inside the ellipse,
// the desktop behind its corners), as a grab of the screen shows.

#include "support/XvfbSmoke.h"

#include "image/VMkImage.h"
#include "image/codec/PixelFormat.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/ProfileData.h"
#include "view/base/ViewContext.h"
#include "view/dialogs/GlassDlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using xvfb_smoke::check;
using xvfb_smoke::failures;

// A white 64 x 64 16-bit image (value 4000 under the window 4000/2000).
ImageInfo* whiteRecord(ProfileData* profile)
{
    std::vector<std::uint16_t> pixels(64 * 64, 4000);
    PixelFormat format;
    format.size = {64, 64};
    format.bitsAllocated = 16;
    format.bitsStored = 12;
    PixelInput input;
    input.data = reinterpret_cast<const std::uint8_t*>(pixels.data());
    input.length = pixels.size() * 2;
    std::unique_ptr<VMkImage> image = VMkImage::create(0, format, PixelCompression::Native, input);
    image->setWindow(4000, 2000);
    auto* record = new ImageInfo(nullptr, false, false);
    record->setPixelImage(image.release());
    record->setProfile(profile);
    record->setWindow(4000, 2000);
    return record;
}

int runChecks()
{
    QXImageConf conf;
    conf.glassNormalSize = 120;
    conf.glassCenterType = 0;
    ViewContext::setConf(&conf);
    ProfileData profile(false);
    QXImageDoc doc;
    ImageModel* stack = doc.getModelAt(0, true);
    stack->setImages({whiteRecord(&profile)}, true);
    stack->setReady(true);
    ImageInfo* image = stack->getFocusImage();
    image->setPaneSize(200, 200);
    image->setZoom(0, 4.0, false);

    QWidget pane;
    pane.setGeometry(50, 50, 300, 300);
    pane.show();
    check(QTest::qWaitForWindowExposed(&pane), "the pane shows");
    pane.activateWindow();
    QTest::qWait(200);

    GlassDlg glass(&pane);
    check(glass.create(false, true), "the window is made");
    const POINT at{400, 300};
    glass.showAt(&doc, stack, image, &pane, POINT{128, 128}, at);
    const bool exposed = QTest::qWaitForWindowExposed(&glass);
    check(exposed, "the window shows");
    QTest::qWait(300);
    const QRect frame = glass.frameGeometry();
    check(frame.topLeft() == QPoint(at.x - 60, at.y - 60) && frame.size() == QSize(120, 120),
          "the window is centred on the point");
    check(QGuiApplication::focusWindow() != glass.windowHandle(), "the window is not activated");

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QColor centre = screen.pixelColor(at.x, at.y);
    const QColor corner = screen.pixelColor(at.x - 58, at.y - 58);
    check(centre == QColor(Qt::white), "the picture shows at the centre");
    check(corner != QColor(Qt::white), "the corner is outside the round window");
    ViewContext::setConf(nullptr);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return xvfb_smoke::runOnPrivateXvfb(argc, argv, [] { return runChecks(); });
}
