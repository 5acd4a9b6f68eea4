#pragma once

// A button that shows a colour swatch and lets the user pick a colour.
// A colour that is not "assigned" is shown crossed out.

#include "ui/CButtonEx.h"

class ColorSelBtn : public CButtonEx {
    Q_OBJECT
public:
    using CButtonEx::CButtonEx;

    // The caption colour over a swatch of colour c; a dark colour
    // (r + g + b < 255) gets white, else black; unassigned, each channel moves
    // half-way to white (dark) or to black.
    static QColor captionColor(const QColor& c, bool assigned);
    // The cross over an unassigned swatch: white on a dark colour, else each
    // channel halved.
    static QColor crossColor(const QColor& c);

    // The colour dialog, starting at the current colour; true and refreshed
    // when the user chose one, else nothing changes.
    bool pickColor();
    void setColor(const QColor& color, bool repaint);
    void setAssigned(bool assigned, bool repaint);
    QColor color() const { return color_; }
    bool isAssigned() const { return assigned_; }

    void render() override;

private:
    QColor color_ = QColor(0, 0, 0);
    bool assigned_ = true;
};
