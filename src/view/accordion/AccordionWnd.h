#pragma once

// The study panel band above the panes: the studies of the patient as
// folding panels. The panels come with the study lists; until then the
// band is an empty strip of its preferred height that takes no key.

#include <QWidget>

class QXImageDoc;

class AccordionWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultHeight = 100;

    explicit AccordionWnd(QXImageDoc* document);

    // Makes the band a child of parent named after its control id; false
    // without a parent.
    bool create(QWidget* parent, int controlId);
    int getPreferredHeight() const { return preferredHeight; }
    void setPreferredHeight(int height) { preferredHeight = height; }
    // A key for the band (virtual key code); true when it took the key.
    bool handleKey(unsigned virtualKey);
    QXImageDoc* getDocument() const { return document; }

private:
    QXImageDoc* document;
    int preferredHeight = kDefaultHeight;
};
