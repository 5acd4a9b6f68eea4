#include "view/base/ViewConfTables.h"

#include "view/base/GestureCtrl.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/OverlayFontList.h"
#include "view/base/OverlayLuaScript.h"
#include "view/base/RunZadirurOvizoCtrl.h"

void registerViewConfTables()
{
    RunZadirurOvizoCtrl::registerFactory();
    KeyConfigCtrl::registerFactory();
    GestureCtrl::registerFactory();
    OverlayFontList::registerFactory();
    OverlayLuaScript::registerFactory();
}
