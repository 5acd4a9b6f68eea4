#include "model/document/ReadingStateWriter.h"

#include "image/LUTData.h"
#include "image/LUTDataList.h"
#include "model/FusionParameter.h"
#include "model/PatientInfo.h"
#include "model/PatientInfoList.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/StackDisplaySettings.h"
#include "model/studylist/CheckImageTarget.h"
#include "settings/IniFile.h"
#include "ui/base/Digest.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"
#include "util/Logger.h"
#include "util/VMkStream.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace {


std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

std::string stackSection(int n) { return numbered("STACK:", n); }

void logRefused(const std::string& line)
{
    if (Logger* logger = util::appLogger())
        logger->writeLine(Logger::kError, line.c_str());
}

std::string localTime() { return QDateTime::currentDateTime().toString("yyyy/MM/dd HH:mm:ss").toStdString(); }

std::string studyUid(const StudyInfo* study) { return study ? study->getValue(StudyInfo::kUidColumn, 0) : std::string(); }

// The lower-case hexadecimal MD5 digest; false when it cannot be made.
bool passwordDigest(const std::string& password, std::string& digest)
{
    return util::md5Hex(&digest, password.c_str(), "0123456789abcdef") && digest.size() == 32;
}

// The stacks of the main list that the stack writer wrote, with their
// zero-based section index, in list order.
using WrittenStacks = std::vector<std::pair<ImageModel*, int>>;

const char* xmlFusionType(int type)
{
    switch (type) {
    case 0: return "flat";
    case 2: return "plus";
    case 3: return "up";
    case 4: return "dn";
    case 5: return "subplus";
    case 6: return "subminus";
    case 10: return "sign";
    case 11: return "unsign";
    default: return nullptr;
    }
}

const char* xmlMesh(int mode)
{
    switch (mode) {
    case 0: return "noraml";
    case 1: return "mesh";
    case 2: return "block";
    default: return nullptr;
    }
}

} // namespace

ReadingStateWriter::ReadingStateWriter(const QXImageDoc& document, const ReadingStateScreen& screen)
    : document_(document), screen_(screen)
{
}

