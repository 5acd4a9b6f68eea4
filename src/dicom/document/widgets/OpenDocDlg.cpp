#include "dicom/document/widgets/OpenDocDlg.h"

#include "model/ImageInfoList.h"

OpenDocDlg::OpenDocDlg(QWidget* parent) : QDialog(parent) {}

OpenDocDlg::~OpenDocDlg() = default;

void OpenDocDlg::setImages(const ImageInfoList& images)
{
    images_.assign(images.begin(), images.end());
    chosen_ = nullptr;
}

void OpenDocDlg::releaseImages()
{
    images_.clear();
    chosen_ = nullptr;
}
