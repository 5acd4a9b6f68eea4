#include "app/QXImageView.h"

QXImageView::QXImageView(QWidget* parent) : QWidget(parent)
{
    setObjectName("QXImageView");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

QXImageView::~QXImageView() = default;

void QXImageView::addGarbageWnd(QWidget* window)
{
    if (!window)
        return;
    window->hide();
    garbage_.emplace_back(window);
}

int QXImageView::clearGarbageWnd()
{
    int count = 0;
    std::vector<QPointer<QWidget>> queued;
    queued.swap(garbage_);
    for (QPointer<QWidget>& w : queued)
        if (w) {
            delete w.data();
            ++count;
        }
    return count;
}
