#include "dicom/SFElementSet.h"

#include "dicom/CTagDic.h"
#include "dicom/SFAmbiguousVR.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "util/DateUtil.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/MultibyteCtrl.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"
#include "util/VMkStream.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The image attributes that size one uncompressed frame of the pixel data.
struct FrameGeometry {
    std::uint16_t samples = 0, rows = 0, columns = 0, bitsAllocated = 0;
    int frames = 0;
    bool seen = false;

    void watch(const SFElementBase* e)
    {
        switch (e->element) {
        case 0x0002: samples = e->getUShort(0); break;
        case 0x0008: {
            std::string text;
            e->getString(text, nullptr, -1, false);
            frames = std::max(0, util::leadingInt(text));
            break;
        }
        case 0x0010: rows = e->getUShort(0); seen = true; break;
        case 0x0011: columns = e->getUShort(0); break;
        case 0x0100: bitsAllocated = e->getUShort(0); break;
        default: break;
        }
    }

    // Bytes of one frame; 0 when unknown or when frames are not whole bytes
    // (bit-packed frames then stay one block).
    std::uint64_t frameLength() const
    {
        if (rows == 0 || columns == 0 || bitsAllocated == 0)
            return 0;
        std::uint64_t bits = 0;
        if (__builtin_mul_overflow(std::uint64_t{rows}, std::uint64_t{columns}, &bits) ||
            __builtin_mul_overflow(bits, std::uint64_t{samples ? samples : 1u}, &bits) ||
            __builtin_mul_overflow(bits, std::uint64_t{bitsAllocated}, &bits))
            return 0;
        return bits % 8 == 0 ? bits / 8 : 0;
    }
};

bool isNumericVR(std::uint16_t vr)
{
    return vr == SFVR::SS || vr == SFVR::US || vr == SFVR::SL || vr == SFVR::UL || vr == SFVR::FL || vr == SFVR::FD;
}

std::string formatDouble(double value)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

} // namespace

SFElementSet::SFElementSet() = default;

SFElementSet::~SFElementSet()
{
    clear();
}

void SFElementSet::clear()
{
    groups.clear();
    modified = false;
}

void SFElementSet::takeGroups(SFElementSet& other)
{
    groups = std::move(other.groups);
    other.groups.clear();
}

void SFElementSet::assign(const SFElementSet& other, bool withoutPixelBytes)
{
    if (&other == this)
        return;
    clear();
    groups.reserve(other.groups.size());
    for (const auto& g : other.groups)
        groups.emplace_back(g->clone(withoutPixelBytes));
    modified = other.modified;
}

void SFElementSet::copyElement(std::uint16_t group, std::uint16_t element, const SFElementSet& source)
{
    const SFElementBase* e = source.find(group, element);
    if (!e || &source == this)
        return;
    SFElementGroup* g = findOrCreateGroup(group);
    g->remove(element);
    g->insert(e->clone(false), nullptr, nullptr);
    modified = true;
}

std::size_t SFElementSet::groupIndex(std::uint16_t group) const
{
    auto it = std::lower_bound(groups.begin(), groups.end(), group,
                               [](const std::unique_ptr<SFElementGroup>& g, std::uint16_t n) { return g->number < n; });
    return static_cast<std::size_t>(it - groups.begin());
}

SFElementGroup* SFElementSet::findGroup(std::uint16_t group) const
{
    const std::size_t i = groupIndex(group);
    return i < groups.size() && groups[i]->number == group ? groups[i].get() : nullptr;
}

SFElementGroup* SFElementSet::findOrCreateGroup(std::uint16_t group)
{
    if (groups.empty() || groups.back()->number < group) {
        groups.push_back(std::make_unique<SFElementGroup>(group));
        return groups.back().get();
    }
    const std::size_t i = groupIndex(group);
    if (i < groups.size() && groups[i]->number == group)
        return groups[i].get();
    return groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(i), std::make_unique<SFElementGroup>(group))->get();
}

SFElementBase* SFElementSet::find(std::uint16_t group, std::uint16_t element) const
{
    const SFElementGroup* g = findGroup(group);
    return g ? g->find(element) : nullptr;
}

SFElementSQ* SFElementSet::getSequence(std::uint16_t group, std::uint16_t element) const
{
    SFElementBase* e = find(group, element);
    if (auto* sq = dynamic_cast<SFElementSQ*>(e))
        return sq;
    if (auto* un = dynamic_cast<SFElementUN*>(e))
        return un->sequence.get();
    return nullptr;
}

