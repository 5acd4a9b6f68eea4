#include "dicom/document/DocumentObject.h"

DocumentObject::~DocumentObject() = default;
