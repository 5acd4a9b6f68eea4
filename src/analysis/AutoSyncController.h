#pragma once

// The landmark auto-synchronisation of the displayed stacks (CT and MR)
// over a document and its image view. The landmark analysis comes with its
// library; until then every run answers 0 (nothing synchronised).

class QObject;
class QXImageDoc;

class AutoSyncController {
public:
    AutoSyncController(QXImageDoc* document, QObject* view) : document_(document), view_(view) {}

    // The CT run (variant: the type-4 synchronisation, else type 3).
    int runCT(bool variant);
    // The MR run after init.
    int init();
    int run();

    QXImageDoc* document() const { return document_; }
    QObject* view() const { return view_; }

private:
    QXImageDoc* document_;
    QObject* view_;
};
