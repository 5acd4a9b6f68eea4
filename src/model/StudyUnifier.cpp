#include "model/StudyUnifier.h"

#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "settings/IniFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include <cstdio>

namespace {

const char* const kUnifySection = "STUDY_UNIFY";

std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void appendReportLine(std::string& out, const char* prefix, const StudyInfo& s)
{
    char number[32];
    out += prefix;
    out += std::to_string(s.getSourceKind());
    out += '\t';
    out += s.getValue(40, 0);
    out += '\t';
    out += s.getValue(1, 0);
    out += '\t';
    out += s.getValue(39, 0);
    out += '\t';
    std::snprintf(number, sizeof number, "%08d", s.getStudyDateValue());
    out += number;
    out += '\t';
    out += s.getValue(2, 0);
    out += '\t';
    out += s.getValue(0, 0);
    out += '\n';
}

} // namespace

void StudyUnifier::load(const IniFile& ini)
{
    aeSet.clear();
    aeSetCount = 0;
    enabled = ini.getBool(kUnifySection, "USE", false);
    unifyKey = ini.getInt(kUnifySection, "STUDY_UNIFY_KEY", 0, 0, 0);
    aeFilterOn = ini.getBool(kUnifySection, "AE_FILTER", false);
    aeFilterType = ini.getInt(kUnifySection, "AE_FILTER_TYPE", -1, 0, 0);
    aeList = ini.getString(kUnifySection, "AE", "");
    aeExcludeList = ini.getString(kUnifySection, "AE_EXCLUDE", "");
    dumpReport = ini.getBool(kUnifySection, "DUMP", false);
    if (aeFilterType == -1) {
        // Settings written before the filter switch existed: an AE list
        // with the date key was an include list.
        if (unifyKey == 0 && !aeList.empty())
            aeFilterOn = true;
        aeFilterType = 0;
    }
}

void StudyUnifier::parseAeList(const std::string& text) const
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string title = trimBlanks(text.substr(start, end - start));
        if (!title.empty())
            aeSet.insert(title);
        start = end + 1;
    }
    aeSetCount = static_cast<int>(aeSet.size());
}

bool StudyUnifier::isAeAccepted(const std::string& aeTitle) const
{
    if (!enabled)
        return false;
    if (aeFilterOn && aeFilterType == 0 && !aeList.empty()) {
        if (aeSet.empty())
            parseAeList(aeList);
        return aeSet.count(aeTitle) != 0;
    }
    if (aeFilterOn && aeFilterType == 1 && !aeExcludeList.empty()) {
        if (aeSet.empty())
            parseAeList(aeExcludeList);
        return aeSet.count(aeTitle) == 0;
    }
    return true;
}

bool StudyUnifier::unify(StudyInfoList& list)
{
    if (!enabled)
        return false;
    if (unifyKey == 0)
        list.unifyByDate(*this);
    else if (unifyKey == 1)
        list.unifyByAccession(*this);
    else
        return false;
    if (dumpReport)
        dumpMergeReport(list);
    return true;
}

std::string StudyUnifier::mergeReport(const StudyInfoList& list, std::time_t now)
{
    std::string text;
    for (const StudyInfo* study : list.studies()) {
        const StudyInfoList* merged = study ? study->getMergedStudies() : nullptr;
        if (!merged || merged->size() == 0)
            continue;
        if (text.empty()) {
            std::tm local{};
            localtime_r(&now, &local);
            char heading[64];
            if (std::strftime(heading, sizeof heading, "Merge studies [%Y/%m/%d %H:%M:%S]\n", &local) == 0)
                heading[0] = '\0';
            text = heading;
        }
        text += '\n';
        bool first = true;
        for (const StudyInfo* entry : merged->studies()) {
            if (entry)
                appendReportLine(text, first ? "*\t" : "+\t", *entry);
            first = false;
        }
    }
    return text;
}

void StudyUnifier::dumpMergeReport(const StudyInfoList& list) const
{
    const std::string text = mergeReport(list, std::time(nullptr));
    if (text.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
}