SFElementSet* SFElementSet::getItem(std::uint16_t group, std::uint16_t element, int index) const
{
    const SFElementSQ* sq = getSequence(group, element);
    return sq ? sq->getItem(index) : nullptr;
}

bool SFElementSet::containsPixelData() const
{
    const SFElementGroup* g = findGroup(0x7FE0);
    return g && g->hasPixelData();
}

std::uint64_t SFElementSet::getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const
{
    std::uint64_t total = 0;
    for (const auto& g : groups)
        total += g->getEncodedLength(explicitVR, groupLengths, encapsulate);
    return total;
}

void SFElementSet::write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const
{
    for (const auto& g : groups)
        g->write(stream, explicitVR, groupLengths, encapsulate);
}

bool SFElementSet::parse(CTagDic* dictionary, VMkStream* stream, int explicitVR, std::uint32_t length,
                         bool deferPixelData, Logger* logger, SFErrorList* errors)
{
    modified = false;
    const bool defined = length != 0xFFFFFFFF;
    const std::uint64_t start = stream->position();
    const std::uint64_t end = start + length;
    const bool topLevel = SFReadSupport::depth() == 0;
    // The VR of a "US or SS" attribute read without one follows the data
    // set's Pixel Representation, wherever that comes: decided once the whole
    // set is read, on every way out.
    SFAmbiguousVR::OnRead resolveVRs(*this, topLevel && !explicitVR);
    SFElementGroup* current = nullptr;
    int greatest = -1;
    FrameGeometry geometry;

    for (;;) {
        if (defined) {
            const std::uint64_t pos = stream->position();
            if (pos >= end)
                return true;
            if (end - pos < 8) {
                // Too few bytes for another element (an item one byte longer
                // than its elements, say): they are skipped, so the stream
                // stays in step with the declared length.
                stream->setPosition(std::min(end, stream->size()));
                return true;
            }
        }
        const std::uint64_t left = stream->remaining();
        if (left < 4) {
            if (left == 0 && topLevel)
                return true;
            const auto pos = SFReadSupport::position(stream);
            SFReadSupport::report(logger, errors, Logger::kError, tag::NoTag, pos, pos + static_cast<std::int64_t>(left),
                                  SFErrorCode::LengthPastEnd, SFReadSupport::message(msg::IncorrectItemLengthLength_411, length), SFReadSupport::message(msg::IncorrectItemLengthLength_412, length));
            return false;
        }
        const auto tagPos = static_cast<std::int64_t>(stream->position());
        const std::uint16_t groupNumber = stream->readU16();

        if (groupNumber == tag::Item.group) {
            if (topLevel) {
                // An item or delimiter tag outside any sequence: reported and
                // passed over (tag and length), the rest of the data set is read.
                const std::uint16_t tagElement = stream->readU16();
                const std::uint32_t itemLength = SFReadSupport::has(stream, 4) ? stream->readU32() : 0;
                SFReadSupport::report(logger, errors, Logger::kWarning, DicomTag{tag::Item.group, tagElement}, tagPos,
                                      SFReadSupport::position(stream), SFErrorCode::StrayItemTag,
                                      logger ? SFReadSupport::message(msg::IncorrectItemLengthLength_411, itemLength) : "",
                                      errors ? SFReadSupport::message(msg::IncorrectItemLengthLength_412, itemLength) : "");
                continue;
            }
            if (defined)
                SFReadSupport::report(logger, errors, Logger::kWarning, tag::wholeGroup(tag::Item.group),
                                      static_cast<std::int64_t>(start) - 4, static_cast<std::int64_t>(start), SFErrorCode::StrayItemTag,
                                      logger ? SFReadSupport::message(msg::IncorrectItemLengthLength_411, length) : "",
                                      errors ? SFReadSupport::message(msg::IncorrectItemLengthLength_412, length) : "");
            stream->setPosition(static_cast<std::uint64_t>(tagPos));
            return true;
        }

        if (!current || current->number != groupNumber) {
            if (current && static_cast<int>(groupNumber) <= greatest) {
                SFReadSupport::report(logger, errors, Logger::kWarning, tag::wholeGroup(groupNumber), tagPos, tagPos + 4, SFErrorCode::GroupOrder,
                                      logger ? SFReadSupport::message(msg::IncorrectGroupOrder_413, unsigned{groupNumber}) : "",
                                      errors ? SFReadSupport::message(msg::IncorrectGroupOrder_414) : "");
            }
            current = findOrCreateGroup(groupNumber);
            greatest = std::max(greatest, static_cast<int>(groupNumber));
        }

        const std::uint16_t elementNumber = stream->readU16();
        if (elementNumber == 0 && groupNumber >= 0x0008) {
            // A group length: not kept (the writer makes its own), its value skipped.
            std::uint32_t n = 0;
            bool ok = true;
            if (explicitVR) {
                ok = SFReadSupport::has(stream, 4);
                const std::uint16_t vr = stream->readU16Native();
                if (SFVR::isShortForm(vr) || !ok) {
                    n = stream->readU16();
                } else {
                    stream->readU16();
                    ok = SFReadSupport::has(stream, 4);
                    n = stream->readU32();
                }
            } else {
                ok = SFReadSupport::has(stream, 4);
                n = stream->readU32();
            }
            if (!ok || n == 0xFFFFFFFF || !SFReadSupport::skip(stream, n)) {
                SFReadSupport::reportLength(logger, errors, stream, Logger::kError, groupNumber, 0, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
                return false;
            }
            continue;
        }

        SFElementBase* e = nullptr;
        if (explicitVR) {
            if (!SFReadSupport::has(stream, 2)) {
                SFReadSupport::reportLength(logger, errors, stream, Logger::kError, groupNumber, elementNumber, msg::IncorrectTagLength_396, msg::IncorrectTagLength_397);
                return false;
            }
            e = current->createElement(elementNumber, stream->readU16Native());
        } else {
            e = current->createElementByDic(elementNumber, dictionary);
        }
        std::uint64_t frameLength = 0;
        if (groupNumber == 0x7FE0) {
            frameLength = geometry.frameLength();
            if (auto* pixels = dynamic_cast<SFElementOBOW*>(e))
                pixels->setExpectedFrames(geometry.seen ? std::max(1, geometry.frames) : 0);
        }
        const bool ok = e->read(dictionary, stream, explicitVR, frameLength, deferPixelData, logger, errors);
        e->setPosition(static_cast<std::uint64_t>(tagPos), stream->position());
        current->insert(e, logger, errors);
        if (!ok)
            return false;
        if (groupNumber == 0x0028)
            geometry.watch(e);
    }
}

void SFElementSet::sort()
{
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a->number < b->number; });
    for (const auto& g : groups)
        g->sort();
}

