#pragma once

// The magnifier and wrap window: a small frameless tool window that floats
// over an image pane with its centre on the mouse and shows a copy of the
// image around the point under it, enlarged (the magnifier) or at the
// pane's own scale (the wrap window). It is round unless the settings ask
// for a square, and can show the magnification, a centre mark or the pixel
// value under the centre, and the image's annotations. The main frame
// makes one for each drag of the two tools and destroys it at the end, so
// the settings are read anew at every use.

#include "util/NamedBuffer.h"
#include "util/WinTypes.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class FusionParameter;
class ImageInfo;
class ImageModel;
class QXImageDoc;

class GlassDlg : public QWidget {
public:
    // The window's side is kept within these (the sizes may come from an
    // ini file on a medium).
    static constexpr int kMinSize = 16;
    static constexpr int kMaxSize = 2048;
    static constexpr int kCentreNone = 0, kCentreMark = 1, kCentreDensity = 2;
    static constexpr int kShapeRect = 0, kShapeRound = 1;

    explicit GlassDlg(QWidget* parent);
    ~GlassDlg() override;
    GlassDlg(const GlassDlg&) = delete;
    GlassDlg& operator=(const GlassDlg&) = delete;

    // Takes the settings of the magnifier (glass) or the wrap window, the
    // large or the normal size; false when the window cannot be made.
    bool create(bool large, bool glass);
    // Renders the view around the image point (the source's scaled
    // coordinates) and moves the window so that its centre lies on the
    // screen point. Nothing without a document or a source image.
    void showAt(QXImageDoc* document, ImageModel* model, ImageInfo* source, QWidget* sourcePane, POINT imagePoint,
                POINT screenPoint);
    // The copy that is drawn; null before the first showAt.
    ImageInfo* getImage() const { return clone.get(); }
    // The copy of the stack's fusion image (null without a fusion).
    ImageInfo* getFusionImage() const { return fusionClone.get(); }
    bool isDensityMode() const { return centerType == kCentreDensity; }

    double getRate() const { return rate; }
    int getShape() const { return shape; }
    int getCenterType() const { return centerType; }
    int getWindowSize() const { return windowSide; }
    bool showsRate() const { return showRate; }
    bool showsAnnotations() const { return showAnnotations; }
    bool interpolates() const { return interpolate; }
    // The rendered picture (null before the first showAt).
    const QImage& picture() const { return memory; }
    // The texts of the last rendering: the magnification, the pixel value
    // (empty when none was drawn).
    const std::string& rateText() const { return lastRateText; }
    const std::string& densityText() const { return lastDensityText; }

    // The stored pixel value of the image at a point of its scaled
    // coordinates, on the tile of a strip that holds it; false outside the
    // image and its tiles.
    static bool pixelValueAt(const ImageInfo& image, POINT scaledPoint, double& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void prepare(ImageModel* model, ImageInfo& source);
    void render(ImageModel* model, ImageInfo& source, POINT imagePoint);
    void drawShadowedText(QPainter& dc, const QRect& rect, int flags, const QString& text);

    QWidget* parentWindow;
    double rate = 1.0;
    bool interpolate = false;
    int centerType = kCentreNone;
    int shape = kShapeRound;
    bool showRate = false;
    bool showAnnotations = false;
    int windowSide = 0;
    bool created = false;
    std::unique_ptr<ImageInfo> clone;
    // The stack's fusion image and its parameter, when the stack shows a
    // fusion.
    std::unique_ptr<ImageInfo> fusionClone;
    std::unique_ptr<FusionParameter> fusionParameter;
    util::NamedBuffer renderBuffer;
    QImage memory;
    std::unique_ptr<QFont> textFont;
    std::string lastRateText;
    std::string lastDensityText;
};
