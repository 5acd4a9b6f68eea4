// The operations of a study on its series: organising them into subseries
// (and undoing it), merging another reading, summarising, expanding
// multi-frame objects, keyword rules and the lookups over series and images.
// The splits move image pointers between series; only frame expansion and
// merged copies make new image records.

#include "model/StudyInfo.h"

#include "model/ImageInfo.h"
#include "model/ImageInfoKey.h"
#include "model/ImageParam.h"
#include "model/KeyObjectReader.h"
#include "model/KeyObjectSelectionMap.h"
#include "model/SeriesInfo.h"
#include "model/SubseriesLog.h"
#include "model/SubseriesOptions.h"
#include "model/VideoSubseriesSplitter.h"
#include "settings/MovieSettings.h"
#include "settings/profile/SubseriesSettings.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/StudyTextUtil.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>
#include <unordered_map>

namespace {

// More frame records than this are never made from a frame count the file
// claims before its pixel data has been read.
constexpr int kMaxExpandedFrames = 100000;

std::string message(int number)
{
    return util::getMessage(unsigned(number));
}

std::string numberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

bool isSeriesSourceKind(int kind)
{
    return (kind >= StudyInfo::kSourceLocalStore && kind <= 6) || kind == StudyInfo::kSourceDicomWeb;
}

void logLine(Logger* log, const std::string& text)
{
    if (log)
        log->writeLine(Logger::kMessage, text.c_str());
}

// Two images whose orientation cosines differ by more than the tolerance.
bool orientationDiffers(const ImageInfo& a, const ImageInfo& b, double tolerance)
{
    const ImageParam* p = a.getImageParam();
    const ImageParam* q = b.getImageParam();
    const bool hasP = p && p->hasImageOrientation;
    const bool hasQ = q && q->hasImageOrientation;
    if (!hasP || !hasQ)
        return hasP != hasQ;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p->rowCosines[i] - q->rowCosines[i]) > tolerance ||
            std::fabs(p->columnCosines[i] - q->columnCosines[i]) > tolerance)
            return true;
    return false;
}

