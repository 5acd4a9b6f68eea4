#pragma once

// The one renderer of an image with every layer that belongs on it, into a
// QPainter on an RGB32 or ARGB32 QImage: background, colour map, the image
// (or its fused or subtracted composite) clipped to the area that keeps the
// source proportions, annotations, the perfusion layer and check mark, the
// position mark of another image, the inset of the sub-window stack, the
// overlay text and the patient text. draw renders a working copy of the
// record (pixels shared, kept alive by the copy), so fitting and print
// settings never reach the displayed record; only the record's two
// per-drawing flags are touched, and they are reset on every exit.
//
// One operation group per file: ImageDrawer.cpp (settings and draw),
// ImageDrawerLayers.cpp (colour map, annotations, graphic layers, check
// mark, inset), ImageDrawerTexts.cpp (overlay, patient and image-number
// texts), ImageDrawerStack.cpp (the stack's own drawing entries),
// ImageDrawerWindow.cpp (a pane's picture), ImageDrawerPaneLabels.cpp
// (status icons, key-object notes, study mark, brackets and labels),
// ImageDrawerPaneBars.cpp (fusion-rate and position bars, send frame, stack
// tiles, curves), ImageDrawerToolOverlays.cpp, ImageDrawerThumbnails.cpp,
// ImageDrawerCaptions.cpp and ImageDrawerMemory.cpp (clipboard, files and
// the drag cache).

#include "model/document/IStackDrawer.h"
#include "settings/profile/OverlayData.h"
#include "util/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AntObject;
class ImageDrawerHost;
struct ImageDrawerSettings;
class ImageInfo;
class ImageModel;
class OverlayTagPart;
class PositionerFigure;
class QFont;
class QImage;
class QPainter;
class QXImageDoc;
class SRDoc;
class SeriesInfo;
class TreeItem;
namespace util {
class NamedBuffer;
}

class ImageDrawer : public IStackDrawer {
public:
    // What a drawing is for.
    enum Mode { kScreen = 0, kFilmPrint = 1, kCopy = 2, kLocalPrint = 3 };
    // The document event told after a video-client snapshot on screen.
    static constexpr int kVideoSnapshotEvent = 228;

    ImageDrawer(QXImageDoc* owner, int mode);
    ~ImageDrawer() override;
    ImageDrawer(const ImageDrawer&) = delete;
    ImageDrawer& operator=(const ImageDrawer&) = delete;

    // The settings every renderer reads (filled by the application).
    static ImageDrawerSettings& settings();
    // The text of an overlay item; the default reads the item's DICOM tag
    // from the image and passes it through the overlay script. Null: the
    // default again.
    static void setOverlayValueFunction(OverlayValueFunction function);
    // The default text of an item: its DICOM tag of the image (view is an
    // StackOverlayImageView), through the settings' overlay script when the
    // item has a script format.
    static std::string overlayItemValue(const OverlayImageView* view, ImageModel* model, void* context,
                                        const OverlayTagPart& part);

    // Switches ------------------------------------------------------------------
    void setDocument(QXImageDoc* document) { owner = document; }
    QXImageDoc* getDocument() const { return owner; }
    int getMode() const { return mode; }
    // showAnnotations as given; the presentation-state and report switches
    // from the settings' base values, ANDed with allow when restrict is set.
    void setOverlayOptions(bool showAnnotations, ImageModel* model, bool restrict, bool allow);
    void setLayerSwitches(bool annotations, bool gsps, bool sr);
    // Objects drawn over every image besides its own (not owned).
    void addObject(AntObject* object) { extraObjects.push_back(object); }
    void setOverlayFont(const QFont* normal, const QFont* large) { overlayFont = normal, overlayLargeFont = large; }
    void setShowOverlayText(bool on) { showOverlayText = on; }
    void setOverlayFontMark(bool on) { overlayFontMark = on; }
    void setOverlayScale(double scale) { overlayScale = scale; }
    void setShowPatientText(bool on) { showPatientText = on; }
    void setShowKeyObjectCaptions(bool on) { showKeyObjectCaptions = on; }
    void setShowCurves(bool on) { showCurves = on; }
    bool getShowCurves() const { return showCurves; }
    void setShowPerfusionROIs(bool on) { showPerfusionROIs = on; }
    void setHighlight(const COLORREF& colour, int width) { markColor = colour, markWidth = width; }
    void setHighlightImage(ImageInfo* image) { markImage = image; }
    // The stack whose focus image the inset shows (not owned; null: none).
    void setSubWindowModel(ImageModel* model) { subWindowModel = model; }
    int getOverlayFontSize() const { return overlayFontSize; }
    bool getShowAnnotations() const { return showAnnotations; }
    bool getShowGsps() const { return showGsps; }
    bool getShowSr() const { return showSr; }

