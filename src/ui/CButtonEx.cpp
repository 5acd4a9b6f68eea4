#include "ui/CButtonEx.h"

#include "ui/CBitmapEx.h"
#include "ui/CommandEvent.h"
#include "ui/ResourceModule.h"
#include "ui/SysDraw.h"
#include "util/TextUtil.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

using MFCUtil::SysColor;
using MFCUtil::sysColor;

namespace {

constexpr int kSmoothFactor = 4;

QFont scaledFont(QFont font, int factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * factor);
    return font;
}

} // namespace

int CButtonEx::stateIndex(bool enabled, bool down, bool pressed, bool hover)
{
    if (!enabled)
        return kDisabled;
    if (down)
        return kDown;
    if (pressed && hover)
        return kPressed;
    if (pressed || hover)
        return kHot;
    return kNormal;
}

int CButtonEx::faceFrame(int state, int frameCount)
{
    if (state < frameCount)
        return state;
    return state == kDown && frameCount >= 2 ? 1 : 0;
}

QPoint CButtonEx::captionOrigin(int width, int height, int iconSpace, int margin, int textWidth, int textHeight,
                                int shift)
{
    return {iconSpace + margin - 1 + (width - 2 * margin - iconSpace + 2 - textWidth) / 2 + shift,
            (height - textHeight) / 2 + shift};
}

