#include "dicom/SFElementSQ.h"

#include "dicom/SFElementSet.h"
#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/VMkStream.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kUndefinedLength = 0xFFFFFFFF;

std::uint32_t reverseBytes(std::uint32_t v)
{
    return __builtin_bswap32(v);
}

} // namespace

SFElementSQ::SFElementSQ(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
    : SFElementBase(group_, element_, vr_), items(std::make_unique<SFElementSetList>(true))
{
}

SFElementSQ::~SFElementSQ() = default;

SFElementSet* SFElementSQ::addItem()
{
    return items->append(std::make_unique<SFElementSet>());
}

void SFElementSQ::appendItem(SFElementSet* set)
{
    if (set)
        items->sets.push_back(set);
}

SFElementSet* SFElementSQ::getItem(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= items->size())
        return nullptr;
    return (*items)[static_cast<std::size_t>(index)];
}

int SFElementSQ::getItemCount() const
{
    return static_cast<int>(items->size());
}

SFElementBase* SFElementSQ::clone(bool withoutPixelBytes) const
{
    auto* copy = new SFElementSQ(group, element, vr);
    for (const SFElementSet* item : items->sets)
        copy->addItem()->assign(*item, withoutPixelBytes);
    copy->offset = offset;
    copy->endOffset = endOffset;
    copy->invalid = invalid;
    return copy;
}

void SFElementSQ::changeVR(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
{
    for (SFElementSet* item : items->sets)
        item->changeVR(group_, element_, vr_);
}

SFElementSetList* SFElementSQ::getItemList()
{
    return items.get();
}

bool SFElementSQ::read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t, bool,
                       Logger* logger, SFErrorList* errors)
{
    items->clear();
    const std::int64_t p0 = SFReadSupport::position(stream) - 4;
    if (explicitVR) {
        if (!SFReadSupport::has(stream, 2)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
            return false;
        }
        stream->readU16();
    }
    if (!SFReadSupport::has(stream, 4)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
        return false;
    }
    const std::uint32_t length = stream->readU32();
    if (length == 0)
        return true;
    const bool undefined = length == kUndefinedLength;
    if (!undefined && !SFReadSupport::has(stream, length)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
        return false;
    }
    SFReadSupport::Nesting nesting;
    if (!nesting.ok()) {
        const auto pos = SFReadSupport::position(stream);
        const std::string text = SFReadSupport::message(msg::IncorrectSequenceItemLengthLength_419, unsigned{group}, unsigned{element}, length);
        SFReadSupport::report(logger, errors, Logger::kError, group, element, p0, pos, SFErrorCode::StrayItemTag, text, text);
        return false;
    }
    const std::uint64_t start = stream->position();
    for (;;) {
        if (!undefined && stream->position() - start >= length)
            return true;
        if (undefined && stream->remaining() == 0) {
            if (errors)
                errors->append(Logger::kWarning, group, element, static_cast<std::int64_t>(offset),
                               static_cast<std::int64_t>(endOffset), SFErrorCode::SequenceNotEnded, SFReadSupport::message(msg::ReachedTheEndOfFileWithout_422));
            return true;
        }
        if (!SFReadSupport::has(stream, 2)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
            return false;
        }
        if (stream->readU16() != 0xFFFE) {
            stream->setPosition(stream->position() - 2);
            const auto pos = SFReadSupport::position(stream);
            const std::string text = SFReadSupport::message(msg::IncorrectSequenceItemLengthLength_419, unsigned{group}, unsigned{element}, length);
            SFReadSupport::report(logger, errors, Logger::kWarning, group, element, p0, pos, SFErrorCode::StrayItemTag, text, text);
            return true;
        }
        if (!SFReadSupport::has(stream, 6)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
            return false;
        }
        const std::uint16_t tag = stream->readU16();
        const std::uint32_t itemLength = stream->readU32();
        if (tag == 0xE00D)
            continue;
        if (undefined && tag == 0xE0DD)
            return true;
        // An item written in the other byte order shows a length that only
        // fits when reversed; its second try reads it that way.
        const bool otherOrder = explicitVR && !stream->bigEndian && SFReadSupport::retriesAllowed() &&
                                SFReadSupport::has(stream, reverseBytes(itemLength));
        if (itemLength != kUndefinedLength && !SFReadSupport::has(stream, itemLength) && !otherOrder) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, 0xFFFE, tag, msg::IncorrectTagLength_407, msg::IncorrectTagLength_408);
            return false;
        }
        if (itemLength == 0) {
            addItem();
            continue;
        }
        if (!readItem(dictionary, stream, explicitVR, itemLength, undefined, logger, errors))
            return false;
    }
}

