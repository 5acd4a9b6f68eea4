// Stands in for the reading of parameter records from an attached file
// until that reader lands; delete this file then.
#include "model/ImageInfo.h"

void ImageInfo::readDicomParameters() {}