CButtonEx::CButtonEx(QWidget* parent) : QAbstractButton(parent)
{
    faceColors_.fill(sysColor(SysColor::ButtonFace));
    captionColors_.fill(sysColor(SysColor::ButtonText));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CButtonEx::~CButtonEx() = default;

bool CButtonEx::create(QWidget* parent, int id, const QRect& rect, const std::string& caption, bool hidden)
{
    setParent(parent);
    controlId_ = id;
    setObjectName(QStringLiteral("c%1").arg(id));
    setGeometry(rect);
    setText(QString::fromStdString(caption));
    setVisible(!hidden);
    refresh();
    return true;
}

void CButtonEx::initOwnerDraw()
{
    refresh();
}

void CButtonEx::refresh()
{
    render();
    repaint();
}

int CButtonEx::computeState() const
{
    return stateIndex(isEnabled(), pushed_ || (isCheckable() && isChecked()), pressed_, hover_);
}

void CButtonEx::render()
{
    // Rebuilt only when the size changed since the last render.
    surface_.createForWindow(this);
    QImage* image = surface_.image();
    if (!image)
        return;
    state_ = computeState();
    renderFace(*image, state_);

    const int shift = state_ == kPressed || state_ == kDown ? 1 : 0;
    int iconSpace = 0;
    if (!icon_.isNull()) {
        QPainter p(image);
        const QPixmap pm = icon_.pixmap(QSize(iconWidth_, iconHeight_), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(QRect(iconMargin_ + shift, (image->height() - iconHeight_) / 2 + shift, iconWidth_, iconHeight_),
                     pm);
        iconSpace = iconWidth_ + iconMargin_;
    }
    renderCaption(*image, state_, iconSpace, shift);
}

void CButtonEx::renderFace(QImage& image, int state) const
{
    const QRect all = image.rect();
    if (bitmap_ && bitmap_->hasHandle()) {
        QPainter p(&image);
        bitmap_->draw(p, 0, 0, all.width(), all.height(), faceFrame(state, bitmap_->frameCount()));
        return;
    }
    image.fill(faceColors_[state]);
    if (state == kDown && checker_)
        MFCUtil::fillChecker(image, all, sysColor(SysColor::ButtonHighlight));
    const bool sunken = state == kPressed || state == kDown;
    QPainter p(&image);
    if (edgeStyle_ == 0)
        MFCUtil::drawEdge(p, all, sunken ? MFCUtil::Edge::SunkenInner : MFCUtil::Edge::RaisedInner);
    else if (edgeStyle_ == 1 && (sunken || state == kHot))
        MFCUtil::drawEdge(p, all, sunken ? MFCUtil::Edge::SunkenInner : MFCUtil::Edge::RaisedInner);
}

QFont CButtonEx::parentFont() const
{
    return parentWidget() ? parentWidget()->font() : font();
}

QFont CButtonEx::captionFont() const
{
    QFont f = font_ ? *font_ : parentFont();
    if (bold_)
        f.setWeight(QFont::Bold);
    if (italic_ != 0)
        f.setItalic(true);
    return f;
}

void CButtonEx::renderCaption(QImage& image, int state, int iconSpace, int shift) const
{
    const QString caption = text();
    if (caption.isEmpty())
        return;
    const int w = image.width(), h = image.height();
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
    const bool disabled = state == kDisabled;

    // Draws the caption on target at factor times the size.
    auto drawOn = [&](QImage& target, const QFont& f, int factor) {
        QPainter p(&target);
        p.setFont(f);
        const QSize size = QFontMetrics(f).size(flags, caption);
        const QPoint at = captionOrigin(w * factor, h * factor, iconSpace * factor, iconMargin_ * factor,
                                        size.width(), size.height(), 0) +
                          QPoint(shift * factor, shift * factor);
        const QRect box(at, size);
        if (disabled) {
            // The system's disabled look: embossed, a bright copy one pixel
            // right and down under a shadow-coloured one.
            p.setPen(sysColor(SysColor::ButtonHighlight));
            p.drawText(box.translated(factor, factor), flags, caption);
            p.setPen(sysColor(SysColor::ButtonShadow));
        } else {
            p.setPen(captionColors_[state]);
        }
        p.drawText(box, flags, caption);
    };

    const QFont f = captionFont();
    if (!smoothText_) {
        drawOn(image, f, 1);
        return;
    }
    // Drawn at four times the size over the enlarged face and reduced again,
    // so that the caption is smoothed against the face.
    QImage big = image.scaled(w * kSmoothFactor, h * kSmoothFactor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    drawOn(big, scaledFont(f, kSmoothFactor), kSmoothFactor);
    image = big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(image.format());
}

void CButtonEx::postClick()
{
    if (commandId_ != 0 && commandTarget_) {
        QCoreApplication::postEvent(commandTarget_, new CommandEvent(commandId_));
        return;
    }
    QMetaObject::invokeMethod(this, [this] { emit clicked(isChecked()); }, Qt::QueuedConnection);
}

void CButtonEx::setBitmap(CBitmapEx* bitmap, bool resize, double scale)
{
    std::unique_ptr<CBitmapEx> old = std::move(ownedBitmap_);
    if (old.get() == bitmap)
        ownedBitmap_ = std::move(old);
    bitmap_ = bitmap;
    scale_ = scale;
    if (resize && bitmap) {
        const int w = bitmap->hasCaps() ? width() : util::roundToInt(bitmap->width() * scale);
        this->resize(w, util::roundToInt(bitmap->frameHeight() * scale));
    }
}

bool CButtonEx::loadBitmap(int id, int frameCount, bool resize, double scale)
{
    auto bitmap = std::make_unique<CBitmapEx>();
    if (!bitmap->loadResource(id, frameCount, 0, 0))
        return false;
    setText(QString());
    setBitmap(bitmap.get(), resize, scale);
    ownedBitmap_ = std::move(bitmap);
    return true;
}

void CButtonEx::setBitmapAndColor(CBitmapEx* bitmap, const QColor& caption, bool resize, double scale)
{
    setBitmap(bitmap, resize, scale);
    captionColors_.fill(caption);
}

int CButtonEx::getScaledWidth() const
{
    return bitmap_ ? util::roundToInt(bitmap_->width() * scale_) : 0;
}

void CButtonEx::setStateColors(const QColor& face, const QColor& caption, int state)
{
    if (state < 0) {
        faceColors_.fill(face);
        captionColors_.fill(caption);
    } else if (state < kStateCount) {
        faceColors_[state] = face;
        captionColors_[state] = caption;
    }
}

void CButtonEx::setFont(const QFont* font, bool bold, int italic, bool smoothText)
{
    font_ = font ? std::make_unique<QFont>(*font) : nullptr;
    bold_ = bold;
    italic_ = italic;
    smoothText_ = smoothText;
}

void CButtonEx::setPushed(bool on)
{
    if (on == pushed_)
        return;
    pushed_ = on;
    refresh();
}

bool CButtonEx::loadIcon(int width, int height, int id, int margin)
{
    setIcon(width, height, ResourceModule::current().icon(id), margin);
    return !icon_.isNull();
}

void CButtonEx::setIcon(int width, int height, const QIcon& icon, int margin)
{
    icon_ = icon;
    iconWidth_ = width;
    iconHeight_ = height;
    iconMargin_ = margin;
}

QIcon CButtonEx::detachIcon()
{
    return std::exchange(icon_, QIcon());
}

void CButtonEx::setCommand(QObject* target, int commandId)
{
    commandTarget_ = target;
    commandId_ = commandId;
}

void CButtonEx::moveTo(int x, int y)
{
    move(x, y);
    refresh();
}

void CButtonEx::paintEvent(QPaintEvent*)
{
    if (surface_.width() != width() || surface_.height() != height())
        render();
    QPainter p(this);
    surface_.draw(p, 0, 0);
}

void CButtonEx::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || pressed_)
        return;
    pressed_ = true;
    hover_ = rect().contains(event->position().toPoint());
    refresh();
}

void CButtonEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void CButtonEx::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (pressed_) {
        const bool inside = rect().contains(event->position().toPoint());
        if (inside != hover_) {
            hover_ = inside;
            refresh();
        }
    } else if (!hover_) {
        hover_ = true;
        refresh();
    }
}

void CButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    if (rect().contains(event->position().toPoint())) {
        postClick();
        if (sticky_)
            pushed_ = true;
    }
    pressed_ = false;
    refresh();
}

void CButtonEx::leaveEvent(QEvent* event)
{
    hover_ = false;
    refresh();
    QAbstractButton::leaveEvent(event);
}

void CButtonEx::focusOutEvent(QFocusEvent* event)
{
    hover_ = false;
    pressed_ = false;
    refresh();
    QAbstractButton::focusOutEvent(event);
}

void CButtonEx::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

void CButtonEx::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (surface_.isValid())
        render();
}
