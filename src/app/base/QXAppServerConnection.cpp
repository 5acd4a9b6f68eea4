// The server connection of the application object: the requester of the
// application server and of the configured sub-servers, the transfer
// options the later start-up steps read, the server's option states, and
// the column-title extensions of the lists. The standalone flavours create
// no requester; only the list extensions are read in every flavour.

#include "app/base/QXApp.h"

#include "app/base/AppRequester.h"
#include "app/base/DicomWebUidSearch.h"
#include "app/base/VMkAppRequester.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyListColumn.h"
#include "server/DicomWeb.h"
#include "server/ServerDB.h"
#include "server/http/VMkRequester.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/SystemUtil.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSubServerCount = 7;

// The requester behind an application requester, when it is the server's
// own (a scripted stand-in has none).
VMkAppRequester* serverRequesterOf(const std::unique_ptr<AppRequester>& r)
{
    return dynamic_cast<VMkAppRequester*>(r.get());
}

std::string numbered(const char* key, int n)
{
    return key + std::to_string(n);
}

// Every key of a section with its text.
std::map<std::string, std::string> sectionValues(const IniFile& ini, const std::string& section)
{
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
    ini.getKeyNames(keys, section, "");
    for (const std::string& key : keys)
        values[key] = ini.getString(section, key, "");
    return values;
}

} // namespace

bool QXApp::connectServer(bool withThinSlice, bool withSubServers)
{
    disconnectServer();
    userLoginOption = userEditOption = actionLogOption = antUserManagementOption = useCommonDbOption = false;
    ServerDB::setUseCommonDB(false);
    if (standalone == 1)
        return true;
    if (!startupIni)
        return false;
    const IniFile& startup = *startupIni;
    const int readSize = startup.getInt("SERVER", "READBUFSIZE", 131072, 0, 0);
    const int sendSize = startup.getInt("SERVER", "SENDBUFSIZE", 2048, 0, 0);
    const std::string url = startup.getString("SERVER", "OPTION", "");
    if (url.empty())
        return false;
    std::string thinSliceUrl;
    if (withThinSlice && startup.getBool("SERVER", "THINSLICE", false))
        thinSliceUrl = startup.getString("SERVER", "THINSLICE_URL", "");

    auto main = std::make_unique<VMkRequester>(logger.get());
    // Time-outs, the reply bound and the extra authority of the site; the
    // chained requester made by setUrl takes them over.
    main->applyConnectionSettings(startup);
    main->setUrl(url, thinSliceUrl);
    main->setSendCharset(startup.getString("SERVER", "SEND_CHARSET", ""));
    if (VMkRequester* thin = main->getNext())
        thin->setSendCharset(startup.getString("SERVER", "THINSLICE_SEND_CHARSET", ""));
    serverScheme = main->getScheme();
    const bool accept = startup.getBool("SERVER", "HTTPS_ACCEPT_OWN_CERT", true);
    main->setAcceptOwnCertificate(accept, false);
    main->setLabel(startup.getString("SERVER", "LABEL", "Web Server"));
    main->setBufferSizes(readSize, sendSize);
    const IniFile* common = getIniFile(0);
    const bool anyPathMakeThumb = common && common->getBool("OPTION", "ANYPATHMAKETHUM", false);
    main->setAnyPathMakeThumb(anyPathMakeThumb);
    VMkRequester& server = *main;
    requester = std::make_unique<VMkAppRequester>(std::move(main));

    try {
        userLoginOption = server.getOptionState("USERLOGIN");
        userEditOption = server.getOptionState("USEREDIT");
        actionLogOption = server.getOptionState("ACTIONLOG");
        antUserManagementOption = server.getOptionState("ANTUSER_MANAGEMENT");
        useCommonDbOption = server.getOptionState("USE_COMMONDB");
        const bool reportLogin = useCommonDbOption && server.getOptionState("REPORTLOGIN");
        util::setCommonDbOptions(useCommonDbOption, useCommonDbOption && !reportLogin);
        // The server searches pick their common forms from it.
        ServerDB::setUseCommonDB(useCommonDbOption);
    } catch (const std::exception& e) {
        if (logger)
            logger->write(Logger::kError, std::string("failed to get option state from QXService.dll\n") + e.what());
        requester.reset();
        return false;
    }

    if (withSubServers) {
        for (int i = 1; i <= kSubServerCount; ++i) {
            if (!startup.getBool("SERVER", numbered("SUB", i), false))
                continue;
            const std::string name = startup.getString("SERVER", numbered("SUB_NAME", i), "");
            if (name.empty())
                continue;
            const std::string subUrl = startup.getString("SERVER", numbered("SUB_URL", i), "");
            if (subUrl.empty())
                continue;
            const std::string hid = startup.getString("SERVER", numbered("SUB_HID", i), "");
            auto sub = std::make_unique<VMkRequester>(logger.get());
            sub->applyConnectionSettings(startup);
            sub->configureSubServer(name, subUrl, hid, thinSliceUrl);
            sub->setBufferSizes(readSize, sendSize);
            sub->setAnyPathMakeThumb(anyPathMakeThumb);
            sub->setSendCharset(startup.getString("SERVER", numbered("SUB_SEND_CHARSET", i), ""));
            sub->setAcceptOwnCertificate(accept, false);
            subServers.push_back(std::make_unique<VMkAppRequester>(std::move(sub)));
        }
    }
    return true;
}