bool SFElementSQ::readItem(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint32_t itemLength,
                           bool undefinedSequence, Logger* logger, SFErrorList* errors)
{
    const std::uint64_t itemStart = stream->position();
    auto item = std::make_unique<SFElementSet>();
    auto retry = [&](int form, std::uint32_t retryLength) {
        stream->setPosition(itemStart);
        item = std::make_unique<SFElementSet>();
        SFReadSupport::Retry once;
        return item->parse(dictionary, stream, form, retryLength, false, logger, errors);
    };
    auto noteImplicitFailure = [&]() {
        if (errors)
            errors->append(Logger::kWarning, group, element, static_cast<std::int64_t>(itemStart),
                           SFReadSupport::position(stream), SFErrorCode::ReadAgainExplicit, SFReadSupport::message(msg::ImplicitReadErrorStartTheRead_421));
    };
    bool ok;
    if (undefinedSequence && vr == SFVR::UN) {
        ok = item->parse(dictionary, stream, 0, itemLength, false, logger, errors);
        if (!ok && SFReadSupport::retriesAllowed()) {
            noteImplicitFailure();
            ok = retry(1, itemLength);
        }
    } else {
        ok = item->parse(dictionary, stream, explicitVR, itemLength, false, logger, errors);
        if (!ok && SFReadSupport::retriesAllowed()) {
            if (explicitVR && !stream->bigEndian) {
                stream->bigEndian = true;
                ok = retry(1, itemLength == kUndefinedLength ? itemLength : reverseBytes(itemLength));
                stream->bigEndian = false;
            } else if (!explicitVR) {
                noteImplicitFailure();
                ok = retry(1, itemLength);
            }
        }
    }
    items->append(std::move(item));
    return ok;
}

void SFElementSQ::write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const
{
    stream->writeTag(group, element);
    if (explicitVR) {
        // A sequence found inside an unknown-VR value is written as what it
        // is: a UN value of defined length must hold implicit-VR bytes, and
        // readers would take explicit-VR items in it for plain bytes.
        stream->writeU16Native(SFVR::SQ);
        stream->writeU16(0);
    }
    if (items->size() == 0) {
        stream->writeU32(0);
        return;
    }
    if (DicomTag{group, element} == tag::DirectoryRecordSequence) {
        writeDirectoryRecords(stream, explicitVR, groupLengths, encapsulate);
        return;
    }
    std::uint64_t total = 0;
    for (const SFElementSet* item : items->sets)
        total += item->getEncodedLength(explicitVR, groupLengths, encapsulate) + 8;
    stream->writeU32(static_cast<std::uint32_t>(total));
    for (const SFElementSet* item : items->sets) {
        SFReadSupport::writeTag(stream, tag::Item);
        stream->writeU32(static_cast<std::uint32_t>(item->getEncodedLength(explicitVR, groupLengths, encapsulate)));
        item->write(stream, explicitVR, groupLengths, encapsulate);
    }
}

