#pragma once

// The patient band of the media-viewer edition, above the panes. Its lines
// come with the media-viewer windows; until then it is a blank band of its
// height.

#include <QWidget>

class QXImageDoc;

class TovaPatientWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultHeight = 48;

    // A child of parent named after its control id.
    TovaPatientWnd(QXImageDoc* document, QWidget* parent, int controlId);
    int getHeight() const { return bandHeight; }
    void setHeight(int height) { bandHeight = height; }
    QXImageDoc* getDocument() const { return document; }

private:
    QXImageDoc* document;
    int bandHeight = kDefaultHeight;
};
