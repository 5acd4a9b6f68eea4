#include "view/printengine/ViewPrintEngine.h"

ViewPrintEngine& ViewPrintEngine::instance()
{
    static ViewPrintEngine engine;
    return engine;
}

bool ViewPrintEngine::readyToPrint(bool quick)
{
    return readyStep ? readyStep(*this, quick) : true;
}

bool ViewPrintEngine::print(bool quick)
{
    ++printRuns;
    return printStep ? printStep(*this, quick) : true;
}

void ViewPrintEngine::runSetupDialog(QWidget* owner, QXImageDoc* document)
{
    ++dialogRuns;
    if (dialogStep)
        dialogStep(*this, owner, document);
}
