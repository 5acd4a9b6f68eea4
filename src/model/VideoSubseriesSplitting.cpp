#include "model/VideoSubseriesSplitter.h"

#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/SubseriesLog.h"
#include "model/SubseriesOptions.h"
#include "settings/profile/MammoImageClasses.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <algorithm>
#include <vector>

namespace {

bool isVideoImage(const ImageInfo* image)
{
    return image->getFrameCount() > 1 || image->getMovieFlag();
}

bool holdsVideo(const SeriesInfo* series)
{
    return series && (series->hasMultiFrame() || series->hasMovie());
}

// Subseries cloned from one series while it is split.
class SubseriesBuilder {
public:
    SubseriesBuilder(StudyInfo* study, const SeriesInfo* source) : study_(study), source_(source) {}
    ~SubseriesBuilder()
    {
        for (SeriesInfo* s : list_) {
            s->clearImages();
            delete s;
        }
    }
    SubseriesBuilder(const SubseriesBuilder&) = delete;
    SubseriesBuilder& operator=(const SubseriesBuilder&) = delete;

    SeriesInfo* add()
    {
        list_.push_back(source_->clone(study_));
        return list_.back();
    }

    // Consecutive images of one SOP Instance UID share a subseries; every
    // image starts one with perImage. videosOnly passes still images over.
    void group(bool videosOnly, bool perImage)
    {
        SeriesInfo* current = nullptr;
        const std::string* lastUid = nullptr;
        for (int i = 0; i < source_->getImageCount(); ++i) {
            ImageInfo* image = source_->getImage(i);
            if (!image || (videosOnly && !isVideoImage(image)))
                continue;
            const std::string& uid = image->getAttr(ImageAttr::SopInstanceUid);
            if (perImage || !current || uid != *lastUid)
                current = add();
            current->addImage(image);
            lastUid = &uid;
        }
    }

    // Breast tomosynthesis and mammography images: those of the reference
    // image's tomosynthesis object are returned to stay in the series, the
    // others are grouped by SOP Instance UID. Images of other kinds are not
    // considered and are returned to stay as well. Every image gets its
    // tomosynthesis kind completed, from the reference for those that stay,
    // from the first image of its subseries for the others.
    std::vector<ImageInfo*> groupTomosynthesis()
    {
        std::vector<ImageInfo*> staying;
        const ImageInfo* reference = source_->getFirstImage();
        SeriesInfo* current = nullptr;
        const std::string* lastUid = nullptr;
        for (int i = 0; i < source_->getImageCount(); ++i) {
            ImageInfo* image = source_->getImage(i);
            if (!image)
                continue;
            if (!util::isMammographyImage(*image) && !util::isTomosynthesisImage(*image)) {
                staying.push_back(image);
                continue;
            }
            if (util::staysInTomosynthesisSeries(reference, image)) {
                util::classifyMammoImageKind(reference, image);
                staying.push_back(image);
                continue;
            }
            const std::string& uid = image->getAttr(ImageAttr::SopInstanceUid);
            if (!current || uid != *lastUid)
                current = add();
            util::classifyMammoImageKind(current->getFirstImage(), image);
            current->addImage(image);
            lastUid = &uid;
        }
        return staying;
    }

    void gatherStills()
    {
        SeriesInfo* stills = nullptr;
        for (int i = 0; i < source_->getImageCount(); ++i) {
            ImageInfo* image = source_->getImage(i);
            if (!image || isVideoImage(image))
                continue;
            if (!stills)
                stills = add();
            stills->addImage(image);
        }
    }

    std::size_t size() const { return list_.size(); }
    // Hands the subseries over, numbered 1, 2, ... after the series number.
    std::vector<SeriesInfo*> release(const std::string& number)
    {
        std::vector<SeriesInfo*> out;
        out.swap(list_);
        for (std::size_t k = 0; k < out.size(); ++k) {
            const int n = static_cast<int>(k + 1);
            out[k]->setSeriesNumber(number + "-" + std::to_string(n), n);
            for (int i = 0; i < out[k]->getImageCount(); ++i)
                out[k]->getImage(i)->setSubseriesNo(n);
        }
        return out;
    }

private:
    StudyInfo* study_;
    const SeriesInfo* source_;
    std::vector<SeriesInfo*> list_;
};

} // namespace

void VideoSubseriesSplitter::writeLog(const StudyInfo* study, Logger* log, const std::string& label,
                                      const std::string& message)
{
    writeSubseriesLog(study, log, label, message, Logger::kDebug);
}

void VideoSubseriesSplitter::writeLog(const StudyInfo* study, const SubseriesOptions* options,
                                      const std::string& label, const std::string& message)
{
    if (options)
        writeLog(study, options->log, label, message);
}