// The groups of images whose step to the group's first image is 0: each
// group starts with the first image not yet grouped and takes every later
// ungrouped one within 0.001 of it. Cells of that size find the candidates
// without comparing every pair; the test itself is the step's.
std::vector<std::vector<ImageInfo*>> groupByZeroStep(const std::vector<ImageInfo*>& images, int slot)
{
    constexpr double kCell = 0.001;
    const std::size_t n = images.size();
    struct Cell {
        long long x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<long long>()(c.x * 73856093LL ^ c.y * 19349663LL ^ c.z * 83492791LL);
        }
    };
    const auto valueOf = [slot](const ImageInfo* image, double v[3]) {
        const ImageParam* p = image->getImageParam();
        v[0] = v[1] = v[2] = 0;
        if (!p)
            return false;
        if (slot == 21)
            v[0] = p->imagePosition[0], v[1] = p->imagePosition[1], v[2] = p->imagePosition[2];
        else
            v[0] = slot == 16 ? p->imageTime : p->sliceLocation;
        return true;
    };
    const auto cellOf = [&](const double v[3]) {
        const auto q = [&](double d) { return static_cast<long long>(std::floor(d / kCell)); };
        return Cell{q(v[0]), q(v[1]), q(v[2])};
    };
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells;
    std::vector<bool> hasValue(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v[3];
        hasValue[i] = valueOf(images[i], v);
        if (hasValue[i])
            cells[cellOf(v)].push_back(i);
    }
    std::vector<bool> grouped(n);
    std::vector<std::vector<ImageInfo*>> groups;
    for (std::size_t i = 0; i < n; ++i) {
        if (grouped[i])
            continue;
        grouped[i] = true;
        std::vector<std::size_t> members;
        if (hasValue[i]) {
            double v[3];
            valueOf(images[i], v);
            const Cell c = cellOf(v);
            const int reach = slot == 21 ? 1 : 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dz = -reach; dz <= reach; ++dz) {
                        const auto it = cells.find(Cell{c.x + dx, c.y + dy, c.z + dz});
                        if (it == cells.end())
                            continue;
                        for (std::size_t j : it->second) {
                            if (j <= i || grouped[j])
                                continue;
                            int axis = 0;
                            double step = 0;
                            if (images[j]->getGeometryDifference(*images[i], slot, axis, step, -1) && step == 0)
                                members.push_back(j);
                        }
                    }
        }
        std::sort(members.begin(), members.end());
        std::vector<ImageInfo*> group{images[i]};
        for (std::size_t j : members) {
            grouped[j] = true;
            group.push_back(images[j]);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

// Lookups ---------------------------------------------------------------------------

SeriesInfo* StudyInfo::getSeries(int index) const
{
    if (index < 0)
        return nullptr;
    return dynamic_cast<SeriesInfo*>(getChild(unsigned(index)));
}

int StudyInfo::studySeriesImageCount(int series) const
{
    const SeriesInfo* record = getSeries(series);
    return record ? record->getImageCount() : 0;
}

ProfileImageView* StudyInfo::studySeriesImage(int series, int index) const
{
    const SeriesInfo* record = getSeries(series);
    return record ? record->getImage(index) : nullptr;
}

ImageInfo* StudyInfo::getFirstImage() const
{
    const SeriesInfo* series = getSeries(0);
    return series ? series->getFirstImage() : nullptr;
}

ImageInfo* StudyInfo::findImage(const ImageInfoKey& key, SeriesInfo** out) const
{
    for (int i = 0; i < getChildCount(); ++i)
        if (SeriesInfo* series = getSeries(i))
            if (ImageInfo* image = series->findImage(key.uid, key.position)) {
                if (out)
                    *out = series;
                return image;
            }
    return nullptr;
}

int StudyInfo::findSeriesIndex(const std::string& uid, const std::string& number) const
{
    if (uid.empty() && number.empty())
        return -1;
    for (int i = 0; i < getChildCount(); ++i) {
        const SeriesInfo* s = getSeries(i);
        if (s && (uid.empty() || s->getValue(0, 0) == uid) && (number.empty() || s->getValue(1, 0) == number))
            return i;
    }
    return -1;
}

int StudyInfo::findSeriesIndexByNumberKey(const std::string& uid, const std::string& numberKey) const
{
    for (int i = 0; i < getChildCount(); ++i) {
        const SeriesInfo* s = getSeries(i);
        if (s && s->getValue(0, 0) == uid && (numberKey.empty() || s->getNumberKey() == numberKey))
            return i;
    }
    return -1;
}

void StudyInfo::getAllImages(ImageInfoList& out, bool copies) const
{
    for (int i = 0; i < getChildCount(); ++i)
        if (const SeriesInfo* s = getSeries(i))
            for (ImageInfo* image : s->getImageList())
                out.push_back(copies ? image->clone(false) : image);
}

void StudyInfo::collectFilePaths(std::vector<std::string>& out) const
{
    for (int i = 0; i < getChildCount(); ++i)
        if (const SeriesInfo* s = getSeries(i))
            s->collectFilePaths(out);
}

void StudyInfo::collectImagesDerivedFrom(ImageInfoList& out, const std::string& uid) const
{
    for (int i = 0; i < getChildCount(); ++i)
        if (const SeriesInfo* s = getSeries(i))
            s->collectImagesDerivedFrom(out, uid);
}

bool StudyInfo::hasPresenceFlags() const
{
    for (int i = 0; i < getChildCount(); ++i)
        if (const SeriesInfo* s = getSeries(i); s && s->hasPresenceFlags())
            return true;
    return false;
}

std::string StudyInfo::getAxisLetter(int axis)
{
    switch (axis) {
    case 2: return "z";
    case 3: return "y";
    case 4: return "x";
    default: return {};
    }
}

// Organising -------------------------------------------------------------------------

void StudyInfo::organizeSeries(bool allowProfileSplit, SubseriesOptions* profile, bool resortWhenNothingUndone,
                               bool resortAfterSplit)
{
    if (sourceKind_ == kSourceStandIn)
        return;
    const auto eachSeries = [this](auto&& f) {
        for (int i = 0; i < getChildCount(); ++i)
            if (SeriesInfo* s = getSeries(i))
                f(*s);
    };
    if (!undoSubseries() && resortWhenNothingUndone)
        eachSeries([](SeriesInfo& s) {
            s.flattenFrames();
            s.sortByInstanceNumber();
        });
    subseriesState_ = 0;
    Logger* log = profile ? profile->log : nullptr;
    if (hasMammography_) {
        if (applyMammographyProfile(allowProfileSplit, profile) && resortAfterSplit)
            eachSeries([](SeriesInfo& s) { s.sortByInstanceNumber(); });
    } else if (regroupByImageKey()) {
        subseriesState_ = 2;
        writeSubseriesLog(this, log, message(msg::All_3062), message(msg::ReSeries_3063));
    } else if (allowProfileSplit && profile) {
        if (applySystemProfileSubseries(profile)) {
            subseriesState_ = 2;
        } else if (!profile->doNothing) {
            const bool split = applyProfileToSeries(profile);
            subseriesState_ = split ? 2 : 1;
            writeSubseriesLog(this, log, message(msg::StaticImages_3065),
                              message(split ? msg::OrdinarySplitToSubseries_3066 : msg::NotSplitToSubseries_3067));
            if (resortAfterSplit)
                eachSeries([](SeriesInfo& s) { s.sortByInstanceNumber(); });
        } else {
            writeSubseriesLog(this, log, message(msg::StaticImages_3065), message(msg::DoNothing_3068));
        }
    } else {
        subseriesState_ = 1;
        writeSubseriesLog(this, log, message(msg::All_3062), message(msg::DoNotSplitToSubseries_3064));
    }
    eachSeries([](SeriesInfo& s) { s.completeColumns(); });
}

bool StudyInfo::undoSubseries()
{
    if (subseriesState_ != 2)
        return false;
    std::map<std::string, std::string> column12;
    ImageInfoList images;
    for (int i = 0; i < getChildCount(); ++i) {
        SeriesInfo* s = getSeries(i);
        if (!s)
            continue;
        column12.emplace(s->getValue(0, 0), s->getValue(12, 0));
        for (ImageInfo* image : s->getImageList()) {
            images.push_back(image);
            image->takeTiledFrames(images);
            if (image->getPairedImage() && image->ownsPaired())
                images.push_back(image->takePairedImage());
        }
        s->clearImages();
    }
    for (ImageInfo* image : images)
        image->setSubseriesNo(0);
    BranchTreeItem::clearChildren(false);
    images.sort();
    SeriesInfo* current = nullptr;
    const ImageInfo* previous = nullptr;
    int displayIndex = 0;
    for (ImageInfo* image : images) {
        if (!current || image->getAttr(ImageAttr::SeriesInstanceUid) != previous->getAttr(ImageAttr::SeriesInstanceUid) ||
            image->seriesMarks().seriesKind != previous->seriesMarks().seriesKind) {
            current = new SeriesInfo(this, image->seriesMarks().seriesKind);
            current->setFromImage(image);
            current->setDisplayIndex(++displayIndex);
            current->setValueString(12, column12[image->getAttr(ImageAttr::SeriesInstanceUid)]);
            addChild(current);
        }
        current->addImage(image);
        previous = image;
    }
    return true;
}

bool StudyInfo::regroupByImageKey()
{
    if (sourceKind_ != kSourceServer)
        return false;
    std::vector<SeriesInfo*> originals;
    for (int i = 0; i < getChildCount(); ++i)
        if (SeriesInfo* s = getSeries(i))
            originals.push_back(s);
    if (originals.empty() || !originals.front()->getFirstImage() ||
        originals.front()->getFirstImage()->getAttr(ImageAttr::ReseriesNo).empty())
        return false;
    bool moved = false;
    unsigned groupPosition = 0;
    SeriesInfo* group = nullptr;
    std::string groupKey;
    for (SeriesInfo* s : originals) {
        ImageInfoList kept;
        ImageInfoList all;
        s->getImages(all);
        s->clearImages();
        for (ImageInfo* image : all) {
            const std::string& key = image->getAttr(ImageAttr::ReseriesNo);
            if (key.empty()) {
                kept.push_back(image);
                continue;
            }
            if (!group || key != groupKey) {
                group = s->clone(this);
                insertChild(groupPosition++, group);
                groupKey = key;
            }
            group->addImage(image);
            moved = true;
        }
        s->addImages(kept, false);
    }
    for (SeriesInfo* s : originals)
        if (s->getImageCount() == 0)
            for (int i = 0; i < getChildCount(); ++i)
                if (getChild(unsigned(i)) == s) {
                    delete takeChild(unsigned(i));
                    break;
                }
    return moved;
}

bool StudyInfo::applyMammographyProfile(bool allowSplit, SubseriesOptions* profile)
{
    if (!profile || !profile->settings)
        return false;
    const SubseriesSettings& settings = *profile->settings;
    VideoSubseriesSplitter splitter(this, profile->log);
    const std::string title = message(msg::Mammo_3070);
    if (settings.mammoCombine) {
        if (allowSplit)
            splitter.splitMammography();
        combineMammography(allowSplit, settings.mammoUseNewer, settings.mammoSortViewPosition);
        if (allowSplit)
            subseriesState_ = 2;
        writeSubseriesLog(this, profile->log, title, message(msg::Combine_3072));
        return true;
    }
    if (!allowSplit || profile->doNothing) {
        writeSubseriesLog(this, profile->log, title, message(msg::DoNothing_3068));
        return false;
    }
    if (settings.mammoSplitBySopInstanceUid) {
        const bool split = splitter.splitPerImage();
        subseriesState_ = 2;
        writeSubseriesLog(this, profile->log, title, message(msg::SplitEachImageIntoSubseries_3045));
        return split;
    }
    return false;
}

bool StudyInfo::combineMammography(bool allowSplit, bool searchFromEnd, bool sortByView)
{
    std::vector<std::unique_ptr<SeriesInfo>> templates;
    std::map<std::string, SeriesInfo*> templateOf;
    std::vector<ImageInfo*> taking;
    const auto takesPart = [](const ImageInfo* image) {
        const ImageSeriesMarks& m = image->seriesMarks();
        return m.mammoViewIndex != -1 && (m.mammoViewKind == 0 || m.mammoViewKind == 3);
    };
    for (int i = 0; i < getChildCount();) {
        SeriesInfo* s = getSeries(i);
        if (!s) {
            ++i;
            continue;
        }
        ImageInfoList all;
        ImageInfoList kept;
        s->getImages(all);
        SeriesInfo* tmpl = nullptr;
        for (ImageInfo* image : all) {
            if (!takesPart(image)) {
                kept.push_back(image);
                continue;
            }
            if (!tmpl) {
                templates.emplace_back(s->clone(this));
                tmpl = templates.back().get();
                tmpl->setValueString(3, "MG");
            }
            templateOf[image->getAttr(ImageAttr::SopInstanceUid)] = tmpl;
            taking.push_back(image);
        }
        if (!tmpl) {
            ++i;
            continue;
        }
        s->clearImages();
        s->addImages(kept, false);
        if (s->getImageCount() == 0)
            delete takeChild(unsigned(i));
        else
            ++i;
    }
    if (taking.empty())
        return false;
    if (sortByView) {
        const auto before = [](const ImageInfo* a, const ImageInfo* b) {
            const ImageSeriesMarks& x = a->seriesMarks();
            const ImageSeriesMarks& y = b->seriesMarks();
            if (const int c = x.mammoViewText.compare(y.mammoViewText))
                return c < 0;
            if (x.mammoViewIndex != y.mammoViewIndex)
                return x.mammoViewIndex < y.mammoViewIndex;
            if (x.mammoSideIndex != y.mammoSideIndex)
                return x.mammoSideIndex < y.mammoSideIndex;
            const int ta = util::leadingInt(a->getAttr(ImageAttr::ImageTime));
            const int tb = util::leadingInt(b->getAttr(ImageAttr::ImageTime));
            if (ta != tb)
                return ta < tb;
            return util::leadingInt(a->getAttr(ImageAttr::InstanceNumber)) <
                   util::leadingInt(b->getAttr(ImageAttr::InstanceNumber));
        };
        for (std::size_t i = 0; i + 1 < taking.size(); ++i)
            for (std::size_t j = i + 1; j < taking.size(); ++j)
                if (before(taking[j], taking[i]))
                    std::swap(taking[i], taking[j]);
    }
    std::deque<ImageInfo*> remaining(taking.begin(), taking.end());
    unsigned insertAt = 0;
    int n = 0;
    while (!remaining.empty()) {
        ImageInfo* image = remaining.front();
        remaining.pop_front();
        ImageInfo* partner = nullptr;
        const ImageSeriesMarks& m = image->seriesMarks();
        if (allowSplit && m.mammoViewText.empty()) {
            const auto fits = [&](const ImageInfo* other) {
                const ImageSeriesMarks& o = other->seriesMarks();
                return o.mammoViewText.empty() && o.mammoViewIndex == m.mammoViewIndex &&
                       o.mammoSideIndex != m.mammoSideIndex;
            };
            if (searchFromEnd) {
                const auto it = std::find_if(remaining.rbegin(), remaining.rend(), fits);
                if (it != remaining.rend()) {
                    partner = *it;
                    remaining.erase(std::next(it).base());
                }
            } else {
                const auto it = std::find_if(remaining.begin(), remaining.end(), fits);
                if (it != remaining.end()) {
                    partner = *it;
                    remaining.erase(it);
                }
            }
        }
        ++n;
        SeriesInfo* series = templateOf[image->getAttr(ImageAttr::SopInstanceUid)]->clone(this);
        ImageInfo* carrier = image;
        for (ImageInfo* member : {image, partner})
            if (member) {
                member->setSubseriesNo(n);
                member->setAttrString(ImageAttr::SeriesInstanceUid, series->getValue(0, 0));
            }
        if (partner) {
            carrier = m.mammoSideIndex != 1 ? image : partner;
            ImageInfo* carried = carrier == image ? partner : image;
            carrier->setPairedImage(carried, true);
            carrier->seriesMarks().combined = true;
        }
        series->addImage(carrier);
        series->setSeriesNumber(carrier->getAttr(ImageAttr::SeriesNumber) + "-" + std::to_string(n), n);
        insertChild(insertAt++, series);
    }
    return true;
}

bool StudyInfo::applySystemProfileSubseries(SubseriesOptions* profile)
{
    VideoSubseriesSplitter splitter(this, profile ? profile->log : nullptr);
    if (!profile || !profile->settings)
        return splitter.splitLikeStillImages();
    if (profile->fixedSplitter >= 0)
        return splitter.run(profile->fixedSplitter);
    const SystemProfile::Profile& entry =
        profile->settings->systemProfile.findProfile(SystemProfile::Key(col(27), col(39)));
    std::string text = message(msg::IsApplied_3069);
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, entry.name);
    writeSubseriesLog(this, profile->log, message(msg::Profile_1546), text);
    return splitter.run(entry.subseries.splitMovieMethod);
}

