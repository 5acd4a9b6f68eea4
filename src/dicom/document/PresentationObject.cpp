#include "dicom/document/PresentationObject.h"

PresentationObject::~PresentationObject() = default;
