#include "app/LocalPrintConf.h"

namespace LocalPrintConf {

bool initial()
{
    return true;
}

void saveLocalPrintINI() {}

} // namespace LocalPrintConf
