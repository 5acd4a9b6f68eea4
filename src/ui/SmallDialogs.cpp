#include "ui/SmallDialogs.h"

#include "ui/SysDraw.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

SelfDestructDlg::SelfDestructDlg(int dialogId, QWidget* parent) : QDialog(parent), dialogId_(dialogId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

PictureDlg::PictureDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), closeButton_(new QToolButton(this))
{
    setObjectName(QStringLiteral("d%1").arg(kDialogId));
    closeButton_->setObjectName(QStringLiteral("c%1").arg(kCloseButtonId));
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    closeButton_->setAutoRaise(true);
    connect(closeButton_, &QToolButton::clicked, this, &QDialog::reject);
    MFCUtil::dragByAnyPoint(this);
}

const QImage* PictureDlg::setBitmap(const QImage* bitmap)
{
    const QImage* previous = bitmap_;
    bitmap_ = bitmap;
    if (isVisible() && bitmap != previous)
        layout();
    return previous;
}

void PictureDlg::layout()
{
    const QSize client = bitmap_ && !bitmap_->isNull() ? bitmap_->size() : kEmptySize;
    const QPoint centre = geometry().center();
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setContentsMargins(border, border, border, border);
    resize(client.width() + 2 * border, client.height() + 2 * border);
    move(centre - QPoint(width() / 2, height() / 2));
    update();
}

int PictureDlg::exec()
{
    layout();
    move(QCursor::pos() - QPoint(width() / 2, height() / 2));
    return QDialog::exec();
}

void PictureDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect client = contentsRect();
    if (bitmap_ && !bitmap_->isNull())
        p.drawImage(client.topLeft(), *bitmap_, QRect(QPoint(0, 0), client.size()));
    else
        p.fillRect(client, palette().color(QPalette::Window));
    MFCUtil::drawEdge(p, rect(), MFCUtil::Edge::RaisedInner);
}

void PictureDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The close box moves with the right edge.
    const int side = 14;
    const QRect client = contentsRect();
    closeButton_->setGeometry(client.right() - side - 2, client.top() + 2, side, side);
}

namespace MFCUtil {
namespace {

// Moves its window while the left button drags on it.
class DragFilter : public QObject {
public:
    explicit DragFilter(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != window_ || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove))
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            offset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
            window_->move(mouse->globalPosition().toPoint() - offset_);
        return false;
    }

private:
    QWidget* window_;
    QPoint offset_;
};

} // namespace

void dragByAnyPoint(QWidget* window)
{
    if (window)
        window->installEventFilter(new DragFilter(window));
}

ClipRectUtil::ClipRectUtil(QPainter* painter, const QRect& logicalRect) : painter_(painter)
{
    if (!painter_)
        return;
    const QTransform toDevice = painter_->transform();
    const QPoint topLeft = toDevice.map(logicalRect.topLeft());
    const QPoint bottomRight = toDevice.map(QPoint(logicalRect.left() + logicalRect.width(),
                                                   logicalRect.top() + logicalRect.height()));
    painter_->setTransform(QTransform());
    painter_->setClipRect(QRect(topLeft, bottomRight));  // corners included
    painter_->setTransform(toDevice);
}

ClipRectUtil::~ClipRectUtil()
{
    if (painter_)
        painter_->setClipping(false);
}

} // namespace MFCUtil
