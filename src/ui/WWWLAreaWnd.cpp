#include "ui/WWWLAreaWnd.h"

WWWLAreaWnd::WWWLAreaWnd(QWidget* parent, int controlId) : QWidget(parent)
{
    if (controlId != 0)
        setObjectName(QStringLiteral("c%1").arg(controlId));
    if (parent)
        hide();
}

void WWWLAreaWnd::setModel(ImageModel* model)
{
    model_ = model;
    ++refreshes_;
    update();
}