bool ReadingStateWriter::isSafeLineText(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string ReadingStateWriter::blankControls(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

std::string ReadingStateWriter::writtenPath(const std::string& path, const std::string& baseFolder)
{
    if (baseFolder.empty())
        return path;
    const bool isFolder = FileUtil::getPathType(path) == 1;
    std::string relative = FileUtil::getRelativePath(baseFolder, true, path, isFolder);
    if (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    return relative;
}

bool ReadingStateWriter::pathsAreSafe(const ReadingStateOptions& options) const
{
    if (!isSafeLineText(options.baseFolder)) {
        logRefused("reading state not written: the base folder holds a line break");
        return false;
    }
    if (options.packageForm)
        return true;
    for (const std::string& path : document_.loadPaths)
        if (!isSafeLineText(path) || !isSafeLineText(writtenPath(path, options.baseFolder))) {
            logRefused("reading state not written: a load path holds a line break");
            return false;
        }
    return true;
}

bool ReadingStateWriter::writeIni(IniFile& file, const ReadingStateOptions& options) const
{
    PatientInfo* patient = document_.getCurrentPatient();
    if (!patient || !pathsAreSafe(options))
        return false;
    const PatientInfo::HistorySearch& search = patient->historySearch();
    const std::string general = "GENERAL", history = "HISTORY", pathList = "PATHLIST", layout = "LAYOUT";

    file.setString(history, "MAIN_STUDY", blankControls(studyUid(patient->getReferenceStudy())));
    if (!screen_.author.empty())
        file.setString(general, "AUTHOR", blankControls(screen_.author));
    file.setString(general, "CREATE_DATETIME", localTime());
    file.setInt(general, "VERSION", 2);
    file.setString(general, "TYPE", "full");
    if (options.anonymise || patient->isAnonymised()) {
        file.setBool(general, "ANNONYMOUS", true);
        file.setString(general, "ANNONYM_NAME",
                       blankControls(options.anonymise ? options.anonymousName : patient->getAnonymousName()));
    }
    if (options.lock) {
        file.setBool(general, "LOCK", true);
        std::string digest;
        if (!passwordDigest(options.password, digest))
            return false;
        file.setString(general, "PASSWORD", digest);
    }

    const std::string patientId = blankControls(patient->getValue(PatientInfo::kPatientId, 0));
    if (options.packageForm) {
        file.setInt(pathList, "COUNT", 1);
        file.setString(pathList, "PATH:1", ".\\");
    } else if (!document_.loadPaths.empty()) {
        file.setInt(pathList, "COUNT", static_cast<int>(document_.loadPaths.size()));
        if (options.baseFolder.empty())
            file.setBool(pathList, "FULLPATH", true);
        int n = 0;
        for (const std::string& path : document_.loadPaths)
            file.setString(pathList, numbered("PATH:", ++n), writtenPath(path, options.baseFolder));
        if (!options.anonymise)
            file.setString(history, "SELPATIENT", patientId);
    } else {
        file.setBool(history, "LOCALQUERY", search.local);
        file.setBool(history, "SERVERQUERY", search.server);
        file.setString(history, "HISTORYQUERY_LIST", blankControls(search.historyList));
        file.setString(history, "DICOMQR_LIST", blankControls(search.dicomQrList));
        file.setString(history, "QIDOQUERY_LIST", blankControls(search.qidoList));
        if (!options.anonymise) {
            int n = 0;
            if (document_.patients)
                for (const PatientInfo* each : document_.patients->patients())
                    file.setString(history, numbered("PID:", ++n),
                                   blankControls(each->getValue(PatientInfo::kPatientId, 0)));
            file.setString(history, "SELPATIENT", patientId);
        }
    }
    file.setBool(history, "SUBSERIES", search.subSeries);
    int n = 0;
    for (const std::string& uid : screen_.selectedStudies)
        file.setString(history, numbered("SELSTUDY:", ++n), blankControls(uid));

    file.setPoint(layout, "MONITOR", POINT{screen_.monitorColumns, screen_.monitorRows});
    file.setInt(layout, "SPLIT", screen_.split);
    if (screen_.single)
        file.setBool(layout, "SINGLE", true);
    else if (screen_.join)
        file.setBool(layout, "JOIN", true);
    file.setPoint(layout, "DIVIDE", POINT{screen_.divideColumns, screen_.divideRows});
    const std::vector<ImageModel*>& stacks = document_.models;
    file.setInt(layout, "STACK_COUNT", static_cast<int>(stacks.size()));
    file.setInt(layout, "STACK_OFFSET", document_.getFirstStackIndex());

    WrittenStacks written;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        ImageModel* stack = stacks[i];
        const int index = static_cast<int>(i);
        const std::string section = stackSection(index + 1);
        ReadingStateScreen::Pane pane;
        if (screen_.paneOf && screen_.paneOf(stack, pane)) {
            if (pane.firstSlots)
                file.setBool(section, "MONFUL", true);
            file.setPoint(section, "MARGESIZE", POINT{pane.mergeColumns, pane.mergeRows});
        }
        if (stack == document_.getActiveModel())
            file.setBool(section, "FOCUS", true);
        // The stack writer adds its ECV, fat-fraction or duplicate keys.
        if (stack->writeStackState(file, false, index, options.packageForm, options.anonymise, false))
            written.emplace_back(stack, index);
    }
    for (const auto& [stack, index] : written) {
        const ImageModel* child = stack->getFusionChild();
        const auto partner = std::find_if(written.begin(), written.end(),
                                          [child](const auto& entry) { return child && entry.first == child; });
        if (partner != written.end())
            stack->writeFusionState(file, index, partner->second);
    }

    static constexpr const char* kWindowKeys[] = {"FusionWnd",   "MultiFusionWnd", "SubtructWnd", "IncreaseWnd",
                                                  "InterlaceWnd", "MirrorWnd",      "PassageWnd",  "ShareListDlg"};
    for (std::size_t i = 0; i < screen_.windows.size(); ++i)
        file.setBool(layout, kWindowKeys[i], screen_.windows[i]);
    if (const CheckImageTarget* checked = document_.getCheckImageTarget())
        checked->writeState(file);
    return true;
}

bool ReadingStateWriter::writeXml(VMkStream& stream, const ReadingStateOptions& options) const
{
    PatientInfo* patient = document_.getCurrentPatient();
    if (!patient || !pathsAreSafe(options))
        return false;
    const PatientInfo::HistorySearch& search = patient->historySearch();
    stream.writeText("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n");
    XMLGroup root(&stream, "root");
    {
        XMLGroup general(&stream, "general", " version=\"2\"");
        if (!screen_.author.empty())
            stream.writeXmlText("author", blankControls(screen_.author));
        stream.writeXmlText("create_datetime", localTime());
        stream.writeXmlText("type", "full");
        if (options.anonymise || patient->isAnonymised()) {
            stream.writeXmlBool("annonymous", true);
            stream.writeXmlText("annonymous_name",
                                blankControls(options.anonymise ? options.anonymousName : patient->getAnonymousName()));
        }
        if (options.lock) {
            stream.writeXmlBool("lock", true);
            std::string digest;
            if (!passwordDigest(options.password, digest))
                return false;
            stream.writeXmlText("password", digest);
        }
    }
    if (options.packageForm) {
        XMLGroup paths(&stream, "pathList");
        stream.writeXmlText("path", ".\\");
    } else if (document_.loadPaths.empty()) {
        XMLGroup history(&stream, "history");
        if (search.local)
            stream.writeXmlBool("localquery", true);
        if (search.server)
            stream.writeXmlBool("serverquery", true);
        if (!search.qidoList.empty())
            stream.writeXmlBool("qidoquery", true);
        if (document_.patients)
            for (const PatientInfo* each : document_.patients->patients())
                stream.writeXmlText("pid", blankControls(each->getValue(PatientInfo::kPatientId, 0)));
    } else {
        XMLGroup paths(&stream, "pathList");
        for (const std::string& path : document_.loadPaths)
            stream.writeXmlText(options.baseFolder.empty() ? "full_path" : "path",
                                writtenPath(path, options.baseFolder));
    }
    {
        XMLGroup target(&stream, "target");
        stream.writeXmlText("selpatient", blankControls(patient->getValue(PatientInfo::kPatientId, 0)));
        for (const std::string& uid : screen_.selectedStudies)
            stream.writeXmlText("selstudy", blankControls(uid));
        if (search.subSeries)
            stream.writeXmlBool("subseries", true);
    }
    {
        XMLGroup layout(&stream, "layout");
        stream.writeXmlPoint("monitor", screen_.monitorColumns, screen_.monitorRows);
        if (screen_.split > 1)
            stream.writeXmlInt("split", screen_.split);
        if (screen_.single)
            stream.writeXmlBool("single", true);
        else if (screen_.join)
            stream.writeXmlBool("join", true);
        stream.writeXmlPoint("divide", screen_.divideColumns, screen_.divideRows);
        if (document_.getFirstStackIndex() != 0)
            stream.writeXmlInt("offset", document_.getFirstStackIndex());
        XMLGroup windows(&stream, "wnd");
        static constexpr const char* kWindowNames[] = {"fusion",    "plus",   "subtruct", "increase",
                                                       "interlace", "mirror", "passage"};
        for (std::size_t i = 0; i < std::size(kWindowNames); ++i)
            if (screen_.windows[i])
                stream.writeXmlBool(kWindowNames[i], true);
    }
    XMLGroup stackList(&stream, "stacklist");
    const std::vector<ImageModel*>& stacks = document_.models;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        ImageModel* stack = stacks[i];
        std::string attributes;
        if (stack == document_.getActiveModel())
            attributes += " focus=\"true\"";
        if (stack->isSelected())
            attributes += " selected=\"true\"";
        if (stack->getGroupNumber() >= 0)
            attributes += " group=\"" + std::to_string(stack->getGroupNumber()) + "\"";
        ReadingStateScreen::Pane pane;
        if (screen_.paneOf && screen_.paneOf(stack, pane)) {
            if (pane.firstSlots)
                attributes += " fullsize=\"true\"";
            if (pane.mergeColumns > 1)
                attributes += " colspan=\"" + std::to_string(pane.mergeColumns) + "\"";
            if (pane.mergeRows > 1)
                attributes += " rowspan=\"" + std::to_string(pane.mergeRows) + "\"";
        }
        {
            XMLGroup element(&stream, "stack", attributes);
            stack->writeStateXml(stream, static_cast<int>(i));
        }
        const FusionParameter* fusion = stack->getFusionParameter();
        const auto partner = std::find(stacks.begin(), stacks.end(), stack->getFusionChild());
        if (!fusion || partner == stacks.end())
            continue;
        XMLGroup element(&stream, "fusion");
        stream.writeXmlInt("target", static_cast<int>(partner - stacks.begin()));
        if (const char* type = xmlFusionType(fusion->fusionType))
            stream.writeXmlText("type", type);
        if (const char* mesh = xmlMesh(fusion->pattern))
            stream.writeXmlText("mesh", mesh);
        stream.writeXmlInt("rate", fusion->rate);
        if (const LUTData* lut = fusion->colorLut) {
            const LUTDataList* luts = ImageModel::displaySettings().fusionLuts;
            if (luts && lut == luts->getRedLut())
                stream.writeXmlText("lut", "red");
            else if (luts && lut == luts->getGreenLut())
                stream.writeXmlText("lut", "green");
            else if (luts && lut == luts->getBlueLut())
                stream.writeXmlText("lut", "blue");
            else {
                stream.writeXmlText("lut", "preset");
                stream.writeXmlText("lutlabel", lut->name());
            }
        }
    }
    return true;
}
