#include "view/panels/HistoryListWnd.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

HistoryListWnd::HistoryListWnd() = default;

HistoryListWnd::~HistoryListWnd() = default;

bool HistoryListWnd::create(QWidget* frame)
{
    if (!frame || list_)
        return false;
    setParent(frame, Qt::Tool | Qt::FramelessWindowHint);
    list_ = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    return true;
}

void HistoryListWnd::showFor(QWidget* pane, QWidget* listWnd, int kind, bool extend)
{
    if (!list_)
        return;
    pane_ = pane;
    kind_ = kind;
    extend_ = extend;
    QWidget* over = listWnd ? listWnd : pane;
    if (over) {
        const QRect area(over->mapToGlobal(QPoint(0, 0)), over->size());
        setGeometry(area.x(), area.y(), extend ? std::max(area.width(), sizeHint().width()) : area.width(),
                    area.height());
    }
    show();
    raise();
}
