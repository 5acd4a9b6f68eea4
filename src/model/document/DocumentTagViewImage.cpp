#include "model/document/DocumentTagViewImage.h"

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"

ImageInfo* DocumentTagViewImage::image() const
{
    const ImageModel* model = document_.getActiveModel();
    return model ? model->getFocusImage() : nullptr;
}

SFDicomFile* DocumentTagViewImage::getDicomFile()
{
    const ImageInfo* focus = image();
    return focus ? focus->getDicomFile() : nullptr;
}

bool DocumentTagViewImage::loadDicomFile()
{
    ImageInfo* focus = image();
    return focus && focus->loadDicomFile(ImageModel::dictionary());
}

bool DocumentTagViewImage::isStudyBlanked() const
{
    const ImageInfo* focus = image();
    const StudyInfo* study = focus ? focus->getStudy() : nullptr;
    return study && study->isAnonymised();
}