void SFElementSet::getString(std::string& out, std::uint16_t group, std::uint16_t element,
                             MultibyteCtrl* converter) const
{
    out.clear();
    if (const SFElementBase* e = find(group, element))
        e->getString(out, converter, -1, false);
}

std::string SFElementSet::getString(std::uint16_t group, std::uint16_t element, MultibyteCtrl* converter) const
{
    std::string out;
    getString(out, group, element, converter);
    return out;
}

void SFElementSet::getStringTrim(std::string& out, std::uint16_t group, std::uint16_t element,
                                 MultibyteCtrl* converter) const
{
    getString(out, group, element, converter);
    while (!out.empty() && std::strchr(" \t\r\n\f\v", out.back()))
        out.pop_back();
}

std::uint16_t SFElementSet::getUShort(std::uint16_t group, std::uint16_t element, int index) const
{
    const SFElementBase* e = find(group, element);
    return e ? e->getUShort(index) : 0;
}

int SFElementSet::getInt(std::uint16_t group, std::uint16_t element, int index) const
{
    const SFElementBase* e = find(group, element);
    return e ? e->getInt(index) : 0;
}

double SFElementSet::getDouble(std::uint16_t group, std::uint16_t element, int index) const
{
    const SFElementBase* e = find(group, element);
    return e ? e->getDouble(index) : 0.0;
}

SFElementBase* SFElementSet::newElement(std::uint16_t group, std::uint16_t element, std::uint16_t vr)
{
    SFElementGroup* g = findOrCreateGroup(group);
    SFElementBase* e = g->createElement(element, vr);
    g->insert(e, nullptr, nullptr);
    return e;
}

SFElementBase* SFElementSet::newElementVR(std::uint16_t group, std::uint16_t element, const char* vrLetters)
{
    return newElement(group, element, SFVR::fromLetters(vrLetters));
}

void SFElementSet::putValue(std::uint16_t group, std::uint16_t element, std::uint16_t vr, const void* data,
                            std::uint32_t length)
{
    findOrCreateGroup(group)->putValue(element, vr, data, length);
    modified = true;
}

