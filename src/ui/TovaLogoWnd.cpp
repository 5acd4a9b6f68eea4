#include "ui/TovaLogoWnd.h"

TovaLogoWnd::TovaLogoWnd(QWidget* parent, int controlId) : QWidget(parent)
{
    setObjectName(QStringLiteral("c%1").arg(controlId));
}