    // Drawing ------------------------------------------------------------------------
    // Renders the image (null: the model's focus image) into (0, 0, size):
    // false without a model or image, for a target of 10 pixels or less in
    // either direction, an image that cannot be drawn, or a failed video
    // snapshot. zoom (when not 0) is forced on the copy, fit is handed to
    // the fitting, sourceRect (when not empty) gives the proportions of the
    // image area, textRect (when not empty) where the texts go.
    bool draw(QPainter* dc, ImageModel* model, ImageInfo* image, int drawOption, double zoom, int fit,
              const SIZE& size, const RECT& sourceRect, const RECT& textRect, bool outputOverlay,
              bool whiteBackground);

    // Layers (ImageDrawerLayers.cpp); active is the pane's focus state.
    void drawColorMap(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active);
    void drawAnnotations(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active);
    void drawGraphicLayers(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active);
    void drawCheckMark(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool active);
    void drawInset(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image);
    void drawPositionMark(QPainter* dc, const RECT& rect, ImageInfo& image);
    // The graphic items of a structured report on the image (and on its
    // tile images at their offsets): items of kind 5 whose type is listed
    // in [SR] SHOW_ANT_TYPE, in the SR colour.
    void drawSrAnnotations(QPainter* dc, SRDoc* report, ImageInfo* image);

    // Texts (ImageDrawerTexts.cpp).
    void drawOverlayText(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image, bool whiteBackground);
    void drawPatientText(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image);
    void drawImageNumber(QPainter* dc, const RECT& rect, ImageInfo* image);

    // The stack's own drawing (ImageDrawerStack.cpp) -----------------------------
    // Registers the factory of the stack's drawers (once at start-up; tests
    // register it themselves).
    static void registerStackDrawerFactory();
    // Copies of the fonts, kept by the drawer, and the size they come from.
    void setOverlayFont(const QFont& normal, const QFont& large, int textHeight) override;
    // Level above 0: the annotation layer with the settings' presentation
    // state and report switches; 0: none of them.
    void setOverlayOptions(ImageModel* model, int level) override;
    // The presentation-state and perfusion-ROI layers.
    void setGraphicLayers(bool on) override;
    void drawOverlayText(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                         bool whiteBackground) override;
    // The study labels (drawStudyLabels).
    void drawSecondText(QPainter& painter, const RECT& rect, ImageInfo* image) override;
    void drawPatientText(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image) override;
    // The curve charts for the image's position number.
    void drawCurves(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image) override;
    void drawPaneFrame(ImageModel* model, QPainter& painter, const RECT& rect, COLORREF colour, int width) override;
    void drawColorMap(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image, bool active) override;
    void drawAnnotations(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                         bool active) override;
    void drawGraphicLayers(QPainter& painter, const RECT& rect, ImageModel* model, ImageInfo* image,
                           bool active) override;

    // Pane rendering ------------------------------------------------------------------
    // A pane's picture into its back buffer: the pane's own record, fitted to
    // the pane, drawn in place (or cachedBitmap, when given, copied
    // unchanged), then the pane's layers. drawSource and drawSourceRect are
    // the image layer's two work buffers, handed to ImageInfo::draw. False
    // for a pane narrower or lower than 10, without model or image, or for
    // an image that cannot be drawn.
    bool drawWindow(QPainter* dc, const RECT& paneRect, ImageModel* model, ImageInfo* image,
                    util::NamedBuffer* drawSource, util::NamedBuffer* drawSourceRect, const QImage* cachedBitmap,
                    bool active, PositionerFigure* figure);
    // The overlays of the analysis tools whose modes are on (active only).
    void drawToolOverlays(QPainter* dc, const RECT& paneRect, ImageModel* model, ImageInfo* image, bool active);
    // The note boxes of the key-object selections that name the image.
    void drawKeyObjectCaptions(QPainter* dc, const RECT& paneRect, ImageInfo* image);
    // The status icons and the flag frame (the image flagged, second mark).
    void drawStatusIcons(QPainter* dc, const RECT& paneRect, ImageInfo* image);
    // The study mark, brackets, clinical-trial and registration labels in the
    // label rectangle; active as for drawWindow.
    void drawPaneLabels(QPainter* dc, const RECT& paneRect, ImageModel* model, ImageInfo* image);
    bool drawFusionRateBar(QPainter* dc, RECT& barRect, const RECT& paneRect, int barHeight, ImageModel* model);
    bool placePositionBar(QPainter* dc, RECT& barRect, const RECT& paneRect, int barWidth, ImageModel* model,
                          int index);
    bool drawPositionBar(QPainter* dc, const RECT& barRect, bool vertical, ImageModel* model, int index);
    // The frame of the area an image sent at [SENDIMAGE] SIZE covers.
    void drawSendFrame(QPainter* dc, ImageInfo* image, const RECT* offsetRect, int inset);
    void drawSendFrameForSize(QPainter* dc, ImageInfo* image, int width, int height, int windowWidth,
                              int windowHeight, int inset);
    void drawStackTiles(QPainter* dc, const RECT& rect, ImageModel* model);
    void drawCurves(QPainter* dc, const RECT& chartRect, ImageModel* model, ImageInfo* image, int position);
    void drawStudyLabels(QPainter* dc, const RECT& rect, ImageInfo* image);
    // The image layer of a pane in pane coordinates: the record itself, or
    // its composite with the stack's fusion or subtraction partner.
    static void drawImageLayer(QPainter* dc, ImageModel& model, ImageInfo& image, util::NamedBuffer* drawSource,
                               util::NamedBuffer* drawSourceRect, int drawOption);

