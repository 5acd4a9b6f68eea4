#include "image/LUTDataList.h"

#include "image/ILineRequester.h"
#include "image/LUTData.h"
#include "image/ProfileFiles.h"
#include "util/Messages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <mutex>

namespace {

constexpr int kMsgRed = 273;
constexpr int kMsgGreen = 274;
constexpr int kMsgBlue = 275;
constexpr int kMsgGrayscale = 276;
constexpr int kMsgUnregistered = 277;

std::mutex channelNameMutex;
std::array<std::string, 3> channelNames;

std::string channelName(int channel)
{
    std::lock_guard lock(channelNameMutex);
    return channelNames[channel];
}

void setEntry(LUTData::Table& table, int i, int red, int green, int blue)
{
    table[i * 4 + 0] = static_cast<std::uint8_t>(blue);
    table[i * 4 + 1] = static_cast<std::uint8_t>(green);
    table[i * 4 + 2] = static_cast<std::uint8_t>(red);
    table[i * 4 + 3] = 0;
}

LUTData::Table rainbowTable()
{
    // Knots at 8k + 7; an implicit black knot stands at -1.
    static constexpr std::uint8_t knots[32][3] = {
        {0, 0, 50},     {0, 0, 80},     {0, 0, 100},    {0, 0, 125},   {0, 0, 150},    {0, 0, 170},
        {0, 0, 180},    {0, 50, 200},   {0, 70, 220},   {0, 90, 240},  {0, 110, 240},  {0, 140, 140},
        {0, 170, 50},   {0, 190, 50},   {0, 200, 0},    {0, 220, 0},   {0, 240, 0},    {180, 230, 0},
        {230, 240, 0},  {250, 250, 0},  {240, 230, 0},  {230, 200, 0}, {230, 170, 0},  {250, 140, 0},
        {250, 120, 0},  {250, 100, 0},  {250, 50, 0},   {255, 0, 0},   {255, 40, 120}, {255, 80, 140},
        {255, 110, 160}, {255, 130, 180}};
    LUTData::Table table{};
    for (int i = 0; i < LUTData::kEntries; ++i) {
        const int k = i / 8;  // the knot at or after i is 8k + 7
        const int offset = i - (8 * k - 1);  // 1..8 past the knot before
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const double from = k == 0 ? 0.0 : knots[k - 1][c];
            const double to = knots[k][c];
            // The default rounding mode sends ties to the even integer.
            rgb[c] = static_cast<int>(std::nearbyint(from + (to - from) * offset / 8.0));
        }
        setEntry(table, i, rgb[0], rgb[1], rgb[2]);
    }
    return table;
}

LUTData::Table petTable()
{
    LUTData::Table table{};
    for (int i = 0; i < LUTData::kEntries; ++i) {
        const int red = i <= 127 ? 2 * i : 255;
        const int green = i <= 128 ? 0 : i == 129 ? 4 : i <= 190 ? 4 * (i - 127) : 255;
        const int blue = i <= 191 ? 0 : i <= 253 ? 4 * (i - 191) : i == 254 ? 250 : 255;
        setEntry(table, i, red, green, blue);
    }
    return table;
}

std::unique_ptr<LUTData> makeRamp(int channel)
{
    auto lut = std::make_unique<LUTData>(channelName(channel), LUTData::BuiltIn, std::string());
    LUTData::Table table{};
    // Channel 0 red, 1 green, 2 blue; bytes run blue, green, red, alpha.
    for (int i = 0; i < LUTData::kEntries; ++i)
        table[i * 4 + (2 - channel)] = static_cast<std::uint8_t>(i);
    lut->setTable(table.data());
    return lut;
}

} // namespace

LUTDataList::LUTDataList() = default;
LUTDataList::~LUTDataList() = default;

void LUTDataList::clear()
{
    entries_.clear();
    redLut_.reset();
    greenLut_.reset();
    blueLut_.reset();
}

