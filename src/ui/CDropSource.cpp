#include "ui/CDropSource.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

CDropSource::Decision CDropSource::QueryContinueDrag(bool escapePressed, Qt::MouseButtons buttons)
{
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    if (escapePressed || (buttons & both) == both)
        return kCancel;
    if (buttons & both)
        return kContinue;
    return kDrop;
}

CDropSource::CDropSource()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

CDropSource::~CDropSource()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool CDropSource::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (QueryContinueDrag(false, mouse->buttons()) == kCancel) {
            // The platform's drag loop ends on Escape.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &escape);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
