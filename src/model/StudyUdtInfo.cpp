#include "model/StudyUdtInfo.h"

StudyUdtInfo::~StudyUdtInfo() = default;