void SFElementSQ::writeDirectoryRecords(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const
{
    stream->writeU32(kUndefinedLength);
    const auto& records = items->sets;
    std::vector<std::uint64_t> lengths;
    lengths.reserve(records.size());
    for (const SFElementSet* r : records)
        lengths.push_back(r->getEncodedLength(explicitVR, groupLengths, encapsulate));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SFElementSet* record = records[i];
        SFReadSupport::writeTag(stream, tag::Item);
        stream->writeU32(static_cast<std::uint32_t>(lengths[i]));
        const std::uint64_t next = std::max(stream->position(), stream->size()) + lengths[i];
        if (record->getInt(tag::OffsetOfTheNextDirectoryRecord) != 0) {
            const std::string type = record->getString(tag::DirectoryRecordType);
            std::uint64_t pos = next;
            std::uint32_t found = 0;
            for (std::size_t k = i + 1; k < records.size(); ++k) {
                if (records[k]->getString(tag::DirectoryRecordType) == type) {
                    found = static_cast<std::uint32_t>(pos);
                    break;
                }
                pos += lengths[k] + 8;
            }
            record->putUInt32(tag::OffsetOfTheNextDirectoryRecord, "UL", found);
        }
        if (record->getInt(tag::OffsetOfReferencedLowerLevelDirectoryEntity) != 0)
            record->putUInt32(tag::OffsetOfReferencedLowerLevelDirectoryEntity, "UL",
                              i + 1 < records.size() ? static_cast<std::uint32_t>(next) : 0);
        record->write(stream, explicitVR, groupLengths, encapsulate);
    }
    SFReadSupport::writeTag(stream, tag::SequenceDelimitationItem);
    stream->writeU32(0);
}

std::uint64_t SFElementSQ::getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const
{
    std::uint64_t total = explicitVR ? 12 : 8;
    if (items->size() == 0)
        return total;
    for (const SFElementSet* item : items->sets)
        total += item->getEncodedLength(explicitVR, groupLengths, encapsulate) + 8;
    if (DicomTag{group, element} == tag::DirectoryRecordSequence)
        total += 8;
    return total;
}

bool SFElementSQ::removePrivateGroups()
{
    bool removed = false;
    auto& sets = items->sets;
    for (std::size_t i = 0; i < sets.size();) {
        if (sets[i]->removePrivateGroups()) {
            removed = true;
            if (sets[i]->isEmpty()) {
                items->removeAt(i);
                continue;
            }
        }
        ++i;
    }
    return removed;
}

bool SFElementSQ::sort()
{
    for (SFElementSet* item : items->sets)
        item->sort();
    return false;
}

bool SFElementSQ::hasPixelData() const
{
    for (const SFElementSet* item : items->sets)
        if (item->containsPixelData())
            return true;
    return false;
}

void SFElementSQ::releasePixelBytes()
{
    for (SFElementSet* item : items->sets)
        item->releasePixelBytes();
}

bool SFElementSQ::isEmpty() const
{
    return items->size() == 0;
}

bool SFElementSQ::validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter)
{
    bool ok = true;
    for (SFElementSet* item : items->sets)
        if (!item->validate(errors, dictionary, converter))
            ok = false;
    return ok;
}

bool SFElementSQ::prepareForSave(MultibyteCtrl* converter)
{
    bool any = false;
    for (SFElementSet* item : items->sets)
        any |= item->prepareForSave(converter);
    return any;
}

void SFElementSQ::noteCharsetUsage(MultibyteCtrl* ctrl)
{
    for (SFElementSet* item : items->sets)
        item->noteCharsetUsage(ctrl);
}

bool SFElementSQ::removeGroupLengths()
{
    bool any = false;
    for (SFElementSet* item : items->sets)
        any |= item->removeGroupLengths();
    return any;
}

bool SFElementSQ::stripMultibyteText(bool keepA, bool keepB)
{
    bool any = false;
    for (SFElementSet* item : items->sets)
        any |= item->stripMultibyteText(keepA, keepB);
    return any;
}