void QXApp::disconnectServer()
{
    qidoServers.clear();
    qidoSearches.clear();
    for (std::unique_ptr<AppRequester>& sub : subServers)
        sub.reset();
    subServers.clear();
    requester.reset();
}

void QXApp::loadDicomWebSettings(int kind, int)
{
    if (standalone == 1 || !startupIni)
        return;
    IniFile* startup = startupIni.get();
    IniFile* common = getIniFile(0);
    const std::string wadoUrl = startup->getString("SERVER", "WADOURL", "");
    const std::string wadoUri = startup->getString("SERVER", "WADOURI", "");
    if ((!wadoUrl.empty() || !wadoUri.empty()) && requester) {
        if (VMkAppRequester* main = serverRequesterOf(requester)) {
            auto dicomWeb = std::make_unique<DicomWeb>(kind != 0, 0);
            dicomWeb->loadServer(common, startup);
            main->setDicomWeb(std::move(dicomWeb));
        }
    }
    for (const std::unique_ptr<AppRequester>& entry : subServers) {
        VMkAppRequester* sub = serverRequesterOf(entry);
        if (!sub)
            continue;
        const VMkRequester& server = sub->getRequester();
        for (int i = 1; i <= kSubServerCount; ++i) {
            if (!startup->getBool("SERVER", numbered("SUB", i), false))
                continue;
            const std::string name = startup->getString("SERVER", numbered("SUB_NAME", i), "");
            const std::string url = startup->getString("SERVER", numbered("SUB_URL", i), "");
            if (name.empty() || url.empty())
                continue;
            if (name != server.getLabel() || url != server.getUrl()
                || startup->getString("SERVER", numbered("SUB_HID", i), "") != server.getHid())
                continue;
            const std::string subWadoUrl = startup->getString("SERVER", numbered("SUB_WADOURL", i), "");
            const std::string subWadoUri = startup->getString("SERVER", numbered("SUB_WADOURI", i), "");
            if (subWadoUrl.empty() && subWadoUri.empty())
                continue;
            // A later matching entry replaces the object of an earlier one.
            auto dicomWeb = std::make_unique<DicomWeb>(kind != 0, 0);
            dicomWeb->loadSubServer(common, startup, numbered("SUB_URL", i), i);
            sub->setDicomWeb(std::move(dicomWeb));
        }
    }
    updateQidoServers();
}

