#pragma once

// The logo of the media-viewer edition, at the bottom of its series
// column. The picture comes with the media-viewer windows; until then it
// is a blank box of its height.

#include <QWidget>

class TovaLogoWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultHeight = 64;

    // A child of parent named after its control id.
    TovaLogoWnd(QWidget* parent, int controlId);
    int getHeight() const { return logoHeight; }
    void setHeight(int height) { logoHeight = height; }

private:
    int logoHeight = kDefaultHeight;
};