bool StudyInfo::splitSubseries(int previousAxis, double previousStep, int axis, double step,
                               const ImageInfo* previous, const ImageInfo* current, Logger* log) const
{
    if (previousAxis == axis) {
        if (previousStep == 0)
            return false;
        return previousStep < 0 ? step > 0 : step < 0;
    }
    if (step == 0)
        return false;
    if (log && previous && current) {
        const auto a = [](const ImageInfo* image, ImageAttr slot) { return image->getAttr(slot).c_str(); };
        char line[1024];
        std::snprintf(line, sizeof line,
                      "Split into subseries:[ ExamID:(%s), SeriesIUID:(%s), SeriesNumber:(%s), ImageNumber:(%s), "
                      "Direction:(%s), previous ImageNumber:(%s), previous Direction:(%s)",
                      a(previous, ImageAttr::ExamId), a(previous, ImageAttr::SeriesInstanceUid),
                      a(previous, ImageAttr::SeriesNumber), a(current, ImageAttr::InstanceNumber),
                      getAxisLetter(axis).c_str(), a(previous, ImageAttr::InstanceNumber),
                      getAxisLetter(previousAxis).c_str());
        logLine(log, line);
        double p[3] = {0, 0, 0}, c[3] = {0, 0, 0};
        if (const ImageParam* q = previous->getImageParam())
            std::copy(q->imagePosition, q->imagePosition + 3, p);
        if (const ImageParam* q = current->getImageParam())
            std::copy(q->imagePosition, q->imagePosition + 3, c);
        logLine(log, "Split into subseries:[ ImNo:" + previous->getAttr(ImageAttr::InstanceNumber) + "(" +
                         numberText(p[0]) + ", " + numberText(p[1]) + ", " + numberText(p[2]) + ") - ImNo:" +
                         current->getAttr(ImageAttr::InstanceNumber) + "(" + numberText(c[0]) + ", " +
                         numberText(c[1]) + ", " + numberText(c[2]) + ") = Vector(" + numberText(p[0] - c[0]) +
                         ", " + numberText(p[1] - c[1]) + ", " + numberText(p[2] - c[2]) + ") ]");
    }
    return true;
}

