#include "server/ImageAccessDicomWeb.h"

#include "model/StudyInfo.h"
#include "model/StudySources.h"
#include "server/DicomWeb.h"
#include "server/http/VMkRequester.h"

IDicomWebAccess* dicomWebOfStudy(const StudyInfo* study)
{
    if (!study || study->getSourceKind() != StudyInfo::kSourceDicomWeb)
        return nullptr;
    return dynamic_cast<IDicomWebAccess*>(study->getDicomWebSource());
}

IDicomWebAccess* dicomWebOfRequester(const VMkRequester* requester)
{
    return requester ? dynamic_cast<IDicomWebAccess*>(requester->getDicomWeb()) : nullptr;
}
