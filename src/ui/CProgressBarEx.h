#pragma once

// The owner-drawn progress bar of the progress dialogs: background, bar, a
// text with counts and percentage beside or inside the bar, and a border,
// painted into an off-screen surface and copied on paint.

#include "ui/BmpDC.h"

#include <QColor>
#include <QWidget>

#include <string>

class CProgressBarEx : public QWidget {
    Q_OBJECT
public:
    enum TextMode { kCaptionOnly = 0, kCounts = 1, kPercent = 2, kBoth = 3 };
    enum BorderStyle { kNoBorder = 0, kFrame = 1, kSunken = 2, kRaised = 3 };

    // The caption, then by mode "pos/range", "pct %" or "pos/range(pct %)",
    // a blank between a non-empty caption and the numbers; empty when the
    // range is 0 or less.
    static std::string progressText(const std::string& caption, int mode, int position, int range);
    // position x width / range; 0 when the range is 0 or less.
    static int barWidth(int position, int range, int width);

    explicit CProgressBarEx(QWidget* parent = nullptr);

    // Renders and repaints; true.
    bool initOwnerDraw();
    // These store the value only.
    void setRange(int maximum) { range_ = maximum; }
    void setTextMode(int mode) { textMode_ = mode; }
    void setBorderStyle(int style) { borderStyle_ = style; }
    void setText(const std::string& caption) { caption_ = caption; }
    // With repaint, renders and repaints at once.
    void setPosition(int position, bool repaint);

    virtual void render();

    int range() const { return range_; }
    int position() const { return position_; }
    const std::string& text() const { return caption_; }
    const BmpDC& surface() const { return surface_; }
    QColor barColor() const { return barColor_; }
    QColor backgroundColor() const { return backColor_; }
    QColor frameColor() const { return frameColor_; }
    QColor textColor() const { return textColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    BmpDC surface_;
    QColor barColor_;
    QColor backColor_;
    QColor frameColor_;
    QColor textColor_;
    int borderStyle_ = kNoBorder;
    int textMode_ = kCaptionOnly;
    int range_ = 0;
    int position_ = 0;
    std::string caption_;
};