    // Off-screen rendering (ImageDrawerMemory.cpp) -------------------------------
    // What an output renders: the image (given, else the model's focus), the
    // size, the source rectangle and the fit argument of draw.
    struct OutputChoice {
        ImageInfo* image = nullptr;
        SIZE size{};
        RECT source{};
        bool fit = false;
    };
    // The largest side an output may have.
    static constexpr int kMaxOutputSide = 16384;
    // The choice of renderToMemory (forFile false: a given size wins over
    // the selection) or renderForPaste (forFile true: the selection wins);
    // false without an image, below 10 or above kMaxOutputSide pixels a side.
    static bool chooseOutput(bool forFile, ImageModel* model, ImageInfo* image, bool fullSize, const SIZE& size,
                             const RECT& sourceRect, OutputChoice& choice);
    // Renders with every layer and puts the bitmap on the clipboard.
    bool renderToMemory(ImageModel* model, ImageInfo* image, bool fullSize, const SIZE& size, const RECT& sourceRect);
    // Renders with every layer into a JPEG (format 0, quality 1 to 100) or
    // BMP (format 1) file; true only when the file was written.
    bool renderForPaste(ImageModel* model, ImageInfo* image, const std::string& path, int format, int quality,
                        bool fullSize, const SIZE& size);
    // The drag cache of a pane: the background and the (fused) pixels of the
    // pane's record, nothing else; null below 10 or above kMaxOutputSide.
    std::unique_ptr<QImage> renderImageBitmap(int width, int height, ImageModel* model, ImageInfo* image,
                                              util::NamedBuffer* drawSource, util::NamedBuffer* drawSourceRect);

    // Thumbnail cells (ImageDrawerThumbnails.cpp, ImageDrawerCaptions.cpp) ----------
    // A cell: the image's bitmap fitted into it and its caption in a style
    // (0..5); nothing below 10 x 10. A record a loader holds for longer than
    // kThumbnailLockWait shows the "no image" picture, and the drawer asks
    // for a repaint (thumbnailRepaintWanted, the repaint request).
    void drawThumbnail(QPainter* dc, const RECT& cellRect, SeriesInfo* series, ImageInfo* image, int style);
    // The cell of a list item: a study (its first series), a series, or an
    // attachment with its size.
    void drawFileSize(QPainter* dc, const RECT& cellRect, TreeItem* item, int style);
    // Loads the image that stands for a study or series; without wait a
    // record another thread holds is left as it is.
    void pickThumbnailImage(TreeItem* item, bool wait);
    void drawThumbnailCaption(QPainter* dc, const RECT& cellRect, SeriesInfo* series, ImageInfo* image, int style);
    static constexpr int kThumbnailLockWait = 100;  // milliseconds
    void setThumbnailRepaintRequest(std::function<void()> request) { repaintRequest = std::move(request); }
    bool thumbnailRepaintWanted() const { return repaintWanted; }
    // The texts of a caption (lines joined by "\n"): what goes at the top,
    // what at the bottom, and whether the multi-frame mark and the pool
    // mark are drawn.
    struct ThumbnailCaption {
        std::string top;
        std::string bottom;
        bool multiFrame = false;
        bool poolMark = false;
    };
    static ThumbnailCaption thumbnailCaption(const SeriesInfo* series, const ImageInfo& image, int style);
    // The modality line: the modality and/or the body part by the settings.
    static std::string modalityLine(const ImageInfo& image);
    // "-- byte", "%d byte", "%d Kbyte", "%d Mbyte", "%d Gbyte".
    static std::string fileSizeText(std::uint64_t bytes);
    // The caption font of [THUMBNAIL] FONT (parsed once per text and
    // thread); null without one.
    static const QFont* thumbnailFont();
    // Encapsulated documents and structured reports: no pixels to load.
    static bool isDocumentSopClass(const std::string& sopClassUid);