void VideoSubseriesSplitter::logMethod(int number) const
{
    writeLog(study_, log_, util::getMessage(msg::Video_3042), util::getMessage(static_cast<std::uint32_t>(number)));
}

bool VideoSubseriesSplitter::studyHasVideo() const
{
    if (!study_)
        return false;
    for (int i = 0; i < study_->getChildCount(); ++i)
        if (holdsVideo(study_->getSeries(i)))
            return true;
    return false;
}

bool VideoSubseriesSplitter::keepSeries()
{
    if (!studyHasVideo())
        return false;
    logMethod(msg::DoNotSplitToSubseries_3043);
    return true;
}

bool VideoSubseriesSplitter::splitLikeStillImages()
{
    logMethod(msg::SplitIntoSubseriesTheSameWay_3044);
    return false;
}

bool VideoSubseriesSplitter::splitPerImage()
{
    const bool done = splitSeries(kPerImage);
    if (done)
        logMethod(msg::SplitEachImageIntoSubseries_3045);
    return done;
}

bool VideoSubseriesSplitter::splitBySopInstance()
{
    const bool done = splitSeries(0);
    if (done)
        logMethod(msg::SplitIntoSubseriesByEachSOP_3046);
    return done;
}

bool VideoSubseriesSplitter::splitVideoAndStill()
{
    const bool done = splitSeries(kVideoAndStill);
    if (done)
        logMethod(msg::SplitVideosAndStaticImagesInto_3047);
    return done;
}

bool VideoSubseriesSplitter::splitVideoAndStillStillsFirst()
{
    const bool done = reorderByVideo(false);
    if (done)
        logMethod(msg::SplitVideosAndStaticImagesInto_3048);
    return done;
}

bool VideoSubseriesSplitter::splitVideoAndStillVideosFirst()
{
    const bool done = reorderByVideo(true);
    if (done)
        logMethod(msg::SplitVideosAndStaticImagesInto_3049);
    return done;
}

bool VideoSubseriesSplitter::splitAllBySopInstance()
{
    splitSeries(kAllBySop);
    return false;
}

bool VideoSubseriesSplitter::splitMammography()
{
    splitSeries(kTomosynthesis);
    return false;
}

bool VideoSubseriesSplitter::reorderByVideo(bool videosFirst)
{
    if (!splitSeries(kVideoAndStill))
        return false;
    std::vector<TreeItem*> children;
    while (study_->getChildCount() > 0)
        children.push_back(study_->takeChild(0));
    std::stable_partition(children.begin(), children.end(), [videosFirst](TreeItem* item) {
        return holdsVideo(dynamic_cast<SeriesInfo*>(item)) == videosFirst;
    });
    for (std::size_t i = 0; i < children.size(); ++i)
        study_->insertChild(static_cast<unsigned>(i), children[i]);
    return true;
}

bool VideoSubseriesSplitter::splitOne(unsigned& index, SeriesInfo* series, int mode)
{
    SubseriesBuilder subseries(study_, series);
    bool grouped = false;
    bool video = false;
    std::vector<ImageInfo*> staying;
    if (mode & kAllBySop) {
        subseries.group(false, mode & kPerImage);
        grouped = true;
    } else if (mode & kTomosynthesis) {
        if (series->getFirstImage()) {
            staying = subseries.groupTomosynthesis();
            grouped = true;
        }
    } else if (holdsVideo(series)) {
        if (mode & kVideoAndStill) {
            subseries.gatherStills();
            subseries.group(true, mode & kPerImage);
        } else {
            subseries.group(false, mode & kPerImage);
        }
        grouped = video = true;
    }
    if (!grouped || subseries.size() < 2) {
        ++index;
        return video;
    }
    const std::vector<SeriesInfo*> parts = subseries.release(series->getValue(1, 0));
    series->clearImages();
    if (staying.empty()) {
        study_->takeChild(index);
        delete series;
    } else {
        // The images that stay keep the series, with its subseries after it.
        for (ImageInfo* image : staying)
            series->addImage(image);
        ++index;
    }
    for (SeriesInfo* part : parts)
        study_->insertChild(index++, part);
    return video;
}

bool VideoSubseriesSplitter::splitSeries(int mode)
{
    if (!study_)
        return false;
    bool result = false;
    for (unsigned i = 0; i < static_cast<unsigned>(study_->getChildCount());) {
        auto* series = dynamic_cast<SeriesInfo*>(study_->getChild(i));
        if (!series) {
            ++i;
            continue;
        }
        if (splitOne(i, series, mode))
            result = true;
    }
    return result && !(mode & (kAllBySop | kTomosynthesis));
}
