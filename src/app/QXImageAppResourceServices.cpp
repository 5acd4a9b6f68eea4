// Small shared services of the application object: the grip icons of the
// image panes, the list column tables, the bitmaps of non-image SOP
// classes, the build date and the perfusion-analysis log.

#include "app/QXImageApp.h"

#include "app/QXImageAppResources.h"
#include "dicom/CTagDic.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "settings/IniFile.h"
#include "ui/CBitmapEx.h"
#include "ui/ResourceModule.h"
#include "util/FileUtil.h"
#include "util/Logger.h"

#include <QIcon>
#include <QPixmap>

#include <filesystem>

namespace {

constexpr std::array<int, 4> kGripIconIds{249, 272, 255, 275};
constexpr const char* kPerfusionSection = "PERFUSION_ANALYSIS";

int gripIconIndex(int iconId)
{
    for (std::size_t i = 0; i < kGripIconIds.size(); ++i)
        if (kGripIconIds[i] == iconId)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string QXImageApp::getBuildDate()
{
    return __DATE__ " " __TIME__;
}

int QXImageApp::getIconPixelSize(int sizeKind)
{
    switch (sizeKind) {
    case 1:
        return 16;
    case 2:
        return 28;
    case 3:
        return 40;
    default:
        return 0;
    }
}

const QIcon* QXImageApp::getToolImageList(int iconId, int sizeKind)
{
    const int index = gripIconIndex(iconId);
    const int size = getIconPixelSize(sizeKind);
    if (index < 0 || size == 0)
        return nullptr;
    std::unique_ptr<QIcon>& kept = toolIcons_[static_cast<std::size_t>(index * 3 + sizeKind - 1)];
    if (!kept) {
        const QIcon icon = ResourceModule::current().icon(iconId);
        kept = std::make_unique<QIcon>(icon.isNull() ? QXImageAppResources::placeholder(size)
                                                     : QIcon(icon.pixmap(size, size)));
    }
    return kept.get();
}

const ColumnKeyEntry* QXImageApp::getPatientColumnTitles() const
{
    return readingColumns ? PatientInfo::getReadingColumnKeyTable() : PatientInfo::getColumnKeyTable();
}

const ColumnKeyEntry* QXImageApp::getSeriesColumnTitles() const
{
    // The series list has one table, with the creation and update times.
    return SeriesInfo::getColumnKeyTable();
}

int QXImageApp::sopClassBitmapId(int category, const std::string& sopClassUid)
{
    switch (category) {
    case 1:
        return 409;
    case 2:
        return 403;
    case 3:
        return 405;
    case 4:
        return 407;
    case 5:
        return 701;
    case 6:
        return 404;
    case 7:
        return 406;
    case 8:
        return 700;
    case 9:
    case 10:
    case 11:
        return 408;
    default:
        break;
    }
    if (sopClassUid == "1.2.840.10008.5.1.4.1.1.481.1" || sopClassUid == "1.2.840.10008.5.1.4.1.1.481.2")
        return 700;
    return 0;
}

CBitmapEx* QXImageApp::getSopClassIcon(const std::string& sopClassUid)
{
    const CTagDic* dictionary = getTagDic();
    const int category = dictionary ? dictionary->getSOPClassCategory(sopClassUid) : 0;
    const int id = sopClassBitmapId(category, sopClassUid);
    if (id == 0)
        return nullptr;
    std::unique_ptr<CBitmapEx>& kept = sopClassIcons_[id];
    if (!kept) {
        kept = std::make_unique<CBitmapEx>();
        kept->loadResource(id, 1, 0, 0);
    }
    return kept.get();
}

bool QXImageApp::openPerfusionAnalysisLog()
{
    const IniFile* startup = getIniFile(1);
    if (!startup || !startup->getBool(kPerfusionSection, "ENABLE_PERFUSION_ANALYSIS", false) || !logger
        || logger->getFolder().empty())
        return false;
    const std::string configured = startup->getString(kPerfusionSection, "PERFUSION_ANALYSIS_PREFIX", "PerfAnalys");
    // The prefix comes from the start-up ini, which may lie on the medium:
    // it must stay one name inside the log folder.
    const std::string prefix = FileUtil::makeValidBaseName(configured, '_');
    if (prefix != configured)
        logger->write(Logger::kWarning, "PERFUSION_ANALYSIS_PREFIX [" + configured + "] used as [" + prefix + "]");
    const int keepDays = startup->getInt(kPerfusionSection, "PERFUSION_ANALYSIS_LOG_KEEP_DAYS", 30, 0, 36500);
    const int level = startup->getInt(kPerfusionSection, "PERFUSION_ANALYSIS_LOG_OUTPUT_LEVEL", 1, 0, 100);
    const std::string filePrefix = logger->getFilePrefix() + "_" + prefix;
    perfusionLog = std::make_unique<Logger>(level, logger->getFolder().c_str(), filePrefix.c_str(), keepDays);
    perfusionLog->write(Logger::kMessage,
                        "--------------- application [" + logVersionText() + "] started ----------------");
    return true;
}

bool QXImageApp::closePerfusionAnalysisLog()
{
    if (!perfusionLog)
        return false;
    perfusionLog->write(Logger::kMessage,
                        "--------------- application [" + logVersionText() + "] finished ---------------");
    perfusionLog.reset();
    return true;
}
