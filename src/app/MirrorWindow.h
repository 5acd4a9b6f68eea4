#pragma once

// The mirror window: a modeless, resizable tool window (dialog 596) that
// repeats what the image area shows, for a second screen facing another
// reader: the active stack alone, filling the window, or all target stacks
// in a grid of one to five columns or rows with the active stack framed. It
// observes the document and renders with its own drawer into one bitmap
// kept between paints; painting copies that bitmap.

#include "ui/base/Observer.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>

class ImageDrawer;
class ImageModel;
class QXImageConf;
class QXImageDoc;

class MirrorWindow : public QDialog, public Observer {
    Q_OBJECT
public:
    static constexpr int kDialogId = 596;
    // The render request the window posts to itself.
    static constexpr std::uint32_t kRenderRequest = 0x42B;
    // The context menu's commands: the active stack only, then "horizon1"
    // to "horizon5", then "vertical1" to "vertical5".
    static constexpr int kFocusCommand = 35217;
    static constexpr int kHorizonCommand = 35217;   // + count
    static constexpr int kVerticalCommand = 35222;  // + count
    // A stack event that asks the grid for a new picture.
    static constexpr std::int32_t kStackRedraw = 120;

    enum Mode { kFocus = 0, kHorizon = 1, kVertical = 2 };
    struct Split {
        int mode = kFocus;
        int count = 1;
    };
    struct Grid {
        int columns = 1;
        int rows = 1;
    };

    // [MIRRORWINDOW] SPLIT: "focus", "horizon1".."horizon5",
    // "vertical1".."vertical5"; anything else is "focus".
    static Split parseSplit(const std::string& text);
    static std::string splitText(const Split& split);
    // The grid for stackCount target stacks.
    static Grid gridOf(const Split& split, int stackCount);
    // The cell of the index-th stack in a client area: row by row in the
    // horizontal grid, column by column in the vertical one.
    static QRect cellOf(const Split& split, const Grid& grid, int index, const QSize& client);

    // conf may be null (default colours and switches).
    MirrorWindow(QWidget* frame, QXImageDoc* document, QXImageConf* conf);
    ~MirrorWindow() override;
    MirrorWindow(const MirrorWindow&) = delete;
    MirrorWindow& operator=(const MirrorWindow&) = delete;

    // Reads the split and puts the placement back; false when the window
    // cannot be made.
    bool create();

    const Split& split() const { return split_; }
    // One of the context menu's commands; every command renders again.
    bool onCommand(int commandId);
    // Renders into the bitmap (dropped for an empty client area).
    void render();
    const QImage& bitmap() const { return bitmap_; }
    bool hasBitmap() const { return !bitmap_.isNull(); }
    // The cell of the active stack in the last grid render (empty: none).
    const QRect& activeCell() const { return activeCell_; }

    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void drawStack(QPainter& painter, const QRect& cell, ImageModel* model);
    void OnDestroy();
    std::uint32_t backgroundColour() const;

    QXImageDoc* document_;
    QXImageConf* conf_;
    std::unique_ptr<ImageDrawer> drawer_;
    QImage bitmap_;
    QSize client_;
    QRect activeCell_;
    Split split_;
    bool renderQueued_ = false;
    bool created_ = false;
};
