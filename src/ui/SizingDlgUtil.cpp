#include "ui/SizingDlgUtil.h"

#include <QWidget>

SizingDlgUtil::SizingDlgUtil(QWidget* dialog) : dialog_(dialog) {}

SizingDlgUtil::~SizingDlgUtil() = default;

QWidget* SizingDlgUtil::control(int id) const
{
    if (!dialog_ || id == 0)
        return nullptr;
    return dialog_->findChild<QWidget*>(QStringLiteral("c%1").arg(id));
}

SizingDlgUtil::Entry* SizingDlgUtil::addControl(QWidget* control, int anchorFlags, int companionId)
{
    if (!dialog_ || !control)
        return nullptr;
    if (!hasReference_) {
        reference_ = dialog_->rect();
        hasReference_ = true;
    }
    auto entry = std::make_unique<Entry>();
    entry->rect = QRect(control->mapTo(dialog_, QPoint(0, 0)), control->size());
    bool ok = false;
    const int id = control->objectName().mid(1).toInt(&ok);
    entry->id = ok && control->objectName().startsWith('c') ? id : 0;
    entry->companionId = companionId;
    if (QWidget* companion = this->control(companionId))
        entry->companionOffset = entry->rect.topLeft() - companion->mapTo(dialog_, QPoint(0, 0));
    entry->moveRight = anchorFlags & kMoveRight;
    entry->moveBottom = anchorFlags & kMoveBottom;
    entry->stretchWidth = anchorFlags & kStretchWidth;
    entry->stretchHeight = anchorFlags & kStretchHeight;
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

SizingDlgUtil::Entry* SizingDlgUtil::addControlById(int id, int anchorFlags, int companionId)
{
    return addControl(control(id), anchorFlags, companionId);
}

void SizingDlgUtil::onSize(bool redraw)
{
    if (!dialog_)
        return;
    const QRect now = dialog_->rect();
    const int dx = now.width() - reference_.width();
    const int dy = now.height() - reference_.height();
    for (const auto& e : entries_) {
        QWidget* c = control(e->id);
        if (!c)
            continue;
        QPoint at = e->rect.topLeft();
        if (e->moveRight)
            at.rx() += dx;
        if (e->moveBottom)
            at.ry() += dy;
        const int width = e->stretchWidth ? e->rect.width() + dx : c->width();
        const int height = e->stretchHeight ? e->rect.height() + dy : c->height();
        // Positions are in the dialog's client coordinates.
        const QPoint inParent = c->parentWidget() ? c->parentWidget()->mapFrom(dialog_, at) : at;
        if (e->moveRight || e->moveBottom)
            c->move(inParent);
        if (e->stretchWidth || e->stretchHeight)
            c->resize(width, height);
        if (redraw)
            c->update();
        if (QWidget* companion = control(e->companionId)) {
            const QPoint companionAt = at - e->companionOffset;
            companion->move(companion->parentWidget() ? companion->parentWidget()->mapFrom(dialog_, companionAt)
                                                      : companionAt);
            if (redraw)
                companion->update();
        }
    }
}
