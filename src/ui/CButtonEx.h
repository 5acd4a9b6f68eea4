#pragma once

// The program's owner-drawn push button. It paints its whole face into its
// own off-screen surface on every state change (a frame of a skin bitmap, or a
// plain colour with an edge, then an optional icon and the caption) and only
// copies the surface when Qt asks it to paint. It tracks the mouse itself.

#include "ui/BmpDC.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

#include <array>
#include <memory>
#include <QPointer>
#include <string>

class CBitmapEx;
class QFont;
class QImage;

class CButtonEx : public QAbstractButton {
    Q_OBJECT
public:
    enum State { kNormal = 0, kPressed = 1, kDisabled = 2, kHot = 3, kDown = 4, kStateCount = 5 };

    // The state index: disabled 2; else down (pushed or checked) 4; else
    // pressed with the mouse inside 1; pressed outside or hovering 3; else 0.
    static int stateIndex(bool enabled, bool down, bool pressed, bool hover);
    // The frame of a skin strip that shows a state.
    static int faceFrame(int state, int frameCount);
    // Where a caption of textWidth x textHeight goes on a surface of
    // width x height, right of an icon that reserves iconSpace pixels.
    static QPoint captionOrigin(int width, int height, int iconSpace, int margin, int textWidth, int textHeight,
                                int shift);

    explicit CButtonEx(QWidget* parent = nullptr);
    ~CButtonEx() override;

    // Places the button as a child (object name "c<id>"), renders it.
    bool create(QWidget* parent, int id, const QRect& rect, const std::string& caption, bool hidden = false);
    // For a button made by a dialog layout: render and repaint.
    void initOwnerDraw();

    // Paints the surface only; the window shows it at its next paint.
    virtual void render();
    // render, then repaint at once.
    void refresh();
    // With a command and a target, posts the command (CommandEvent) to the
    // target; otherwise the click signal is posted to this button's listeners.
    virtual void postClick();

    // The bitmap is not owned. With resize the button takes the bitmap's size
    // times scale (the width is kept when the bitmap has caps).
    void setBitmap(CBitmapEx* bitmap, bool resize, double scale = 1.0);
    // From the current resource module, owned; false keeps the old face.
    bool loadBitmap(int id, int frameCount, bool resize, double scale = 1.0);
    void setBitmapAndColor(CBitmapEx* bitmap, const QColor& caption, bool resize, double scale = 1.0);
    int getScaledWidth() const;

    // A negative state sets all five.
    void setStateColors(const QColor& face, const QColor& caption, int state);
    // font null: the parent window's font. italic 0 keeps the font's.
    void setFont(const QFont* font, bool bold, int italic, bool smoothText);
    using QWidget::setFont;
    void setSmoothText(bool on) { smoothText_ = on; }
    void setSticky(bool on) { sticky_ = on; }
    // 0: raised, sunken when pressed or down; 1: flat until hot; other: none.
    void setEdgeStyle(int style) { edgeStyle_ = style; }
    void setChecker(bool on) { checker_ = on; }
    void setPushed(bool on);

    // From the current resource module; false when it has no such icon.
    bool loadIcon(int width, int height, int id, int margin);
    void setIcon(int width, int height, const QIcon& icon, int margin);
    QIcon detachIcon();

    void setCommand(QObject* target, int commandId);
    void moveTo(int x, int y);

    int controlId() const { return controlId_; }
    bool isHover() const { return hover_; }
    bool isPressedDown() const { return pressed_; }
    bool isPushed() const { return pushed_; }
    bool isSticky() const { return sticky_; }
    // The state of the last render.
    int currentState() const { return state_; }
    const BmpDC& surface() const { return surface_; }
    CBitmapEx* bitmap() const { return bitmap_; }

protected:
    // The state from the current flags and window.
    int computeState() const;
    // Colour of the caption in the state last rendered.
    QColor captionColor(int state) const { return captionColors_[state]; }
    QFont parentFont() const;
    BmpDC& surfaceRef() { return surface_; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderFace(QImage& image, int state) const;
    void renderCaption(QImage& image, int state, int iconSpace, int shift) const;
    QFont captionFont() const;

    BmpDC surface_;
    bool hover_ = false;
    bool pushed_ = false;
    bool sticky_ = false;
    bool pressed_ = false;
    int state_ = kNormal;

    QIcon icon_;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    int iconMargin_ = 0;

    std::unique_ptr<QFont> font_;
    bool bold_ = false;
    int italic_ = 0;
    bool smoothText_ = true;

    CBitmapEx* bitmap_ = nullptr;
    std::unique_ptr<CBitmapEx> ownedBitmap_;
    double scale_ = 1.0;

    std::array<QColor, kStateCount> faceColors_;
    std::array<QColor, kStateCount> captionColors_;
    bool checker_ = true;
    int edgeStyle_ = 0;

    int controlId_ = 0;
    int commandId_ = 0;
    QPointer<QObject> commandTarget_;
};
