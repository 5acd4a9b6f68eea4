#include "dicom/TagRowBuilder.h"

#include "dicom/CTagDic.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFElementOBOW.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SFElementSet.h"
#include "dicom/SFElementUN.h"
#include "dicom/SFVR.h"

#include <cstdio>

namespace {

std::string byteCount(std::uint64_t length)
{
    return "(" + std::to_string(length) + " byte)";
}

} // namespace

std::vector<TagRow> TagRowBuilder::build(const SFElementGroup* metaGroup, const SFElementSet& dataSet) const
{
    std::vector<TagRow> rows;
    if (metaGroup)
        for (const auto& e : metaGroup->getElements())
            addElement(rows, e.get(), 0);
    addSet(rows, dataSet, 0);
    return rows;
}

void TagRowBuilder::addSet(std::vector<TagRow>& rows, const SFElementSet& set, int level) const
{
    for (const auto& g : set.getGroups())
        for (const auto& e : g->getElements())
            addElement(rows, e.get(), level);
}

void TagRowBuilder::addElement(std::vector<TagRow>& rows, const SFElementBase* e, int level) const
{
    auto addFrames = [&](const SFElementOBOW* bytes, const char* vr) {
        const int frames = bytes->getFrameCount();
        if (frames == 1)
            addRow(rows, e, level, vr, -1, byteCount(bytes->getFrames()[0]->length));
        else
            for (int i = 0; i < frames; ++i)
                addRow(rows, e, level, vr, i, byteCount(bytes->getFrames()[static_cast<std::size_t>(i)]->length));
    };
    auto addSequence = [&](const SFElementSQ* sq, const char* vr) {
        const int items = sq->getItemCount();
        for (int i = 0; i < items; ++i) {
            addRow(rows, e, level, vr, items == 1 ? -1 : i, {});
            addSet(rows, *sq->getItem(i), level + 1);
        }
    };

    if (e->vr == SFVR::OB || e->vr == SFVR::OW) {
        if (const auto* bytes = dynamic_cast<const SFElementOBOW*>(e))
            addFrames(bytes, nullptr);
        return;
    }
    if (const auto* un = dynamic_cast<const SFElementUN*>(e)) {
        if (un->raw)
            addFrames(un->raw.get(), "UN");
        if (un->sequence)
            addSequence(un->sequence.get(), nullptr);
        if (un->typed) {
            std::string text;
            e->getString(text, converter, kMaxValueChars, false);
            addRow(rows, e, level, nullptr, -1, text);
        }
        return;
    }
    if (const auto* sq = dynamic_cast<const SFElementSQ*>(e)) {
        addSequence(sq, nullptr);
        return;
    }
    std::string text;
    e->getString(text, converter, kMaxValueChars, false);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    addRow(rows, e, level, nullptr, -1, std::move(text));
}

void TagRowBuilder::addRow(std::vector<TagRow>& rows, const SFElementBase* e, int level, const char* vr, int index,
                           std::string value) const
{
    TagRow row;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%04X,%04X", unsigned{e->group}, unsigned{e->element});
    row.tag = std::string(static_cast<std::size_t>(level), '>') + tag;
    row.vr = vr ? std::string(vr) : std::string{SFVR::first(e->vr), SFVR::second(e->vr)};
    if (index >= 0)
        row.index = std::to_string(index);
    const CTagDicItem* item = dictionary ? dictionary->findTag(e->group, e->element) : nullptr;
    row.meaning = item ? item->name : unknownMeaning();
    row.value = std::move(value);
    row.element = e;
    if (!filter.empty() && row.tag.find(filter) == std::string::npos &&
        row.meaning.find(filter) == std::string::npos && row.value.find(filter) == std::string::npos)
        return;
    rows.push_back(std::move(row));
}
