#pragma once

// Small helpers of the window tests.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "ui/CommandEvent.h"

#include <functional>
#include <vector>

namespace uitest {

// Delivers a mouse event to the widget directly, as the window system would.
inline void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// The bounding box of the pixels that match.
inline QRect pixelsWhere(const QImage& img, const std::function<bool(QRgb)>& match)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (match(img.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

inline QImage solidImage(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Records the commands posted to it, or, as an event filter, to the object
// it watches.
struct CommandSink : QObject {
    std::vector<int> ids;
    bool event(QEvent* e) override
    {
        if (e->type() != CommandEvent::eventType())
            return QObject::event(e);
        ids.push_back(static_cast<CommandEvent*>(e)->commandId());
        return true;
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == CommandEvent::eventType())
            ids.push_back(static_cast<CommandEvent*>(e)->commandId());
        return false;
    }
};

} // namespace uitest
