#include "ui/TovaPatientWnd.h"

TovaPatientWnd::TovaPatientWnd(QXImageDoc* doc, QWidget* parent, int controlId) : QWidget(parent), document(doc)
{
    setObjectName(QStringLiteral("c%1").arg(controlId));
}