void StudyInfo::splitBySOPInstance(const SeriesInfo& series, std::vector<SeriesInfo*>& out)
{
    const std::size_t first = out.size();
    SeriesInfo* current = nullptr;
    const ImageInfo* previous = nullptr;
    for (ImageInfo* image : series.getImageList()) {
        if (!current || image->getAttr(ImageAttr::SopInstanceUid) != previous->getAttr(ImageAttr::SopInstanceUid)) {
            current = series.clone(this);
            out.push_back(current);
        }
        current->addImage(image);
        previous = image;
    }
    for (std::size_t i = first; i < out.size(); ++i) {
        const int n = int(i - first) + 1;
        out[i]->setSeriesNumber(series.getValue(1, 0) + "-" + std::to_string(n), n);
        for (ImageInfo* image : out[i]->getImageList())
            image->setSubseriesNo(n);
    }
}

bool StudyInfo::applyProfileToSeries(SubseriesOptions* profile)
{
    if (!profile || !profile->settings)
        return false;
    Logger* log = profile->log;
    std::vector<SeriesInfo*> originals;
    for (int i = 0; i < getChildCount(); ++i)
        if (SeriesInfo* s = getSeries(i))
            originals.push_back(s);
    const auto positionOf = [this](const SeriesInfo* s) {
        for (int i = 0; i < getChildCount(); ++i)
            if (getChild(unsigned(i)) == s)
                return i;
        return -1;
    };
    bool any = false;
    for (SeriesInfo* s : originals) {
        const auto* section = profile->settings->stillImageProfiles.findForSeries(*s);
        if (!section)
            continue;
        if (log)
            logLine(log, "apply the profile to series[StudyInstanceUID:(" + col(12) + ") SeriesIUID:(" +
                             s->getValue(0, 0) + ")], Profile Section " + section->sectionName +
                             " was applied, Split to SubSeries[" + (section->enableSubseries ? "ON" : "OFF") + "]");
        if (!section->enableSubseries)
            continue;
        int k = s->countLeadingImages();
        if (s->getImageCount() - k < 3)
            continue;
        if (section->dontSubseriesDiffAngle) {
            const ImageInfo* first = s->getFirstImage();
            bool differs = false;
            for (int i = 1; i < s->getImageCount() && !differs; ++i)
                differs = orientationDiffers(*first, *s->getImage(i), section->dontSubseriesDiffAngleAccid);
            if (differs)
                continue;
        }
        int position = positionOf(s);
        if (k > 0 && section->subseriesSplitScout) {
            ImageInfoList all;
            s->getImages(all);
            SeriesInfo* leading = s->clone(this);
            ImageInfoList moved;
            ImageInfoList rest;
            moved.assign(all.begin(), all.begin() + k);
            rest.assign(all.begin() + k, all.end());
            for (ImageInfo* image : moved)
                leading->addImage(image);
            const ImageInfo* m = moved.front();
            leading->setValueString(2, m->getAttr(ImageAttr::BodyPartExamined));
            leading->setValueString(4, m->getAttr(ImageAttr::ProtocolName));
            leading->setValueString(8, m->getAttr(ImageAttr::SeriesDescription));
            leading->setValueString(9, m->getAttr(ImageAttr::SeriesDate));
            leading->setValueString(10, m->getAttr(ImageAttr::SeriesTime));
            leading->setValueString(21, m->getAttr(ImageAttr::SeriesTimeText));
            s->clearImages();
            s->addImages(rest, false);
            insertChild(unsigned(position++), leading);
            k = 0;
        }
        const int method = section->subseriesKey;
        if (method == 3) {
            std::vector<SeriesInfo*> parts;
            splitBySOPInstance(*s, parts);
            if (parts.size() >= 2) {
                s->clearImages();
                delete takeChild(unsigned(position));
                for (std::size_t i = 0; i < parts.size(); ++i)
                    insertChild(unsigned(position) + unsigned(i), parts[i]);
                any = true;
            } else {
                for (SeriesInfo* part : parts) {
                    part->clearImages();
                    delete part;
                }
            }
            continue;
        }
        const ImageInfo* pivot = s->getImage(k);
        const int slot = pivot ? pivot->getGeometrySortSlot(method) : -1;
        if (slot == -1)
            continue;
        if (section->toshiba && !profile->manufacturerUidRoot.empty() &&
            col(12).compare(0, 19, profile->manufacturerUidRoot, 0, 19) == 0)
            continue;

        std::vector<std::vector<ImageInfo*>> subseries;
        std::vector<bool> reversed;
        if (section->dynamicSplit) {
            const ImageInfoList& list = s->getImageList();
            std::vector<ImageInfo*> walked(list.begin() + k, list.end());
            auto groups = groupByZeroStep(walked, slot);
            if (groups.size() < walked.size()) {
                groups.front().insert(groups.front().begin(), list.begin(), list.begin() + k);
                subseries = std::move(groups);
                reversed.assign(subseries.size(), false);
            }
        }
        if (subseries.empty() && s->interleavePhases(k, method)) {
            const ImageInfoList& list = s->getImageList();
            const double tolerance = section->noSubseriesDiffRangeImagePosition;
            subseries.emplace_back(list.begin(), list.begin() + k + 1);
            struct Direction {
                bool set = false;
                int axis = -1;
                double step = 0;
            };
            std::vector<Direction> directions(1);
            for (std::size_t i = std::size_t(k) + 1; i < list.size(); ++i) {
                Direction& d = directions.back();
                int axis = 0;
                double step = 0;
                list[i - 1]->getGeometryDifference(*list[i], slot, axis, step, d.set ? d.axis : -1);
                if (std::fabs(step) <= tolerance)
                    step = 0;
                if (!d.set || d.step == 0) {
                    if (!d.set || step != 0)
                        d = {true, axis, step};
                    subseries.back().push_back(list[i]);
                } else if (splitSubseries(d.axis, d.step, axis, step, list[i - 1], list[i], log)) {
                    subseries.push_back({list[i]});
                    directions.emplace_back();
                } else {
                    subseries.back().push_back(list[i]);
                }
            }
            for (const Direction& d : directions)
                reversed.push_back(&d != &directions.front() &&
                                   splitSubseries(directions.front().axis, directions.front().step, d.axis, d.step,
                                                  nullptr, nullptr, nullptr));
        }
        if (subseries.size() < 2)
            continue;
        // Copies are made before the series is renumbered, so that each can
        // take its own number.
        std::vector<SeriesInfo*> records{s};
        for (std::size_t i = 1; i < subseries.size(); ++i)
            records.push_back(s->clone(this));
        const std::string number = s->getValue(1, 0);
        s->clearImages();
        for (std::size_t i = 0; i < subseries.size(); ++i) {
            const int n = int(i) + 1;
            ImageInfoList members;
            members.assign(subseries[i].begin(), subseries[i].end());
            for (ImageInfo* image : members)
                image->setSubseriesNo(n);
            records[i]->addImages(members, reversed[i]);
            records[i]->setSeriesNumber(number + "-" + std::to_string(n), n);
            if (i > 0)
                insertChild(unsigned(position) + unsigned(i), records[i]);
        }
        any = true;
    }
    return any;
}

