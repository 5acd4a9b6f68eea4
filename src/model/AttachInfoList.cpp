#include "model/AttachInfoList.h"

AttachInfoList::~AttachInfoList() = default;
