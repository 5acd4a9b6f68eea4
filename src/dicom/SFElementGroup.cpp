#include "dicom/SFElementGroup.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/VMkStream.h"

#include <algorithm>

SFElementGroup::SFElementGroup(std::uint16_t number_) : number(number_) {}

SFElementGroup::~SFElementGroup() = default;

SFElementGroup* SFElementGroup::clone(bool withoutPixelBytes) const
{
    auto* copy = new SFElementGroup(number);
    copy->elements.reserve(elements.size());
    for (const auto& e : elements)
        copy->elements.emplace_back(e->clone(withoutPixelBytes));
    copy->lastElement = lastElement;
    return copy;
}

SFElementBase* SFElementGroup::find(std::uint16_t element) const
{
    auto it = std::lower_bound(elements.begin(), elements.end(), element,
                               [](const std::unique_ptr<SFElementBase>& e, std::uint16_t n) { return e->element < n; });
    return it != elements.end() && (*it)->element == element ? it->get() : nullptr;
}

void SFElementGroup::insert(SFElementBase* element, Logger* logger, SFErrorList* errors)
{
    std::unique_ptr<SFElementBase> owned(element);
    if (elements.empty() || element->element > elements.back()->element) {
        elements.push_back(std::move(owned));
        lastElement = element->element;
        return;
    }
    auto it = std::lower_bound(elements.begin(), elements.end(), element->element,
                               [](const std::unique_ptr<SFElementBase>& e, std::uint16_t n) { return e->element < n; });
    const auto start = static_cast<std::int64_t>(element->offset);
    const auto end = static_cast<std::int64_t>(element->endOffset);
    if (it != elements.end() && (*it)->element == element->element) {
        SFReadSupport::report(logger, errors, Logger::kWarning, number, element->element, start, end, SFErrorCode::DuplicateElement,
                              logger ? SFReadSupport::message(msg::ElementHasADuplicate_398, unsigned{number}, unsigned{element->element}) : "",
                              errors ? SFReadSupport::message(msg::ElementHasADuplicate_399) : "");
        *it = std::move(owned);
        return;
    }
    if (it == elements.end()) {
        elements.push_back(std::move(owned));
        lastElement = element->element;
        return;
    }
    SFReadSupport::report(logger, errors, Logger::kWarning, number, element->element, start, end, SFErrorCode::ElementOrder,
                          logger ? SFReadSupport::message(msg::IncorrectOrderOfElement_400, unsigned{number}, unsigned{element->element}) : "",
                          errors ? SFReadSupport::message(msg::IncorrectOrderOfTheElement_401) : "");
    elements.insert(it, std::move(owned));
}

SFElementBase* SFElementGroup::createElement(std::uint16_t element, std::uint16_t vr) const
{
    if (vr == SFVR::SQ)
        return new SFElementSQ(number, element, vr);
    if (SFVR::isLongBytes(vr))
        return new SFElementOBOW(number, element, vr);
    if (SFVR::isShortForm(vr))
        return new SFElement(number, element, vr);
    return new SFElementUN(number, element, vr);
}

SFElementBase* SFElementGroup::createElementByDic(std::uint16_t element, const CTagDic* dictionary) const
{
    const CTagDicItem* item = dictionary ? dictionary->findTag(number, element) : nullptr;
    return createElement(element, item ? SFVR::fromDictionary(item->vr) : 0);
}

bool SFElementGroup::remove(std::uint16_t element)
{
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const std::unique_ptr<SFElementBase>& e) { return e->element == element; });
    if (it == elements.end())
        return false;
    elements.erase(it);
    lastElement = elements.empty() ? 0 : elements.back()->element;
    return true;
}

void SFElementGroup::putValue(std::uint16_t element, std::uint16_t vr, const void* data, std::uint32_t length)
{
    if (SFElementBase* e = find(element)) {
        e->setValue(data, length);
        return;
    }
    SFElementBase* e = createElement(element, vr);
    e->setValue(data, length);
    insert(e, nullptr, nullptr);
}

std::uint64_t SFElementGroup::getEncodedLength(int explicitVR, bool groupLengths, bool encapsulate) const
{
    if (elements.empty())
        return 0;
    std::uint64_t total = groupLengths ? 12 : 0;
    for (const auto& e : elements)
        total += e->getEncodedLength(explicitVR, groupLengths, encapsulate);
    return total;
}

namespace {

std::uint64_t writePosition(VMkStream* stream)
{
    // A memory stream appends at its end; a file stream writes at its position.
    return std::max(stream->position(), stream->size());
}

} // namespace

void SFElementGroup::write(VMkStream* stream, int explicitVR, bool groupLengths, bool encapsulate) const
{
    if (elements.empty())
        return;
    if (groupLengths) {
        std::uint64_t sum = 0;
        for (const auto& e : elements)
            sum += e->getEncodedLength(explicitVR, groupLengths, encapsulate);
        stream->writeTag(number, 0);
        if (explicitVR) {
            stream->writeU16Native(SFVR::UL);
            stream->writeU16(4);
        } else {
            stream->writeU32(4);
        }
        stream->writeU32(static_cast<std::uint32_t>(sum));
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SFElementBase* e = elements[i].get();
        if (number == 0x0004 && e->element == 0x1200 && e->getInt(0) != 0) {
            // The root's first record: where the first item of the directory
            // record sequence will be.
            std::uint64_t pos = writePosition(stream) + e->getEncodedLength(explicitVR, groupLengths, encapsulate);
            for (std::size_t k = i + 1; k < elements.size() && elements[k]->element < 0x1220; ++k)
                pos += elements[k]->getEncodedLength(explicitVR, groupLengths, encapsulate);
            pos += explicitVR ? 12 : 8;
            const auto value = static_cast<std::uint32_t>(pos);
            e->setValue(&value, 4);
        }
        e->write(stream, explicitVR, groupLengths, encapsulate);
    }
}

bool SFElementGroup::hasPixelData() const
{
    for (const auto& e : elements)
        if (e->hasPixelData())
            return true;
    return false;
}

bool SFElementGroup::sort()
{
    std::stable_sort(elements.begin(), elements.end(),
                     [](const std::unique_ptr<SFElementBase>& a, const std::unique_ptr<SFElementBase>& b) {
                         return a->element < b->element;
                     });
    for (const auto& e : elements)
        e->sort();
    lastElement = elements.empty() ? 0 : elements.back()->element;
    return false;
}

void SFElementGroup::releasePixelBytes()
{
    for (const auto& e : elements)
        e->releasePixelBytes();
}

bool SFElementGroup::removePrivateGroups()
{
    bool removed = false;
    for (const auto& e : elements)
        removed |= e->removePrivateGroups();
    return removed;
}