void SFElementSet::putValueVR(std::uint16_t group, std::uint16_t element, const char* vrLetters, const void* data,
                              std::uint32_t length)
{
    putValue(group, element, SFVR::fromLetters(vrLetters), data, length);
}

void SFElementSet::putUInt32(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::uint32_t value)
{
    putValueVR(group, element, vrLetters, &value, 4);
}

void SFElementSet::putUInt16(std::uint16_t group, std::uint16_t element, const char* vrLetters, std::uint16_t value)
{
    putValueVR(group, element, vrLetters, &value, 2);
}

void SFElementSet::setStringU16(std::uint16_t group, std::uint16_t element, std::uint16_t vr, const std::string& text)
{
    std::string bytes = text;
    if (bytes.size() % 2 != 0)
        bytes += vr == SFVR::UI ? '\0' : ' ';
    putValue(group, element, vr, bytes.data(), static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), 0xFFFFFFFE)));
}

void SFElementSet::setString(std::uint16_t group, std::uint16_t element, const char* vrLetters, const std::string& text)
{
    setStringU16(group, element, SFVR::fromLetters(vrLetters), text);
}

void SFElementSet::setInt(std::uint16_t group, std::uint16_t element, const char* vrLetters, int value)
{
    setString(group, element, vrLetters, std::to_string(value));
}

void SFElementSet::setDouble(std::uint16_t group, std::uint16_t element, const char* vrLetters, double value)
{
    setString(group, element, vrLetters, formatDouble(value));
}

void SFElementSet::updateString(std::uint16_t group, std::uint16_t element, const char* vrLetters,
                                const std::string& text)
{
    if (find(group, element) || !text.empty())
        setString(group, element, vrLetters, text);
}

