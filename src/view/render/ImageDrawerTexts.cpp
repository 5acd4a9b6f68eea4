// The texts over an image: the overlay (corner) text in the colour of its
// study and the configured style, the patient marker and the image-number
// label of film prints.

#include "view/render/ImageDrawer.h"

#include "image/draw/DrawUtil.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "settings/IniFileMap.h"
#include "settings/profile/OverlayTagPart.h"
#include "settings/profile/ProfileData.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/OverlayFontList.h"
#include "view/base/OverlayLuaScript.h"
#include "view/base/OverlayScriptRunner.h"
#include "view/render/ImageDrawerHost.h"
#include "view/render/ImageDrawerSettings.h"
#include "model/document/OverlayTextOptions.h"
#include "model/document/StackOverlayImageView.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <memory>
#include <mutex>

namespace {

QColor textColourOf(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The whole text as a decimal integer.
bool parseWholeInt(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::mutex& valueFunctionMutex()
{
    static std::mutex m;
    return m;
}

OverlayValueFunction& valueFunctionSlot()
{
    static OverlayValueFunction function;
    return function;
}

// The layout of a profile's image overlays, else the built-in one.
const OverlayData* overlayLayoutOf(const ImageInfo& image, int mode)
{
    if (const ProfileData* profile = image.getProfile()) {
        if (mode == ImageDrawer::kFilmPrint)
            if (const OverlayData* print = profile->getPrintOverlay())
                return print;
        if (const OverlayData* layout = profile->getOverlay(0))
            return layout;
    }
    static const std::unique_ptr<OverlayData> builtIn = [] {
        auto layout = std::make_unique<OverlayData>();
        IniFileMap empty;
        layout->read(true, empty, "OVERLAY", OverlayData::defaultImage);
        return layout;
    }();
    return builtIn.get();
}

} // namespace

std::string ImageDrawer::overlayItemValue(const OverlayImageView* view, ImageModel*, void*, const OverlayTagPart& part)
{
    if (!view || part.kind != OverlayTagPart::kTag)
        return {};
    const ImageInfo& image = static_cast<const StackOverlayImageView*>(view)->image();
    std::string path;
    const std::size_t cut = part.rawText.find('>');
    if (cut != std::string::npos)
        path = part.rawText.substr(cut + 1);
    std::string value;
    image.getTagValueByPath(value, part.group, part.element, ImageModel::dictionary(), false, true, path);
    const OverlayLuaScript* script = ImageDrawer::settings().overlayScript;
    if (script && !part.format.empty()) {
        const std::string text = script->getText();
        value = OverlayScriptRunner::run(text, part.format, part.argument, value, OverlayScriptRunner::kImageLog);
    }
    return value;
}

void ImageDrawer::setOverlayValueFunction(OverlayValueFunction function)
{
    std::lock_guard lock(valueFunctionMutex());
    valueFunctionSlot() = std::move(function);
}

COLORREF ImageDrawer::studyColour(COLORREF colour, const std::string& current, const std::string& own)
{
    const ImageDrawerSettings& s = settings();
    long long c = 0, d = 0;
    if (!parseWholeInt(current, c) || !parseWholeInt(own, d))
        return colour;
    if (d < c && s.useOlderColour)
        return s.olderColour;
    if (c < d && s.useNewerColour)
        return s.newerColour;
    return colour;
}

void ImageDrawer::layOutOverlay(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo& image,
                                const QFont& normal, const QFont& large, COLORREF colour, COLORREF dentColour,
                                bool opaque, int anonymise)
{
    const ImageDrawerSettings& s = settings();
    const OverlayData* layout = overlayLayoutOf(image, mode);
    if (!layout)
        return;
    OverlayValueFunction valueOf;
    {
        std::lock_guard lock(valueFunctionMutex());
        valueOf = valueFunctionSlot();
    }
    OverlayDrawSettings draw;
    draw.frameWidth = s.focusFrameWidth;
    draw.scaleLengthPercent = overlayFontMark ? POINT{0, 0} : POINT{s.scaleHorz, s.scaleVert};
    draw.fontHeight = overlayFontSize;
    draw.showQuadrantMarks = s.overlayDent;
    draw.quadrantColor = dentColour;
    draw.reserveBottomRow = s.otherStudyBracket;
    draw.horizontalScaleAllowed = !(model && model->hasFusionChild());
    // The overlay context: the anonymisation level, the mode and the scale
    // travel to the value function (the font mark only drops the margins,
    // above). Without a value function of its own the drawing asks the
    // stack for its item texts (tag items included); without a stack, the
    // tags' values only.
    OverlayTextOptions context;
    context.maskLevel = anonymise;
    context.drawerMode = mode;
    context.outputPixelsPerMm = overlayScale;
    if (!valueOf)
        valueOf = model ? OverlayValueFunction(&ImageModel::overlayTextCallback) : OverlayValueFunction(overlayItemValue);
    const StackOverlayImageView view(image);
    dc->save();
    dc->setPen(textColourOf(colour));
    if (opaque) {
        dc->setBackgroundMode(Qt::OpaqueMode);
        dc->setBackground(Qt::black);
    } else {
        dc->setBackgroundMode(Qt::TransparentMode);
    }
    layout->draw(dc, rect, normal, large, draw, &view, model, &context, valueOf);
    dc->restore();
}

void ImageDrawer::drawOverlayText(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image,
                                  bool whiteBackground)
{
    if (!dc || !model || !image || !showOverlayText)
        return;
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;

    // 1. Colour, and the style of this one drawing.
    COLORREF colour = s.overlayColour;
    std::string style = s.drawType;
    StudyInfo* study = image->getStudy();
    if (width == s.sendImageSize && height == s.sendImageSize && whiteBackground) {
        colour = 0x000000;
        style = "shadow";
    } else if (model->isAnonymous() || (study && study->isAnonymised())) {
        colour = s.anonymisedColour;
    } else if (owner && study && (s.useOlderColour || s.useNewerColour)) {
        std::string current;
        if (host.currentStudyPosition(*owner, *study, current))
            colour = studyColour(colour, current, std::string(study->studyColumn(131)));
    }

    // 2. Fonts.
    const QFont* normal = overlayFont;
    const QFont* large = overlayLargeFont;
    if (!normal || !large) {
        normal = large = nullptr;
        if (s.fontList && s.overlayFont) {
            OverlayFontEntry* entry = s.fontList->findBySize(width, height);
            if (entry) {
                normal = s.fontList->createFont(entry, *s.overlayFont, true);
                large = s.fontList->createFont(entry, *s.overlayFont, false);
                overlayFontSize = OverlayFontList::pixelHeight(entry->getSize());
            }
        }
    }
    if (!normal || !large)
        return;

    // 3. Anonymisation of output.
    const int anonymise = overlayAnonymisation();

    // 4. The style.
    if (style == "invert") {
        QImage bitmap(width, height, QImage::Format_RGB32);
        if (bitmap.isNull())
            return;
        bitmap.fill(Qt::black);
        {
            QPainter painter(&bitmap);
            QFont plainNormal(*normal), plainLarge(*large);
            plainNormal.setStyleStrategy(QFont::NoAntialias);
            plainLarge.setStyleStrategy(QFont::NoAntialias);
            layOutOverlay(&painter, RECT{0, 0, width, height}, model, *image, plainNormal, plainLarge, 0xFFFFFF,
                          0xFFFFFF, true, anonymise);
        }
        dc->save();
        dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc->drawImage(QPoint(rect.left, rect.top), bitmap);
        dc->restore();
        return;
    }
    if (style == "shadow") {
        const RECT moved{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        layOutOverlay(dc, moved, model, *image, *normal, *large, DrawUtil::getContrastColor(colour),
                      DrawUtil::getContrastColor(s.dentColour), false, anonymise);
    }
    layOutOverlay(dc, rect, model, *image, *normal, *large, colour, s.dentColour, false, anonymise);
}

void ImageDrawer::drawPatientText(QPainter* dc, const RECT& rect, ImageModel* model, ImageInfo* image)
{
    (void)model;
    if (!dc || !owner || !image || !showPatientText)
        return;
    const ImageDrawerSettings& s = settings();

    // 1. Font.
    std::unique_ptr<QFont> own;
    const QFont* font = overlayFont;
    if (!font && s.fontList && s.overlayFont)
        font = s.fontList->createFont(s.fontList->findBySize(rect.right - rect.left, rect.bottom - rect.top),
                                      *s.overlayFont, true);
    if (!font) {
        own = std::make_unique<QFont>(s.overlayFont ? *s.overlayFont : QFont());
        own->setPixelSize(100);
        font = own.get();
    }

    // 4. The text.
    const std::string text = patientLabel(*image);
    if (text.empty())
        return;

    // 2, 3. Position and colours.
    const int inset = s.focusFrameWidth;
    const QPoint at(rect.left + inset, rect.top + inset);
    const QColor b = dc->background().color();
    const int sum = b.red() + b.green() + b.blue();
    const QColor inverse(b.red() ^ 0xFF, b.green() ^ 0xFF, b.blue() ^ 0xFF);
    const QColor colour = std::abs(2 * sum - 765) <= 64 ? QColor(Qt::black) : b;

    // 5. A plain single line.
    dc->save();
    dc->setFont(*font);
    dc->setPen(colour);
    dc->setBackgroundMode(Qt::OpaqueMode);
    dc->setBackground(inverse);
    const QFontMetrics metrics(*font, dc->device());
    const QString line = QString::fromStdString(text);
    dc->drawText(QRect(at, metrics.size(Qt::TextSingleLine, line)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                 line);
    dc->restore();
}

void ImageDrawer::drawImageNumber(QPainter* dc, const RECT& rect, ImageInfo* image)
{
    if (!dc || !image)
        return;
    const ImageDrawerSettings& s = settings();
    const QFont* font = overlayFont;
    if (!font && s.fontList && s.overlayFont)
        font = s.fontList->createFont(s.fontList->findBySize(rect.right - rect.left, rect.bottom - rect.top),
                                      *s.overlayFont, true);
    if (!font)
        return;
    const std::string text =
        imageNumberText(image->getAttr(ImageAttr::SeriesNumber), image->getAttr(ImageAttr::InstanceNumber));
    if (text.empty())
        return;
    const RECT box{rect.left + 5, rect.top + 5, rect.right - 5, rect.bottom - 5};
    DrawUtil::Canvas canvas{dc};
    DrawUtil::TextStyle style;
    style.align = DrawUtil::kAlignBottom;
    style.colour = s.overlayColour;
    if (s.drawType == "invert") {
        style.colour = 0xFFFFFF;
        style.kind = DrawUtil::kInverted;
    } else if (s.drawType == "shadow") {
        style.kind = DrawUtil::kShadow;
        style.shadowColour = DrawUtil::getContrastColor(s.overlayColour);
    }
    DrawUtil::drawTextInRect(canvas, box, font, text, style);
}

int ImageDrawer::overlayAnonymisation() const
{
    const ImageDrawerSettings& s = settings();
    if (s.anonymise <= 0 && (mode == kCopy || mode == kLocalPrint) && s.terminalAnonymise)
        return 1;
    return s.anonymise;
}

std::string ImageDrawer::imageNumberText(const std::string& series, const std::string& instance)
{
    if (!series.empty())
        return instance.empty() ? "Sr:" + series : "Sr:" + series + " Im:" + instance;
    return instance.empty() ? std::string() : "Im:" + instance;
}

std::string ImageDrawer::patientLabel(const ImageInfo& image) const
{
    if (!owner)
        return {};
    const ImageDrawerSettings& s = settings();
    ImageDrawerHost& host = ImageDrawerHost::instance();
    const StudyInfo* study = image.getStudy();
    const bool reference = study && host.isReferenceStudy(*owner, *study);
    const std::vector<ImageDrawerHost::Patient> patients = host.patients(*owner);
    const std::string currentId = host.currentPatientId(*owner);
    if (currentId.empty() || patients.size() <= 1)
        return reference ? util::getMessage(msg::Note_3680) : std::string();
    if (reference)
        return util::getMessage(msg::Note_3680);
    std::string id = study ? std::string(study->studyColumn(1)) : std::string();
    int number = 0;
    for (const ImageDrawerHost::Patient& patient : patients)
        if (patient.key == id) {
            id = patient.id;
            number = patient.number;
            break;
        }
    if (s.anonymise > 0)
        return util::getMessage(msg::Patient_3679) + std::to_string(number);
    return id == currentId ? id : util::getMessage(msg::OtherPatient_3685, id);
}
