#pragma once

// The rows of the server's series and image template: per row the series'
// columns 0 to 12, then the image's attribute slots 0 to 33 (47 columns at
// most). In study mode a run of rows with one series UID builds one series
// of the study and every row a new image record of it; in single-image mode
// every row is written into the target image. Images that need their DICOM
// header after the request (mammography, and tomosynthesis by the rules of
// their class) are collected.

#include "model/ImageInfoList.h"
#include "server/http/VMkHandler.h"

#include <memory>
#include <string>

class ImageInfo;
class SeriesInfo;
class StudyInfo;

class SeriesImageResultHandler : public VMkHandler {
public:
    static constexpr int kMaxColumns = 47;

    SeriesImageResultHandler(StudyInfo* study, bool thinSlice);
    explicit SeriesImageResultHandler(ImageInfo* target);
    ~SeriesImageResultHandler() override;

    void onBegin() override;
    void onRowBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;
    void onRowEnd() override;
    void onEnd() override;

    // The images that need their header, in row order (not owned).
    const ImageInfoList& getPostProcessList() const { return postProcess; }

private:
    void onSeriesColumn(int n, const std::string& text);
    void onImageColumn(int slot, const std::string& text);
    bool needsHeader(const ImageInfo& image) const;

    std::string buffer;
    int column = 0;
    StudyInfo* study = nullptr;
    SeriesInfo* series = nullptr;
    std::unique_ptr<SeriesInfo> ownSeries;  // single-image mode: the row's series
    ImageInfo* image = nullptr;
    ImageInfo* target = nullptr;
    bool sameSeries = false;
    bool thinSlice = false;
    std::string column4;
    ImageInfoList postProcess{false};
};
