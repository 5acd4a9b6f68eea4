// The settings the document's loading operations read once the main window
// exists: the remote DICOM nodes and how retrieved studies arrive, the
// judgement list and the patient ID length of the hospital rule.

#include "model/document/QXImageDoc.h"

#include "analysis/VorlaJudgeList.h"
#include "dicom/net/SCPInfoList.h"
#include "settings/IniFile.h"
#include "util/AppContext.h"
#include "util/FileUtil.h"

#include <algorithm>

namespace {

constexpr int kStartupIni = 1;
constexpr int kCommonIni = 0;

} // namespace

void QXImageDoc::readStartupSettings()
{
    IAppContext* context = util::appContext();
    const IniFile* startup = context ? context->getIniFile(kStartupIni) : nullptr;
    const IniFile* common = context ? context->getIniFile(kCommonIni) : nullptr;
    const SeriesLoadSettings& settings = loadSettings_;

    if (settings.localDicomNode && !scpList && startup) {
        scpList = new SCPInfoList();
        scpList->load(*startup);
        if (startup->getBool("DICOM", "Local", true)) {
            retrieveMode = 0;
            transferAe = settings.callingAeTitle;
            std::string folder = startup->getString("DICOM", "TempPath", "");
            std::replace(folder.begin(), folder.end(), '\\', '/');
            // Received files never go beside the program: without a folder of
            // its own they go below the work folder.
            tempPath = folder.empty() ? context->getWorkFolder("Temp") : FileUtil::addBackslash(folder);
        } else {
            transferAe = startup->getString("DICOM", "TransferAE", "");
            if (!transferAe.empty()) {
                retrieveMode = transferAe == settings.callingAeTitle && loadServices_.localDb ? 1 : 2;
            } else if (settings.standalone) {
                transferAe = settings.callingAeTitle;
                retrieveMode = 1;
            } else {
                transferAe = loadServices_.serverAeTitle ? loadServices_.serverAeTitle() : std::string();
                retrieveMode = 2;
            }
        }
        receiveWaitMs = std::clamp(startup->getInt("DICOM", "ReceiveWait", 0, 0, 0), 0, kMaxReceiveWaitMs);
    }
    if (settings.clinicalTrialOption && !vorlaJudges)
        vorlaJudges = new VorlaJudgeList();
    if (common)
        pidLength = common->getInt("HOSPITAL_RULE", "PID_LENGTH", 0, 0, 0);
}