// Series list -----------------------------------------------------------------------------

bool StudyInfo::mergeSeriesFrom(StudyInfo& other)
{
    if (&other == this || col(12) != other.col(12))
        return false;
    undoSubseries();
    other.undoSubseries();
    subseriesState_ = 0;
    int next = 0;
    for (int i = 0; i < getChildCount(); ++i)
        if (const SeriesInfo* s = getSeries(i))
            next = std::max(next, s->getDisplayIndex());
    ++next;
    int cursor = 0;
    std::vector<SeriesInfo*> others;
    for (int i = 0; i < other.getChildCount(); ++i)
        if (SeriesInfo* s = other.getSeries(i))
            others.push_back(s);
    for (SeriesInfo* o : others) {
        const int number = util::leadingInt(o->getValue(1, 0));
        const std::string& uid = o->getValue(0, 0);
        while (cursor < getChildCount()) {
            const SeriesInfo* c = getSeries(cursor);
            const int n = c ? util::leadingInt(c->getValue(1, 0)) : 0;
            if (c && (n < number || (n == number && c->getValue(0, 0) < uid)))
                ++cursor;
            else
                break;
        }
        SeriesInfo* c = getSeries(cursor);
        if (c && util::leadingInt(c->getValue(1, 0)) == number && c->getValue(0, 0) == uid) {
            c->mergeImages(*o);
            continue;
        }
        SeriesInfo* copy = o->clone(this);
        copy->appendImageCopies(o->getImageList());
        copy->setDisplayIndex(next++);
        insertChild(unsigned(cursor++), copy);
    }
    int total = 0;
    for (int i = 0; i < getChildCount(); ++i)
        if (SeriesInfo* s = getSeries(i))
            total += s->analyzeImages();
    if (isSeriesSourceKind(sourceKind_))
        setValueString(47, std::to_string(total));
    sortSeries(false);
    return true;
}

