#include "server/XJpegResultHandler.h"

#include "model/ImageInfo.h"
#include "model/ImageParam.h"
#include "server/ImageResultHandler.h"
#include "server/http/VMkRequester.h"
#include "util/MemVMkStream.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/VMkReadException.h"

XJpegResultHandler::XJpegResultHandler(VMkRequester* requester, Logger* logger, void* data, ImageInfo* image,
                                       int option1, int option2, int option3)
    : requester(requester), logger(logger), data(data), image(image), optionValues{option1, option2, option3}
{
    if (requester)
        setOptions(requester->httpOptions());
}

XJpegResultHandler::~XJpegResultHandler() = default;

void XJpegResultHandler::onReceived(MemVMkStream& body)
{
    const std::vector<std::uint8_t>& bytes = body.buffer();
    if (bytes.empty())
        throw VMkReadException(util::getMessage(msg::InvalidJpegFileSize_939));
    if (!image)
        return;
    // The record gets a parameter record first when it has none, so that
    // the copy below always has one to restore.
    image->prepareCompressedImage();
    ImageParam* param = image->getImageParam();
    ImageParam saved;
    if (param)
        saved.copyFrom(*param);
    decodeJpegImage(bytes.data(), bytes.size(), ImageResultHandler::codecOfCompressionKind(0), *image, logger, true);
    if (param) {
        param->hasDefaultWindow = true;
        param->defaultWindowWidth = 256;
        param->defaultWindowCenter = 128;
    }
    image->updateFromCompressedImage();
    if (param)
        param->copyFrom(saved);
}
