#include "view/accordion/AccordionWnd.h"

AccordionWnd::AccordionWnd(QXImageDoc* doc) : document(doc) {}

bool AccordionWnd::create(QWidget* parent, int controlId)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QStringLiteral("c%1").arg(controlId));
    return true;
}

bool AccordionWnd::handleKey(unsigned)
{
    return false;
}
