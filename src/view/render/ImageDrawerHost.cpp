#include "view/render/ImageDrawerHost.h"

#include "model/document/ImageModel.h"
#include "waveform/VideoClient.h"

#include <atomic>

namespace {

ImageDrawerHost& baseHost()
{
    static ImageDrawerHost host;
    return host;
}

std::atomic<ImageDrawerHost*> installedHost{nullptr};

} // namespace

ImageDrawerHost& ImageDrawerHost::instance()
{
    ImageDrawerHost* host = installedHost.load();
    return host ? *host : baseHost();
}

void ImageDrawerHost::install(ImageDrawerHost* host)
{
    installedHost.store(host);
}

FusionParameter* ImageDrawerHost::fusionParameter(ImageModel&)
{
    return nullptr;
}

ImageInfo* ImageDrawerHost::fusionImage(ImageModel&, ImageInfo&)
{
    return nullptr;
}

FusionParameter* ImageDrawerHost::dsaParameter(ImageModel&)
{
    return nullptr;
}

ImageInfo* ImageDrawerHost::dsaMaskImage(ImageModel&, ImageInfo&)
{
    return nullptr;
}

POINT ImageDrawerHost::dsaShift(ImageModel&)
{
    return POINT{0, 0};
}

void ImageDrawerHost::applyColorMap(ImageModel&, ImageInfo&, bool) {}

std::string ImageDrawerHost::annotationAuthorSetting(ImageModel&)
{
    return "ALL";
}

std::string ImageDrawerHost::selectedAuthor(ImageModel&)
{
    return {};
}

void ImageDrawerHost::drawPresentationStates(QPainter*, ImageModel&, ImageInfo&) {}

void ImageDrawerHost::drawPerfusionRois(QPainter*, ImageInfo&, bool, const std::vector<std::string>&) {}

void ImageDrawerHost::drawDocumentShutter(QPainter*, QXImageDoc&, ImageInfo&) {}

void ImageDrawerHost::drawRectShutter(QPainter*, ImageInfo&, POINT) {}

std::vector<ImageDrawerHost::SphericalVoi*> ImageDrawerHost::sphericalVois(ImageModel&)
{
    return {};
}

bool ImageDrawerHost::spineLabels(QXImageDoc&, ImageInfo&, SpineLabelSet&)
{
    return false;
}

void ImageDrawerHost::drawFindings(QPainter*, QXImageDoc&, ImageInfo&, bool) {}

void ImageDrawerHost::drawEditedObject(QPainter*, ImageModel&, ImageInfo&) {}

SRDoc* ImageDrawerHost::currentSrDocument(QXImageDoc&)
{
    return nullptr;
}

std::vector<SRDoc*> ImageDrawerHost::srDocuments(ImageModel&)
{
    return {};
}

std::vector<ImageDrawerHost::SrGraphic*> ImageDrawerHost::srGraphics(SRDoc&, const ImageInfo&)
{
    return {};
}

void ImageDrawerHost::drawTrialTargets(QPainter*, QXImageDoc&, ImageModel&, ImageInfo&, bool) {}

std::vector<ImageDrawerHost::Patient> ImageDrawerHost::patients(QXImageDoc&)
{
    return {};
}

std::string ImageDrawerHost::currentPatientId(QXImageDoc&)
{
    return {};
}

bool ImageDrawerHost::isReferenceStudy(QXImageDoc&, const StudyInfo&)
{
    return false;
}

bool ImageDrawerHost::currentStudyPosition(QXImageDoc&, const StudyInfo&, std::string&)
{
    return false;
}

bool ImageDrawerHost::checkedImage(QXImageDoc&, const ImageInfo&, std::vector<std::string>&)
{
    return false;
}

void ImageDrawerHost::notifyDocument(QXImageDoc&, int) {}

bool ImageDrawerHost::videoShowing(ImageModel& model, const ImageInfo& image)
{
    VideoClient* client = model.findVideoClient(&image);
    return client && client->command1();
}

bool ImageDrawerHost::takeSnapshot(QPainter*, int, int, ImageInfo&, ImageDrawer&)
{
    return false;
}
