#include "app/CLocalPrintHelper.h"

bool CLocalPrintHelper::init()
{
    return true;
}
