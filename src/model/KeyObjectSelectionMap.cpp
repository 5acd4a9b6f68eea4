#include "model/KeyObjectSelectionMap.h"

KeyObjectSelectionMap::~KeyObjectSelectionMap() = default;
