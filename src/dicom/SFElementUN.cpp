#include "dicom/SFElementUN.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/VMkStream.h"

SFElementUN::SFElementUN(std::uint16_t group_, std::uint16_t element_, std::uint16_t givenVR_)
    : SFElementBase(group_, element_, SFVR::UN), givenVR(givenVR_)
{
}

SFElementUN::~SFElementUN()
{
    clearValue();
}

void SFElementUN::clearValue()
{
    raw.reset();
    sequence.reset();
    typed.reset();
}

SFElementBase* SFElementUN::clone(bool withoutPixelBytes) const
{
    auto* copy = new SFElementUN(group, element, givenVR);
    if (raw)
        copy->raw.reset(static_cast<SFElementOBOW*>(raw->clone(withoutPixelBytes)));
    if (sequence)
        copy->sequence.reset(static_cast<SFElementSQ*>(sequence->clone(withoutPixelBytes)));
    if (typed)
        copy->typed.reset(static_cast<SFElement*>(typed->clone(withoutPixelBytes)));
    copy->offset = offset;
    copy->endOffset = endOffset;
    copy->invalid = invalid;
    return copy;
}

void SFElementUN::changeVR(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
{
    // Only the VRs of one value can take the bytes over as they are.
    if (group_ != group || element_ != element || !raw || !SFVR::isShortForm(vr_))
        return;
    auto value = std::make_unique<SFElement>(group, element, vr_);
    if (raw->getFrameCount() > 0 && raw->getFrames()[0]->data && raw->getFrames()[0]->length <= 0xFFFFFFFE)
        value->setValue(raw->getFrames()[0]->data, static_cast<std::uint32_t>(raw->getFrames()[0]->length));
    clearValue();
    typed = std::move(value);
}

SFElementSetList* SFElementUN::getItemList()
{
    return sequence ? sequence->getItemList() : nullptr;
}

void SFElementUN::getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const
{
    if (raw)
        raw->getString(out, converter, maxChars, lineBreaks);
    else
        out.clear();
}

std::uint16_t SFElementUN::getUShort(int index) const
{
    return raw ? raw->getUShort(index) : 0;
}

int SFElementUN::getInt(int index) const
{
    return raw ? raw->getInt(index) : 0;
}

void SFElementUN::getStringAs(std::string& out, std::uint16_t vr_, MultibyteCtrl* converter) const
{
    out.clear();
    if (!raw)
        return;
    for (std::size_t i = 0; i < raw->getFrames().size(); ++i) {
        const SFElementOBOW::FrameData* f = raw->getFrames()[i].get();
        SFElement value(group, element, vr_);
        if (f->data && f->length <= 0xFFFFFFFE)
            value.setValue(f->data, static_cast<std::uint32_t>(f->length));
        std::string text;
        value.getString(text, converter, -1, false);
        if (i > 0)
            out += '\\';
        out += text;
    }
}

bool SFElementUN::read(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint64_t frameLength,
                       bool deferPixelData, Logger* logger, SFErrorList* errors)
{
    clearValue();
    const std::uint64_t start = stream->position();
    std::uint32_t length = 0;
    if (explicitVR) {
        if (!SFReadSupport::has(stream, 2)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
            return false;
        }
        length = stream->readU16();
        if (length == 0) {
            if (!SFReadSupport::has(stream, 4)) {
                SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
                return false;
            }
            const std::uint32_t longLength = stream->readU32();
            if (longLength == 0)
                return true;
            if (givenVR != SFVR::UN && givenVR != 0) {
                // A VR of the short header: its length was 0, the four bytes
                // belong to the next tag.
                stream->setPosition(stream->position() - 4);
                return true;
            }
            length = longLength;
        }
    } else {
        if (!SFReadSupport::has(stream, 4)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
            return false;
        }
        length = stream->readU32();
        if (length == 0)
            return true;
    }
    stream->setPosition(start);
    if (length == 0xFFFFFFFF) {
        sequence = std::make_unique<SFElementSQ>(group, element, SFVR::UN);
        return sequence->read(dictionary, stream, explicitVR, 0, deferPixelData, logger, errors);
    }
    raw = std::make_unique<SFElementOBOW>(group, element, SFVR::UN);
    return raw->read(dictionary, stream, explicitVR, frameLength, deferPixelData, logger, errors);
}

void SFElementUN::setOffset(std::uint64_t value)
{
    if (raw)
        raw->setOffset(value);
    if (sequence)
        sequence->setOffset(value);
    offset = value;
}

void SFElementUN::setEndOffset(std::uint64_t value)
{
    if (raw)
        raw->setEndOffset(value);
    if (sequence)
        sequence->setEndOffset(value);
    endOffset = value;
}

void SFElementUN::write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const
{
    if (raw) {
        raw->write(stream, explicitVR, groupLengths, encapsulate);
    } else if (sequence) {
        sequence->write(stream, explicitVR, groupLengths, encapsulate);
    } else if (typed) {
        typed->write(stream, explicitVR, groupLengths, encapsulate);
    } else {
        stream->writeTag(group, element);
        if (explicitVR) {
            stream->writeU16Native(givenVR ? givenVR : SFVR::UN);
            stream->writeU16(0);
        }
        stream->writeU32(0);
    }
}

std::uint64_t SFElementUN::getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const
{
    if (raw)
        return raw->getEncodedLength(explicitVR, groupLengths, encapsulate);
    if (sequence)
        return sequence->getEncodedLength(explicitVR, groupLengths, encapsulate);
    if (typed)
        return typed->getEncodedLength(explicitVR, groupLengths, encapsulate);
    return explicitVR ? 12 : 8;
}

bool SFElementUN::isEmpty() const
{
    if (raw)
        return raw->isEmpty();
    if (sequence)
        return sequence->isEmpty();
    return true;
}

bool SFElementUN::validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl*)
{
    if (group <= 0x0007)
        return true;
    const auto start = static_cast<std::int64_t>(offset);
    const auto end = static_cast<std::int64_t>(endOffset);
    if (group % 2 != 0) {
        // Private creators (elements up to 00FF) are known to every
        // dictionary by rule; kept as UN they lose nothing.
        const CTagDicItem* item = dictionary && element > 0x00FF ? dictionary->findTag(group, element) : nullptr;
        if (!item)
            return true;
        if (errors)
            errors->append(Logger::kWarning, group, element, start, end, SFErrorCode::UNOfKnownTag,
                           SFReadSupport::message(msg::UNTagThatExistsInThe_424, item->name.c_str()));
    } else if (errors) {
        errors->append(Logger::kWarning, group, element, start, end, SFErrorCode::UNInEvenGroup, SFReadSupport::message(msg::UNTagOfEvenGroup_423));
    }
    invalid = true;
    if (raw)
        raw->invalid = true;
    if (sequence)
        sequence->invalid = true;
    return false;
}

bool SFElementUN::removeGroupLengths()
{
    return sequence ? sequence->removeGroupLengths() : false;
}
