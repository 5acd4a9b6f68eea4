#pragma once

// Small dialog bases: modeless dialogs that delete themselves when closed,
// a caption-less picture popup, and the clip guard of the cell drawing.

#include <QDialog>
#include <QImage>
#include <QPoint>

class QPainter;
class QRect;
class QToolButton;

// The base of modeless dialogs that delete themselves when their window is
// closed; their owners never delete them.
class SelfDestructDlg : public QDialog {
    Q_OBJECT
public:
    SelfDestructDlg(int dialogId, QWidget* parent);
    int dialogId() const { return dialogId_; }

private:
    int dialogId_;
};

// A caption-less popup that shows one bitmap at the mouse position, can be
// dragged by any point and closes with its own close box.
class PictureDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 841;
    static constexpr int kCloseButtonId = 2;
    static constexpr QSize kEmptySize{240, 160};

    explicit PictureDlg(QWidget* parent = nullptr);

    // Returns the previous bitmap; lays the window out again when it is
    // shown and the bitmap changed. The bitmap is not owned.
    const QImage* setBitmap(const QImage* bitmap);
    // The client area takes the bitmap's size (kEmptySize without one),
    // keeping the window's centre; the close box sits at the top right.
    void layout();
    // Centres the popup on the mouse cursor, lays it out and runs it.
    int exec() override;
    QToolButton* closeButton() const { return closeButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage* bitmap_ = nullptr;
    QToolButton* closeButton_;
};

namespace MFCUtil {

// Lets a caption-less window be dragged by any point of its client area
// with the left button.
void dragByAnyPoint(QWidget* window);

// Limits the painter to a rectangle with its far edges included: a rectangle
// at 10,10 of width and height 10 lets column 20 and row 20 through. The
// corners are taken in the painter's logical coordinates; the clip holds for
// the guard's lifetime.
class ClipRectUtil {
public:
    ClipRectUtil(QPainter* painter, const QRect& logicalRect);
    virtual ~ClipRectUtil();
    ClipRectUtil(const ClipRectUtil&) = delete;
    ClipRectUtil& operator=(const ClipRectUtil&) = delete;

private:
    QPainter* painter_;
};

} // namespace MFCUtil