void StudyInfo::sortSeries(bool refresh)
{
    const auto less = [](const SeriesInfo* a, const SeriesInfo* b) {
        const int x = util::leadingInt(a->getValue(1, 0));
        const int y = util::leadingInt(b->getValue(1, 0));
        if (x != y)
            return x < y;
        return a->getValue(0, 0) < b->getValue(0, 0);
    };
    // The exchange sort of the series list: every later series smaller than
    // the one at i takes its place.
    const int n = getChildCount();
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const SeriesInfo* a = getSeries(i);
            const SeriesInfo* b = getSeries(j);
            if (a && b && less(b, a)) {
                moveChild(unsigned(j), unsigned(i));
                moveChild(unsigned(i) + 1, unsigned(j));
            }
        }
    if (refresh)
        for (int i = 0; i < n; ++i)
            if (SeriesInfo* s = getSeries(i)) {
                s->flattenFrames();
                s->sortByInstanceNumber();
            }
}

bool StudyInfo::sortSeriesByDateTime(bool ascending)
{
    std::vector<TreeItem*> items;
    while (getChildCount() > 0)
        items.push_back(takeChild(0));
    const auto key = [](const TreeItem* item) {
        return std::make_pair(util::leadingInt(item->getValue(9, 0)), util::normalizeTime(item->getValue(10, 0)));
    };
    std::stable_sort(items.begin(), items.end(), [&](const TreeItem* a, const TreeItem* b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
    for (TreeItem* item : items)
        addChild(item);
    return true;
}

int StudyInfo::updateSeriesSummary()
{
    petCt_ = petMr_ = false;
    keywords_.clear();
    int total = 0;
    int index = 0;
    bool pt = false, ct = false, mr = false;
    for (int i = 0; i < getChildCount(); ++i) {
        SeriesInfo* s = getSeries(i);
        if (!s)
            continue;
        s->setDisplayIndex(++index);
        const bool movie = util::isMovieModality(s);
        if (movie)
            expandMultiFrames(*s);
        total += s->analyzeImages();
        if (sourceKind_ == kSourceStandIn)
            s->updatePresenceFlags();
        const std::string& modality = s->getValue(3, 0);
        pt = pt || modality == "PT";
        ct = ct || modality == "CT";
        mr = mr || modality == "MR";
        if (movie)
            for (ImageInfo* image : s->getImageList())
                if (util::isMovieImage(image) && util::leadingInt(image->getAttr(ImageAttr::ServerFrameCount)) > 1) {
                    image->seriesMarks().multiFrameMark = true;
                    s->setMultiFrame(true);
                }
        std::string protocol = s->getValue(4, 0);
        std::replace(protocol.begin(), protocol.end(), '_', ' ');
        for (const std::string& word : util::splitString(protocol, " "))
            if (!word.empty() && std::find(keywords_.begin(), keywords_.end(), word) == keywords_.end())
                keywords_.push_back(word);
    }
    if (pt) {
        if (ct)
            petCt_ = true;
        else if (mr)
            petMr_ = true;
    }
    setValueString(46, std::to_string(getChildCount()));
    setValueString(47, std::to_string(total));
    if (isSeriesSourceKind(sourceKind_))
        sortSeries(false);
    return total;
}

namespace {
// Deletes the series that drop says and writes the image total of the
// remaining ones to column 47.
template<typename Drop>
void removeSeriesIf(StudyInfo& study, Drop&& drop)
{
    int total = 0;
    for (int i = 0; i < study.getChildCount();) {
        SeriesInfo* s = study.getSeries(i);
        if (s && drop(*s)) {
            delete study.takeChild(unsigned(i));
            continue;
        }
        if (s)
            total += s->getImageCount();
        ++i;
    }
    study.setValueString(47, std::to_string(total));
}
} // namespace

void StudyInfo::takeSeriesFrom(StudyInfo& other)
{
    if (&other == this)
        return;
    while (other.getChildCount() > 0) {
        TreeItem* child = other.takeChild(0);
        auto* series = dynamic_cast<SeriesInfo*>(child);
        if (!series) {
            delete child;
            continue;
        }
        series->setOwner(this);
        series->forEachImage([this](ImageInfo* image) {
            if (image)
                image->setStudy(this);
        });
        addChild(series);
    }
}

void StudyInfo::removeEmptySeries()
{
    removeSeriesIf(*this, [](const SeriesInfo& s) { return s.getImageCount() == 0; });
}

void StudyInfo::removeSeries(const std::string& uid, const std::string& number)
{
    removeSeriesIf(*this,
                   [&](const SeriesInfo& s) { return s.getValue(0, 0) == uid && s.getValue(1, 0) == number; });
}

void StudyInfo::resetSeriesImages()
{
    for (int i = 0; i < getChildCount(); ++i)
        if (SeriesInfo* s = getSeries(i))
            s->clearImages();
}

void StudyInfo::expandMultiFrames(SeriesInfo& series)
{
    std::unordered_map<std::string, int> occurrences;
    for (const ImageInfo* image : series.getImageList())
        ++occurrences[image->getAttr(ImageAttr::SopInstanceUid)];
    ImageInfoList expanded;
    ImageInfoList images;
    series.getImages(images);
    bool added = false;
    for (ImageInfo* image : images) {
        expanded.push_back(image);
        const int claimed = image->getFrameCount();
        if (claimed <= 1 || occurrences[image->getAttr(ImageAttr::SopInstanceUid)] != 1)
            continue;
        // The count comes from the file: never more records than the read
        // pixel data holds, or than the fixed limit before it is read.
        const int present = image->getFramesPresent();
        const int frames = present >= 0 ? std::min(claimed, std::max(present, 1)) : std::min(claimed, kMaxExpandedFrames);
        if (frames < claimed)
            std::fprintf(stderr, "expandMultiFrames: SOP Instance %s claims %d frames, %d expanded\n",
                         image->getAttr(ImageAttr::SopInstanceUid).c_str(), claimed, frames);
        image->seriesMarks().frameMark = true;
        for (int j = 1; j < frames; ++j) {
            ImageInfo* frame = image->createFrameRecord(j);
            frame->seriesMarks().frameMark = true;
            expanded.push_back(frame);
            added = true;
        }
    }
    if (!added)
        return;
    series.clearImages();
    for (ImageInfo* image : expanded)
        series.addImage(image);
}

bool StudyInfo::moveSeriesToEnd(int what, const std::vector<std::string>& words, int rule)
{
    if (words.empty() || (what != 0 && what != 1) || rule < 0 || rule > 2)
        return false;
    std::vector<std::string> trimmed;
    for (const std::string& word : words)
        if (std::string t = util::trim(word); !t.empty())
            trimmed.push_back(std::move(t));
    std::vector<TreeItem*> kept;
    std::vector<SeriesInfo*> moved;
    while (getChildCount() > 0) {
        TreeItem* item = takeChild(0);
        auto* s = dynamic_cast<SeriesInfo*>(item);
        if (!s) {
            kept.push_back(item);
            continue;
        }
        std::string value;
        if (what == 0)
            value = s->getValue(4, 0);
        else if (const ImageInfo* first = s->getFirstImage())
            value = first->getAttr(ImageAttr::ScanOptions);
        value = util::trim(value);
        const auto contains = [&](const std::string& w) { return value.find(w) != std::string::npos; };
        bool selected = false;
        if (rule == 0)
            selected = std::any_of(trimmed.begin(), trimmed.end(), contains);
        else if (rule == 1)
            selected = std::none_of(trimmed.begin(), trimmed.end(), contains);
        else
            selected = std::find(trimmed.begin(), trimmed.end(), value) != trimmed.end();
        if (selected)
            moved.push_back(s);
        else
            kept.push_back(s);
    }
    for (TreeItem* item : kept)
        addChild(item);
    for (SeriesInfo* s : moved) {
        for (ImageInfo* image : s->getImageList())
            image->setSortsLast(true);
        addChild(s);
    }
    return true;
}

// Keywords -----------------------------------------------------------------------------------

bool StudyInfo::isKeywordSelected(const std::string& word) const
{
    return std::find(selectedKeywords_.begin(), selectedKeywords_.end(), word) != selectedKeywords_.end();
}

void StudyInfo::selectKeyword(const std::string& word)
{
    if (!isKeywordSelected(word))
        selectedKeywords_.push_back(word);
}

void StudyInfo::unselectKeyword(const std::string& word)
{
    selectedKeywords_.erase(std::remove(selectedKeywords_.begin(), selectedKeywords_.end(), word),
                            selectedKeywords_.end());
}

bool StudyInfo::matchesSelectedKeywords(const SeriesInfo& series) const
{
    std::string protocol = series.getValue(4, 0);
    std::replace(protocol.begin(), protocol.end(), '_', ' ');
    for (const std::string& word : util::splitString(protocol, " "))
        if (isKeywordSelected(word))
            return true;
    return false;
}

// Documents and images ----------------------------------------------------------------------------

void StudyInfo::loadKeyObjects(KeyObjectReader* reader)
{
    keyObjects_.reset();
    if (!reader)
        return;
    static const std::string kKeyObjectSelection = "1.2.840.10008.5.1.4.1.1.88.59";
    auto map = std::make_unique<KeyObjectSelectionMap>();
    bool loaded = false;
    for (int i = 0; i < getChildCount(); ++i)
        if (const SeriesInfo* s = getSeries(i))
            s->forEachImage([&](ImageInfo* image) {
                if (image->getAttr(ImageAttr::SopClassUid) == kKeyObjectSelection &&
                    reader->readKeyObjects(*this, *image, *map))
                    loaded = true;
            });
    if (loaded)
        keyObjects_ = std::move(map);
}

bool StudyInfo::pairImages(const ImageInfoKey& firstKey, const ImageInfoKey& secondKey)
{
    ImageInfo* first = findImage(firstKey, nullptr);
    if (!first)
        return false;
    const int position = util::leadingInt(secondKey.position);
    for (int i = 0; i < getChildCount(); ++i) {
        SeriesInfo* s = getSeries(i);
        const int index = s ? s->indexOfImage(secondKey.uid, position) : -1;
        if (index < 0)
            continue;
        ImageInfo* second = s->getImage(index);
        // The first image itself, or a record that carries it, cannot become
        // its paired image.
        if (second == first || second->getPairedImage() == first ||
            std::find(second->getTiledFrames().begin(), second->getTiledFrames().end(), first) !=
                second->getTiledFrames().end())
            return false;
        s->takeImage(index);
        first->setPairedImage(second, true);
        if (s->getImageCount() == 0)
            delete takeChild(unsigned(i));
        return true;
    }
    return false;
}
