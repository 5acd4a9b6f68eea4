#include "model/StudyInfo.h"

#include "model/AttachInfoList.h"
#include "model/KeyObjectSelectionMap.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfoList.h"
#include "model/StudySceneList.h"
#include "model/StudySources.h"
#include "model/StudyUdtInfo.h"
#include "server/http/VMkRequester.h"
#include "util/Messages.h"
#include "util/TextSearch.h"

#include <algorithm>

namespace {

// Masking level 1 hides the patient's identity (the Unicode name included);
// level 2 also the study identifiers, physicians, institution and authors.
bool isIdentityColumn(int column)
{
    switch (column) {
    case 1: case 4: case 5: case 6: case 7: case 9: case 112: case 113: case 115: return true;
    default: return false;
    }
}

bool isStudyIdentifierColumn(int column)
{
    if ((column >= 15 && column <= 26) || (column >= 33 && column <= 37))
        return true;
    switch (column) {
    case 2: case 3: case 54: case 64: case 66: case 118: case 125: case 126: case 127: return true;
    default: return false;
    }
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int ageUnitOrder(char unit)
{
    switch (unit) {
    case 'D': case 'd': return 1;
    case 'W': case 'w': return 2;
    case 'M': case 'm': return 3;
    case 'Y': case 'y': return 4;
    default: return 0;
    }
}

template <typename T>
std::unique_ptr<T> copyOf(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

StudyInfo::StudyInfo(int sourceKind) : BranchTreeItem(kColumnCount, nullptr), sourceKind_(sourceKind) {}

StudyInfo::~StudyInfo()
{
    // The owned objects go with the record; the series with the branch.
    studyUdtInfo_.reset();
    attachments_.reset();
    scenes_.reset();
    mergedStudies_.reset();
    keyObjects_.reset();
}

bool StudyInfo::isMasked(int column, std::uint32_t maskFlags) const
{
    if (maskFlags == 0)
        return false;
    if (isIdentityColumn(column))
        return true;
    return maskFlags >= 2 && isStudyIdentifierColumn(column);
}

int StudyInfo::compareColumn(const TreeItem& other, int kind, int column, bool descending) const
{
    if (kind == kCompareAge) {
        const std::string a = getValue(column, 0);
        const std::string b = other.getValue(column, 0);
        const bool validA = a.size() > 3, validB = b.size() > 3;
        if (!validA || !validB)
            return validA == validB ? 0 : (validA ? -1 : 1);
        int r = ageUnitOrder(a[3]) - ageUnitOrder(b[3]);
        if (r == 0)
            r = util::leadingInt(std::string_view(a).substr(0, 3)) - util::leadingInt(std::string_view(b).substr(0, 3));
        r = sign(r);
        return descending ? -r : r;
    }
    if (kind == kCompareName) {
        const std::string a = getValue(5, 0) + getValue(6, 0);
        const std::string b = other.getValue(5, 0) + other.getValue(6, 0);
        if (a.empty() || b.empty())
            return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
        const int r = sign(a.compare(b));
        return descending ? -r : r;
    }
    return BranchTreeItem::compareColumn(other, kind, column, descending);
}

void StudyInfo::clearChildren(bool keepObjects)
{
    if (mergedStudies_)
        for (StudyInfo* merged : mergedStudies_->studies())
            if (merged)
                merged->clearChildren(keepObjects);
    BranchTreeItem::clearChildren(keepObjects);
    seriesLoaded_ = false;
}

// Copies -----------------------------------------------------------------------

void StudyInfo::copyFrom(const StudyInfo& source, bool withSeries)
{
    if (&source == this)
        return;
    keyObjects_.reset();
    attachments_.reset();
    copyValues(source);
    sourceKind_ = source.sourceKind_;
    server_ = source.server_;
    localStore_ = source.localStore_;
    queryNode_ = source.queryNode_;
    dicomWebSource_ = source.dicomWebSource_;
    attachFolder_ = source.attachFolder_;
    loadFolder_ = source.loadFolder_;
    thinSlice_ = source.thinSlice_;
    anonymised_ = source.anonymised_;
    studyDate_ = source.studyDate_;
    studyDateValue_ = source.studyDateValue_;
    studyTimeValue_ = source.studyTimeValue_;
    bodyValues_ = source.bodyValues_;
    optionalValues_ = source.optionalValues_;
    points_[0] = source.points_[0];
    points_[1] = source.points_[1];
    featureFlags_ = source.featureFlags_;
    seriesLoadFlag_ = source.seriesLoadFlag_;
    hasMammography_ = source.hasMammography_;
    petCt_ = source.petCt_;
    petMr_ = source.petMr_;
    movieSplit_ = source.movieSplit_;
    linkState_ = source.linkState_;
    linkFlag_ = source.linkFlag_;
    readState_ = source.readState_;
    linkedStudyUID_ = source.linkedStudyUID_;
    markBits_ = source.markBits_;
    updateTime_ = source.updateTime_;
    updateTimeValid_ = source.updateTimeValid_;
    keywords_ = source.keywords_;
    selectedKeywords_ = source.selectedKeywords_;
    entryTime_ = source.entryTime_;
    entryTimeValid_ = source.entryTimeValid_;
    descriptionDiffers_ = source.descriptionDiffers_;
    if (withSeries) {
        seriesLoaded_ = source.seriesLoaded_;
        subseriesState_ = source.subseriesState_;
        localDbFlag_ = source.localDbFlag_;
        BranchTreeItem::clearChildren(false);
        for (int i = 0; i < source.getChildCount(); ++i)
            if (const auto* series = dynamic_cast<const SeriesInfo*>(source.getChild(unsigned(i))))
                addChild(series->clone(this));
    }
    // Key objects and attachments were dropped above; the scenes are
    // replaced only by those of the source. The update values are the
    // source's: a copy of a study without them has none.
    attachments_ = source.attachments_ ? source.attachments_->clone(this) : nullptr;
    keyObjects_ = copyOf(source.keyObjects_);
    studyUdtInfo_.reset();
    if (source.studyUdtInfo_) {
        studyUdtInfo_ = std::make_unique<StudyUdtInfo>();
        studyUdtInfo_->copyFrom(*source.studyUdtInfo_);
    }
    if (source.scenes_)
        scenes_.reset(source.scenes_->clone());
}

StudyInfo* StudyInfo::clone(bool withSeries) const
{
    auto* copy = new StudyInfo(sourceKind_);
    copy->copyFrom(*this, withSeries);
    return copy;
}

void StudyInfo::copyColumnValues(const StudyInfo& source)
{
    for (int c = 0; c <= 92; ++c)
        setValueString(c, source.col(c));
    bodyValues_ = source.bodyValues_;
}

void StudyInfo::anonymise()
{
    static constexpr int kCleared[] = {2, 3, 4, 5, 6, 7, 10, 29, 30, 33, 125, 77, 56, 57, 58, 112, 113, 114};
    for (int c : kCleared)
        setValueString(c, {});
    for (int c = 15; c <= 26; ++c)
        setValueString(c, {});
    for (int c = 34; c <= 39; ++c)
        setValueString(c, {});
    unicodeName_.clear();
    anonymised_ = true;
}

// Source ---------------------------------------------------------------------------

void StudyInfo::setServerSource(VMkRequester* requester)
{
    sourceKind_ = kSourceServer;
    server_ = requester;
}

void StudyInfo::setServer(VMkRequester* requester)
{
    server_ = requester;
    if (requester)
        setValueString(40, requester->getLabel());
}

VMkRequester* StudyInfo::getServer(bool thinSlice) const
{
    if (thinSlice && server_)
        return server_->getNext();
    return server_;
}

void StudyInfo::setLocalStore(LocalStudyStore* store)
{
    localStore_ = store;
    setValueString(40, store ? store->getName() : std::string());
}

void StudyInfo::setQueryNode(QueryNodeSource* node)
{
    queryNode_ = node;
    if (node)
        setValueString(40, node->getName());
}

void StudyInfo::setDicomWebSource(DicomWebSource* source)
{
    dicomWebSource_ = source;
    if (source)
        setValueString(40, source->getQidoLabel());
}

std::string& StudyInfo::getLinkedStudyUID(std::string& out, bool raw) const
{
    out = linkedStudyUID_;
    if (!raw && (linkedStudyUID_.empty() || linkedStudyUID_ == "D"))
        out = col(12);
    return out;
}

bool StudyInfo::matchStudyUID(const std::string& uid) const
{
    if (col(12) == uid)
        return true;
    if (mergedStudies_)
        for (const StudyInfo* merged : mergedStudies_->studies())
            if (merged && merged != this && merged->matchStudyUID(uid))
                return true;
    return false;
}

// Owned lists --------------------------------------------------------------------------

AttachInfoList* StudyInfo::getAttachList(bool create)
{
    if (!attachments_ && create)
        attachments_ = std::make_unique<AttachInfoList>(true);
    return attachments_.get();
}

void StudyInfo::releaseAttachList()
{
    attachments_.reset();
}

void StudyInfo::setSceneList(const StudySceneList* scenes)
{
    if (scenes == scenes_.get())
        return;
    scenes_.reset(scenes ? scenes->clone() : nullptr);
}

bool StudyInfo::loadScenes(VMkRequester* requester)
{
    scenes_ = std::make_unique<StudySceneList>(true);
    setValueString(130, {});
    if (!scenes_->load(requester, this))
        return false;
    if (!scenes_->isEmpty())
        setValueString(130, util::getMessage(scenes_->hasNegativeState() ? 979 : 980));
    return true;
}

void StudyInfo::mergeStudy(StudyInfo* other)
{
    if (!other || other == this)
        return;
    if (!mergedStudies_) {
        mergedStudies_ = std::make_unique<StudyInfoList>(true);
        mergedStudies_->add(clone(false));
    }
    mergedStudies_->add(other);
    for (int c : {46, 47, 73})
        setValueString(c, std::to_string(static_cast<long long>(util::leadingInt(col(c))) + util::leadingInt(other->col(c))));
}

void StudyInfo::setStudyUdtInfo(const StudyUdtInfo* info)
{
    studyUdtInfo_ = info ? std::make_unique<StudyUdtInfo>(*info) : nullptr;
}

void StudyInfo::setKeyObjects(const KeyObjectSelectionMap* map)
{
    keyObjects_ = map ? std::make_unique<KeyObjectSelectionMap>(*map) : nullptr;
}

void StudyInfo::setOptionalValue(int index, double value)
{
    if (index < 0 || index >= kOptionalValueCount)
        return;
    optionalValues_[std::size_t(index)] = {true, value};
}

bool StudyInfo::getOptionalValue(int index, double& value) const
{
    if (index < 0 || index >= kOptionalValueCount || !optionalValues_[std::size_t(index)].set)
        return false;
    value = optionalValues_[std::size_t(index)].value;
    return true;
}

bool StudyInfo::getBodyValue(int index, double& value) const
{
    if (index < 0 || index >= kBodyValueCount || !bodyValues_[std::size_t(index)].set)
        return false;
    value = bodyValues_[std::size_t(index)].value;
    return true;
}
