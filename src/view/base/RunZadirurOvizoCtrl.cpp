#include "view/base/RunZadirurOvizoCtrl.h"

#include "settings/IniFileManager.h"
#include "settings/IniFileMap.h"
#include "settings/config/CommandCaptions.h"
#include "settings/config/ConfHost.h"
#include "settings/config/QXImageConf.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "server/http/VMkRequester.h"
#include "util/AppContext.h"
#include "util/TextUtil.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

RunZadirurOvizoHook* g_hook = nullptr;
RunZadirurOvizoCtrl::Starter g_starter;

constexpr int kStudyDateColumn = 44;
constexpr int kStudyUidColumn = 12;

void tell(int message, const std::string& arg = std::string())
{
    if (IAppContext* context = util::appContext())
        context->showMessage(message, arg);
}

// A message whose "%d" takes a number.
void tellNumber(int message, int number)
{
    IAppContext* context = util::appContext();
    if (!context)
        return;
    std::string text = util::getMessage(static_cast<std::uint32_t>(message));
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    context->showText(text, IAppContext::kStyleOk | IAppContext::kIconExclamation);
}

// A path as the list file holds it: between double quotes, every backslash
// doubled.
std::string quotedPath(const std::string& path)
{
    std::string out = "\"";
    for (char ch : path) {
        out += ch;
        if (ch == '\\')
            out += ch;
    }
    out += '"';
    return out;
}

// A reply line that would write lines of its own into the list file.
bool holdsControlCharacter(const std::string& text)
{
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

bool startDetached(const std::string& program)
{
    return QProcess::startDetached(QString::fromStdString(program), QStringList());
}

// The parameters of one image's path request.
std::string pathRequestParams(const VMkRequester& requester, const StudyInfo& study, const ImageInfo& image)
{
    return "createDate=" + requester.encodeValue(std::string(study.studyColumn(kStudyDateColumn))) +
           "&studyIUID=" + requester.encodeValue(std::string(study.studyColumn(kStudyUidColumn))) +
           "&seriesIUID=" + requester.encodeValue(image.getAttr(ImageAttr::SeriesInstanceUid)) +
           "&sopIUID=" + requester.encodeValue(image.getAttr(ImageAttr::SopInstanceUid)) +
           "&discNo=" + requester.encodeValue(image.getAttr(ImageAttr::DiscNo)) +
           "&discSide=" + requester.encodeValue(image.getAttr(ImageAttr::DiscSide));
}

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

bool RunZadirurOvizo::execute(RunZadirurOvizoCtrl& ctrl, QXImageDoc* document) const
{
    RunZadirurOvizoHook* hook = RunZadirurOvizoCtrl::getHook();
    const std::vector<std::vector<ImageInfo*>> stacks =
        hook ? hook->targetImages(document, minSeries == 1 && maxSeries == 1) : std::vector<std::vector<ImageInfo*>>();
    if (stacks.empty()) {
        tell(msg::NotSelected_2375);
        return false;
    }
    IniFileManager list;
    int volumes = 0;
    int imageCount = 0;
    std::string section;
    const ImageInfo* previous = nullptr;
    std::vector<std::string> lines;
    for (const std::vector<ImageInfo*>& images : stacks) {
        for (const ImageInfo* image : images) {
            if (!image || image->getPositionNo() >= 1)
                continue;
            const StudyInfo* study = image->getStudy();
            if (!study || study->getSourceKind() != StudyInfo::kSourceServer) {
                tell(msg::OnlyTheImageInsidePACSCan_2665);
                return false;
            }
            if (!previous || image->compareOrder(*previous) != 0) {
                section = "Volume" + std::to_string(++volumes);
                imageCount = 0;
            }
            previous = image;
            VMkRequester* requester = study->getServer(false);
            if (!requester) {
                tell(msg::FailedToAcquireTheImagePath_2666);
                return false;
            }
            try {
                requester->requestLines("getImagePath", pathRequestParams(*requester, *study, *image), lines, false);
            } catch (const std::exception&) {
                tell(msg::FailedToAcquireTheImagePath_2666);
                return false;
            }
            for (const std::string& line : lines) {
                // A line break in a path would write keys and sections of
                // its own.
                if (holdsControlCharacter(line)) {
                    tell(msg::FailedToAcquireTheImagePath_2666);
                    return false;
                }
                list.setValue(section, "Image_" + std::to_string(++imageCount), quotedPath(line));
            }
        }
    }
    if (volumes < minSeries) {
        tellNumber(msg::TheNumberOfSeriesBeingSelected_2667, minSeries);
        return false;
    }
    if (maxSeries > 0 && maxSeries < volumes) {
        tellNumber(msg::TheNumberOfSeriesBeingSelected_2668, maxSeries);
        return false;
    }
    list.setValue("Command", "ApplicationID", command);
    return ctrl.launch(list);
}

RunZadirurOvizoCtrl::~RunZadirurOvizoCtrl() = default;

void RunZadirurOvizoCtrl::setHook(RunZadirurOvizoHook* hook)
{
    g_hook = hook;
}

RunZadirurOvizoHook* RunZadirurOvizoCtrl::getHook()
{
    return g_hook;
}

RunZadirurOvizoCtrl::Starter RunZadirurOvizoCtrl::setStarter(Starter starter)
{
    return std::exchange(g_starter, std::move(starter));
}

int RunZadirurOvizoCtrl::appendMenuItems(std::vector<MenuItem>& menu, int firstId, int count, bool breakAtFirst) const
{
    int added = 0;
    for (int i = 0; i < count && i < getCount(); ++i) {
        MenuItem item;
        item.id = firstId + i;
        item.text = entries[static_cast<std::size_t>(i)]->name;
        item.columnBreak = i == 0 ? breakAtFirst : i % kMenuColumn == 0;
        menu.push_back(std::move(item));
        ++added;
    }
    return added;
}

bool RunZadirurOvizoCtrl::run(int index, QXImageDoc* document)
{
    const RunZadirurOvizo* entry = getEntry(index);
    return enabled && entry && entry->execute(*this, document);
}

bool RunZadirurOvizoCtrl::launch(IniFileManager& list)
{
    if (programPath.empty() || listPath.empty()) {
        tell(msg::TheSettingIsIncorrect_1919);
        return false;
    }
    // Only a program is started, never a document through a shell.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(programPath, ec) || ::access(programPath.c_str(), X_OK) != 0) {
        tell(msg::TheSettingIsIncorrect_1919);
        return false;
    }
    const std::filesystem::path listFile(listPath);
    if (listFile.has_parent_path())
        std::filesystem::create_directories(listFile.parent_path(), ec);
    if (!list.save(listPath.c_str(), 0, 0)) {
        tell(msg::FailedToSaveTheListFile_2669);
        return false;
    }
    const bool started = g_starter ? g_starter(programPath) : startDetached(programPath);
    if (!started) {
        tell(msg::TheSettingIsIncorrect_1919);
        return false;
    }
    return true;
}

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
    loadFrom(ini);
}

void RunZadirurOvizoCtrl::loadFrom(const IniFile& ini)
{
    entries.clear();
    enabled = false;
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
