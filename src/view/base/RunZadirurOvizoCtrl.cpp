#include "view/base/RunZadirurOvizoCtrl.h"

#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "settings/config/CommandCaptions.h"
#include "settings/config/ConfHost.h"
#include "settings/config/QXImageConf.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/TextUtil.h"

#include <cctype>
#include <filesystem>

namespace {

// The leading decimal digits as a number (none: 0), bounded so that a long
// run of digits cannot overflow.
int leadingNumber(const std::string& text)
{
    long long value = 0;
    for (char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            break;
        value = value * 10 + (ch - '0');
        if (value > 1000000)
            return 1000000;
    }
    return static_cast<int>(value);
}

} // namespace

bool RunZadirurOvizo::parse(const std::string& text)
{
    const std::vector<std::string> items = util::splitString(text, ",");
    if (items.size() < 2)
        return false;
    name = util::trim(items[0]);
    command = util::trim(items[1]);
    minSeries = 1;
    maxSeries = 1;
    bool maximumGiven = true;
    if (items.size() >= 3) {
        const std::string range = util::trim(items[2]);
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos) {
            minSeries = maxSeries = leadingNumber(range);
        } else {
            const std::string low = util::trim(range.substr(0, dash));
            const std::string high = util::trim(range.substr(dash + 1));
            minSeries = low.empty() ? 1 : leadingNumber(low);
            if (high.empty()) {
                maxSeries = 0;
                maximumGiven = false;
            } else {
                maxSeries = leadingNumber(high);
            }
        }
    }
    if (minSeries < 1)
        minSeries = 1;
    if (maximumGiven && minSeries >= maxSeries)
        maxSeries = minSeries;
    return true;
}

RunZadirurOvizoCtrl::~RunZadirurOvizoCtrl() = default;

void RunZadirurOvizoCtrl::load(const std::string& programFolder)
{
    entries.clear();
    enabled = false;
    programPath.clear();
    listPath.clear();
    const std::string path = programFolder + kFileName;
    std::error_code ec;
    if (programFolder.empty() || !std::filesystem::is_regular_file(path, ec))
        return;
    IniFileMap ini;
    if (!ini.openFile(path.c_str(), 0))
        return;
    programPath = ini.getValue("CALL", "VP", "");
    listPath = ini.getValue("CALL", "LIST", "");
    if (programPath.empty() || listPath.empty())
        return;
    for (int n = 1; n <= kMaxEntries; ++n) {
        auto entry = std::make_unique<RunZadirurOvizo>();
        if (!entry->parse(ini.getValue("COMMAND", std::to_string(n), "")))
            break;
        entries.push_back(std::move(entry));
        enabled = true;
    }
}

void RunZadirurOvizoCtrl::loadTable(const ConfTableContext& context)
{
    load(context.host ? context.host->getProgramFolder() : std::string());
}

const RunZadirurOvizo* RunZadirurOvizoCtrl::getEntry(int index) const
{
    if (index < 0 || index >= getCount())
        return nullptr;
    return entries[static_cast<std::size_t>(index)].get();
}

std::string RunZadirurOvizoCtrl::getName(int index) const
{
    const RunZadirurOvizo* entry = getEntry(index);
    return entry ? entry->name : util::getMessage(msg::Unassigned_2670);
}

RunZadirurOvizoCtrl* RunZadirurOvizoCtrl::of(const QXImageConf& conf)
{
    return conf.getOwnedTable<RunZadirurOvizoCtrl>(ConfTableId::zadirurOvizo);
}

void RunZadirurOvizoCtrl::registerFactory()
{
    ConfTableFactories::set(ConfTableId::zadirurOvizo, [] { return std::make_unique<RunZadirurOvizoCtrl>(); });
    // The command captions of the links read their labels here.
    CommandCaptions::setLinkLabels([](const QXImageConf& conf, int index) {
        const RunZadirurOvizoCtrl* links = of(conf);
        return links ? links->getLabel(index) : util::getMessage(msg::Unassigned_2670);
    });
}
