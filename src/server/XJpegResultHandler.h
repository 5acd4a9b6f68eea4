#pragma once

// The receiver of a server-rendered JPEG of an image ("?xJpeg&..." GET):
// the whole body is decoded into the image record's pixel image, shown with
// the window 256/128 while the record keeps its own parameters.

#include "server/http/CHttpRequestExt.h"

class ImageInfo;
class Logger;
class VMkRequester;

class XJpegResultHandler : public CHttpRequestExt {
public:
    // requester gives the HTTP settings (time-outs, TLS, reply bound) and may
    // be null; image is not owned; logger may be null. The three option
    // values are kept for the image requests, which pass 0.
    XJpegResultHandler(VMkRequester* requester, Logger* logger, void* data, ImageInfo* image, int option1 = 0,
                       int option2 = 0, int option3 = 0);
    ~XJpegResultHandler() override;

    void* getData() const { return data; }
    VMkRequester* getRequester() const { return requester; }
    int getOption(int index) const { return index >= 0 && index < 3 ? optionValues[index] : 0; }

protected:
    // Raises VMkReadException: 939 for an empty body, 940 when it is no
    // JPEG the decoder can read.
    void onReceived(MemVMkStream& body) override;

private:
    VMkRequester* requester;
    Logger* logger;
    void* data;
    ImageInfo* image;
    int optionValues[3];
};