    // Rules of the pane layers, open to their tests.
    // The histogram inset's box in a pane (empty below 4 pixels a side).
    static RECT histogramBox(const RECT& paneRect);
    // The point of bin i (0..255) of a histogram with the largest count.
    static POINT histogramPoint(const RECT& box, int bin, long long count, long long largest);
    // The curve chart box of a pane for WIDTH and HEIGHT percentages.
    static RECT curveBox(const RECT& paneRect, int widthPercent, int heightPercent);
    // The send frame for a zoom kind: empty for a zero side.
    static RECT sendFrameRect(int zoomKind, SIZE sendSize, double displayWidth, double displayHeight,
                              int windowWidth, int windowHeight, int inset, int drawMargin);

    // Rules of the layers, open to their tests --------------------------------------
    // The image area inside a target of size keeping sourceRect's
    // proportions (the whole target for an empty sourceRect).
    static RECT imageArea(const SIZE& size, const RECT& sourceRect);
    // The author filter of a setting ("ALL", "MINE", other) for a login.
    static std::vector<std::string> authorFilter(const std::string& setting, const std::string& login,
                                                 bool drawing, const std::string& selectedAuthor);
    // A spine label's size in pixels: negative sizes are pixels; positive
    // ones follow the display scale (and magnification) against the
    // recorded ones; a recorded scale of 0 takes the size as pixels.
    static int spineLabelPixels(int size, double imageScale, double recordedScale, double imageMagnification,
                                double recordedMagnification);
    // The inset rectangle of [SENDIMAGE] SUBWINDOW / SUBIMAGERECT in a
    // target of width x height at the rectangle's corner, clipped to the
    // target; empty for "none", "together" and unknown texts.
    static RECT insetRect(const std::string& subWindow, const RECT& subImageRect, const RECT& rect);
    // The overlay colour of an image of a study at relative position d
    // against the current study c (texts; non-numbers change nothing).
    static COLORREF studyColour(COLORREF colour, const std::string& current, const std::string& own);

    // The patient marker of an image (empty: none), from the document.
    std::string patientLabel(const ImageInfo& image) const;
    // The film-print label of a series and an instance number.
    static std::string imageNumberText(const std::string& series, const std::string& instance);
    // The anonymisation level of the overlay text in this mode.
    int overlayAnonymisation() const;

private:
    // The layers draw in image coordinates: the origin of the copy plus
    // the rectangle's corner.
    POINT layerOrigin(const RECT& rect, const ImageInfo& image) const;
    // The shutter container, clipped to clip (image coordinates).
    void drawShutterLayer(QPainter* dc, const RECT& clip, ImageInfo& image, bool active);
    // The document's shared shutter and the image's rectangular shutter
    // on the image and on each tile image (in image coordinates).
    void drawSharedShutters(QPainter* dc, ImageInfo& image);
    // The spherical VOIs placed on other images of the stack, cut by the
    // image.
    void drawSphericalVois(QPainter* dc, const RECT& clip, ImageModel& model, ImageInfo& image);
    // The document's spine labels on a sagittal or coronal image.
    void drawSpineLabels(QPainter* dc, const RECT& clip, ImageModel& model, ImageInfo& image);
    void layOutOverlay(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo& image, const QFont& normal,
                       const QFont& large, COLORREF colour, COLORREF dentColour, bool opaque, int anonymise);

    QXImageDoc* owner;
    int mode;
    bool showAnnotations = false;
    std::vector<AntObject*> extraObjects;
    bool showGsps = false;
    bool showSr = false;
    const QFont* overlayFont = nullptr;
    const QFont* overlayLargeFont = nullptr;
    bool showOverlayText = false;
    bool overlayFontMark = false;
    double overlayScale = 1.0;
    bool showPatientText = true;
    int overlayFontSize = 1;
    bool showKeyObjectCaptions = false;
    bool showCurves = false;
    ImageInfo* markImage = nullptr;
    COLORREF markColor = 0xFFFFFF;
    int markWidth = 1;
    ImageModel* subWindowModel = nullptr;
    bool showPerfusionROIs = false;
    // The repaint a thumbnail list is asked for after a busy record.
    std::function<void()> repaintRequest;
    bool repaintWanted = false;
    // The fonts the stack's drawing handed over (copies).
    std::unique_ptr<QFont> ownFont;
    std::unique_ptr<QFont> ownLargeFont;
};