void LUTDataList::addChannels()
{
    if (!redLut_)
        redLut_ = makeRamp(0);
    if (!greenLut_)
        greenLut_ = makeRamp(1);
    if (!blueLut_)
        blueLut_ = makeRamp(2);
}

void LUTDataList::loadList(ILineRequester* requester, const std::string& folder, bool withChannels)
{
    entries_.clear();
    const std::string searchFolder = util::resolveProfileFolder(folder);
    if (!searchFolder.empty()) {
        for (const util::ProfileFile& file : util::listProfileFiles(searchFolder, "lut"))
            entries_.push_back(std::make_unique<LUTData>(file.name, LUTData::LocalFile, file.path));
    }
    if (requester) {
        std::vector<std::string> names;
        try {
            requester->requestLines("getProfileList", "TYPE=ColorMap&EXT=lut", names, false);
        } catch (const std::exception&) {
            names.clear();
        }
        for (const std::string& name : names) {
            // Local files win over profiles of the same name.
            if (std::none_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->name() == name; }))
                entries_.push_back(std::make_unique<LUTData>(name, LUTData::ServerProfile, std::string()));
        }
    }
    if (withChannels)
        addChannels();
}

void LUTDataList::addBuiltIn(bool withChannels)
{
    auto rainbow = std::make_unique<LUTData>("1 RAINBOW", LUTData::BuiltIn, std::string());
    rainbow->setTable(rainbowTable().data());
    entries_.push_back(std::move(rainbow));
    auto pet = std::make_unique<LUTData>("2 PET", LUTData::BuiltIn, std::string());
    pet->setTable(petTable().data());
    entries_.push_back(std::move(pet));
    if (withChannels)
        addChannels();
}

LUTData* LUTDataList::getAt(int index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    return entries_[index].get();
}

std::shared_ptr<LUTData> LUTDataList::shareAt(int index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    return entries_[index];
}

int LUTDataList::findByName(const std::string& name) const
{
    for (int i = 0; i < size(); ++i)
        if (entries_[i]->name() == name)
            return i;
    int index = size();
    for (const LUTData* ramp : {redLut_.get(), greenLut_.get(), blueLut_.get()}) {
        if (!ramp)
            continue;
        if (ramp->name() == name)
            return index;
        ++index;
    }
    return -1;
}

std::string LUTDataList::getName(int index) const
{
    if (index >= 0 && index < size())
        return entries_[index]->name();
    return util::getMessage(kMsgUnregistered);
}

std::string LUTDataList::getRedName() { return channelName(0); }
std::string LUTDataList::getGreenName() { return channelName(1); }
std::string LUTDataList::getBlueName() { return channelName(2); }

void LUTDataList::initChannelNames()
{
    std::lock_guard lock(channelNameMutex);
    channelNames = {util::getMessage(kMsgRed), util::getMessage(kMsgGreen), util::getMessage(kMsgBlue)};
}

int LUTDataList::buildMenu(std::vector<LUTMenuItem>& menu, const LUTData* current, const int* ids, int idCount,
                           bool newColumn) const
{
    if (entries_.empty() || !ids || idCount < 1)
        return 0;
    const std::size_t first = menu.size();
    std::size_t marked = 0;  // position among the appended items
    menu.push_back({util::getMessage(kMsgGrayscale), ids[0], newColumn, false});
    for (int i = 1; i < idCount && i - 1 < size(); ++i) {
        const LUTData* entry = entries_[i - 1].get();
        if (entry == current)
            marked = menu.size() - first;
        menu.push_back({entry->name(), ids[i], false, false});
    }
    // The ramps take the last three ids, never the one of "Grayscale".
    const LUTData* ramps[3] = {redLut_.get(), greenLut_.get(), blueLut_.get()};
    for (int c = 0; c < 3; ++c) {
        const int slot = idCount - 3 + c;
        if (!ramps[c] || slot < 1)
            continue;
        if (ramps[c] == current)
            marked = menu.size() - first;
        menu.push_back({ramps[c]->name(), ids[slot], false, false});
    }
    menu[first + marked].checked = true;
    return static_cast<int>(menu.size() - first);
}
