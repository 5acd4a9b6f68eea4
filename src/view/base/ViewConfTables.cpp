#include "view/base/ViewConfTables.h"

#include "view/base/RunZadirurOvizoCtrl.h"

void registerViewConfTables()
{
    RunZadirurOvizoCtrl::registerFactory();
}