void QXApp::updateQidoServers()
{
    qidoServers.clear();
    qidoSearches.clear();
    const auto add = [this](const std::unique_ptr<AppRequester>& entry) {
        const VMkAppRequester* server = serverRequesterOf(entry);
        const DicomWeb* web = server ? server->getDicomWeb() : nullptr;
        if (!web || !web->getQido())
            return;
        qidoSearches.push_back(std::make_unique<DicomWebUidSearch>(*web));
        qidoServers.push_back(qidoSearches.back().get());
    };
    add(requester);
    for (const std::unique_ptr<AppRequester>& entry : subServers)
        add(entry);
}

bool QXApp::applyHttpsSettings()
{
    if (!startupIni)
        return false;
    const IniFile* common = getIniFile(0);
    bool accept = common ? common->getBool("OPTION", "HTTPS_ACCEPT_OWN_CERT", true) : true;
    accept = startupIni->getBool("SERVER", "HTTPS_ACCEPT_OWN_CERT", accept);
    if (VMkAppRequester* main = serverRequesterOf(requester)) {
        VMkRequester& server = main->getRequester();
        server.setAcceptOwnCertificate(accept, false);
        if (VMkRequester* thin = server.getNext())
            thin->setAcceptOwnCertificate(accept, false);
    }
    for (const std::unique_ptr<AppRequester>& entry : subServers)
        if (VMkAppRequester* sub = serverRequesterOf(entry))
            sub->getRequester().setAcceptOwnCertificate(accept, false);
    return true;
}

void QXApp::applyXJpegThumbnailOptions()
{
    VMkAppRequester* main = serverRequesterOf(requester);
    const IniFile* common = getIniFile(0);
    if (!main || !common)
        return;
    const auto apply = [common](VMkRequester& server) {
        server.setUseXJpegForThumbnail(common->getBool("OPTION", "USE_XJPEG_FOR_THUMBNAIL", false));
        server.setXJpegThumbnailSize(common->getInt("OPTION", "XJPEG_THUMBNAIL_SIZE", 80, 0, 0));
    };
    apply(main->getRequester());
    for (const std::unique_ptr<AppRequester>& entry : subServers)
        if (VMkAppRequester* sub = serverRequesterOf(entry))
            apply(sub->getRequester());
}

void QXApp::applyThumbnailRetrievalType()
{
    VMkAppRequester* main = serverRequesterOf(requester);
    if (!main || !startupIni)
        return;
    const IniFile& startup = *startupIni;
    const auto apply = [&startup](VMkRequester& server) {
        server.setThumbnailRetrieveType(startup.getInt("SERVER", "RETRIEVE_IMAGE_THUMBNAIL_TYPE", 0, 0, 0));
    };
    apply(main->getRequester());
    for (const std::unique_ptr<AppRequester>& entry : subServers)
        if (VMkAppRequester* sub = serverRequesterOf(entry))
            apply(sub->getRequester());
}

void QXApp::applyWadoTransferSyntaxes()
{
    VMkAppRequester* main = serverRequesterOf(requester);
    const IniFile* common = getIniFile(0);
    if (!main || !common)
        return;
    const std::string syntax = common->getString("OPTION", "WADO_TRANSFER_SYNTAX", "");
    const std::string single = common->getString("OPTION", "WADO_TRANSFER_SYNTAX_SINGLE", "");
    const auto apply = [&syntax, &single](VMkRequester& server) {
        server.setWadoTransferSyntax(syntax);
        server.setWadoTransferSyntaxSingle(single);
    };
    apply(main->getRequester());
    for (const std::unique_ptr<AppRequester>& entry : subServers)
        if (VMkAppRequester* sub = serverRequesterOf(entry))
            apply(sub->getRequester());
}

void QXApp::loadListExtensions(IniFile* settings)
{
    if (!settings)
        return;
    std::map<std::string, std::string> studyList = sectionValues(*settings, "STUDYLIST_EX");
    applyStudyListColumnOverrides(studyList, sectionValues(*settings, "SEARCHSTUDY_EX"));
    StudyInfo::applyColumnTitles(studyList);
    SeriesInfo::applyColumnTitles(sectionValues(*settings, "SERIESLIST_EX"));
    PatientInfo::applyColumnTitles(sectionValues(*settings, "PATIENTLIST_EX"));
}