bool SFElementSet::setValueFromText(std::uint16_t group, std::uint16_t element, std::uint16_t vr,
                                    const std::string& text)
{
    if (isNumericVR(vr)) {
        std::vector<std::string> parts;
        util::splitString(parts, text, "\\");
        if (parts.empty())
            return false;
        std::string bytes;
        auto append = [&](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
        for (const std::string& part : parts) {
            switch (vr) {
            case SFVR::SS: case SFVR::US: append(static_cast<std::uint16_t>(util::leadingInt(part))); break;
            case SFVR::SL: append(static_cast<std::int32_t>(util::leadingInt(part))); break;
            case SFVR::UL: append(static_cast<std::uint32_t>(std::strtoul(part.c_str(), nullptr, 10))); break;
            case SFVR::FL: append(static_cast<float>(util::leadingDouble(part))); break;
            default: append(util::leadingDouble(part)); break;
            }
        }
        putValue(group, element, vr, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return true;
    }
    switch (vr) {
    case SFVR::TM: setStringU16(group, element, vr, util::toDicomTime(text)); break;
    case SFVR::DA: setStringU16(group, element, vr, util::stripDateSeparators(text)); break;
    case SFVR::SH: case SFVR::PN: case SFVR::LO: case SFVR::LT: case SFVR::ST: {
        std::string converted;
        i18n::convertText(converted, text, nullptr);
        setStringU16(group, element, vr, converted);
        break;
    }
    default: setStringU16(group, element, vr, text); break;
    }
    return true;
}

SFElementSQ* SFElementSet::putSequence(std::uint16_t group, std::uint16_t element)
{
    SFElementBase* e = find(group, element);
    if (auto* sq = dynamic_cast<SFElementSQ*>(e))
        return sq;
    if (e) {
        remove(group, element);
        modified = true;
    }
    return static_cast<SFElementSQ*>(newElement(group, element, SFVR::SQ));
}

SFElementSet* SFElementSet::findOrAddItem(std::uint16_t group, std::uint16_t element, std::uint16_t keyGroup,
                                          std::uint16_t keyElement, const std::string& keyText)
{
    SFElementSQ* sq = putSequence(group, element);
    for (int i = 0; i < sq->getItemCount(); ++i) {
        SFElementSet* item = sq->getItem(i);
        if (item->getString(keyGroup, keyElement) == keyText)
            return item;
    }
    return sq->addItem();
}

bool SFElementSet::remove(std::uint16_t group, std::uint16_t element)
{
    const std::size_t i = groupIndex(group);
    if (i >= groups.size() || groups[i]->number != group)
        return false;
    groups[i]->remove(element);
    if (groups[i]->getElements().empty())
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    modified = true;
    return true;
}

bool SFElementSet::removeGroup(std::uint16_t group)
{
    const std::size_t i = groupIndex(group);
    if (i >= groups.size() || groups[i]->number != group)
        return false;
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    modified = true;
    return true;
}

void SFElementSet::removeGroups(const std::vector<std::uint16_t>& numbers)
{
    for (std::uint16_t n : numbers)
        removeGroup(n);
}

bool SFElementSet::removeGroupLengths()
{
    bool removed = false;
    for (std::size_t i = 0; i < groups.size();) {
        SFElementGroup* g = groups[i].get();
        if (g->find(0)) {
            g->remove(0);
            removed = true;
        }
        for (const auto& e : g->getElements())
            removed |= e->removeGroupLengths();
        if (g->getElements().empty()) {
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (removed)
        modified = true;
    return removed;
}

bool SFElementSet::removePrivateGroups()
{
    bool removed = false;
    for (std::size_t i = 0; i < groups.size();) {
        if (groups[i]->number % 2 != 0) {
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            modified = true;
            continue;
        }
        removed |= groups[i]->removePrivateGroups();
        ++i;
    }
    return removed;
}

void SFElementSet::noteCharsetUsage(MultibyteCtrl* ctrl)
{
    for (const auto& g : groups)
        for (const auto& e : g->getElements())
            e->noteCharsetUsage(ctrl);
}

bool SFElementSet::prepareForSave(MultibyteCtrl* converter)
{
    bool any = false;
    for (const auto& g : groups)
        for (const auto& e : g->getElements())
            any |= e->prepareForSave(converter);
    if (any)
        modified = true;
    return any;
}

bool SFElementSet::stripMultibyteText(bool keepA, bool keepB)
{
    if (keepA && keepB)
        return false;
    bool any = false;
    for (const auto& g : groups)
        for (const auto& e : g->getElements())
            any |= e->stripMultibyteText(keepA, keepB);
    return any;
}

void SFElementSet::changeVR(std::uint16_t group, std::uint16_t element, std::uint16_t vr)
{
    for (const auto& g : groups)
        for (const auto& e : g->getElements())
            e->changeVR(group, element, vr);
}

void SFElementSet::releasePixelBytes()
{
    for (const auto& g : groups)
        g->releasePixelBytes();
}

bool SFElementSet::validate(SFErrorList* errors, CTagDic* dictionary, MultibyteCtrl* converter)
{
    bool ok = true;
    for (const auto& g : groups) {
        for (const auto& e : g->getElements()) {
            if (g->number % 2 == 0 && dictionary) {
                const CTagDicItem* item = dictionary->findTag(e->group, e->element);
                const auto start = static_cast<std::int64_t>(e->offset);
                const auto end = static_cast<std::int64_t>(e->endOffset);
                if (!item) {
                    if (errors)
                        errors->append(Logger::kWarning, e->group, e->element, start, end, SFErrorCode::UnknownTag,
                                       SFReadSupport::message(msg::ItDoesNotExistInThe_417));
                    e->invalid = true;
                    ok = false;
                } else {
                    const std::uint16_t known = SFVR::fromDictionary(item->vr);
                    const bool same = known == e->vr || (known == SFVR::US && e->vr == SFVR::SS) ||
                                      (known == SFVR::SS && e->vr == SFVR::US) ||
                                      (known == SFVR::OB && e->vr == SFVR::OW) ||
                                      (known == SFVR::OW && e->vr == SFVR::OB);
                    if (!same) {
                        if (errors)
                            errors->append(Logger::kWarning, e->group, e->element, start, end, SFErrorCode::VRMismatch,
                                           SFReadSupport::message(msg::ItIsDifferentWithTheVR_418, SFVR::first(e->vr), SFVR::second(e->vr),
                                                                  SFVR::first(known), SFVR::second(known)));
                        e->invalid = true;
                        ok = false;
                    }
                }
            }
            if (!e->validate(errors, dictionary, converter))
                ok = false;
        }
    }
    return ok;
}

SFElementSetList::~SFElementSetList()
{
    clear();
}

void SFElementSetList::clear()
{
    if (owning)
        for (SFElementSet* s : sets)
            delete s;
    sets.clear();
}

SFElementSet* SFElementSetList::append(std::unique_ptr<SFElementSet> set)
{
    sets.push_back(owning ? set.release() : set.get());
    return sets.back();
}

void SFElementSetList::removeAt(std::size_t i)
{
    std::unique_ptr<SFElementSet> owned(owning ? sets[i] : nullptr);
    sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(i));
}
