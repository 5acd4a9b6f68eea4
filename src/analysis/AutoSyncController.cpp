#include "analysis/AutoSyncController.h"

int AutoSyncController::runCT(bool)
{
    return 0;
}

int AutoSyncController::init()
{
    return 0;
}

int AutoSyncController::run()
{
    return 0;
}
