#pragma once

// What the document's series loading is given by the application: the
// viewer settings it reads, the application's option switches (all off in
// this edition: nothing sets them), and the application's services with the
// steps that belong to higher layers (the structured-report collection, the
// scene status, the operation log). The application fills both at start-up;
// without them a study loads with every option off and no source but its
// own.

#include <functional>
#include <set>
#include <string>

class CTagDic;
class KeyObjectReader;
class LocalDB;
class Logger;
class LoginView;
class QXImageDoc;
class StudyInfo;
class VMkRequester;
struct SubseriesOptions;

struct SeriesLoadSettings {
    bool everLoadThinSlice = false;  // [OPTION] EVERLOAD_THINSLICE
    bool sceneStatusLoad = false;    // [OPTION] SCENE_STATUS_LOAD
    bool srAuto = false;             // [SR] USE_SR_AUTO
    bool exclusion = false;          // [EXCLUSION_SOP_CLASS] EXCLUSION
    // [EXCLUSION_SOP_CLASS] SOP_CLASS, split at "/" without empty parts.
    std::set<std::string> excludedSopClasses;

    // Application switches.
    bool sceneOption = false;
    bool stereoOption = false;
    bool keyObjectOption = false;
    bool attachOption = false;
    bool annotationMarkOption = false;
    bool seriesQueryOption = false;
    bool clinicalTrialOption = false;
    // The application's own DICOM node (retrievals come to it).
    bool localDicomNode = false;
    // The standalone flavours (no application server).
    bool standalone = true;
    // The application's calling AE title.
    std::string callingAeTitle;
};

struct SeriesLoadServices {
    CTagDic* tagDic = nullptr;
    LocalDB* localDb = nullptr;           // null: no local study database
    VMkRequester* mainServer = nullptr;   // null: no application server
    SubseriesOptions* subseries = nullptr;
    KeyObjectReader* keyObjects = nullptr;
    const LoginView* login = nullptr;
    // The perfusion-analysis log; null when none is configured.
    Logger* perfusionLog = nullptr;
    // Writes the operation-log record "view" of the study.
    std::function<void(StudyInfo&)> writeViewLog;
    // Collects the study's structured-report objects and registers the
    // collection with the document.
    std::function<void(QXImageDoc&, StudyInfo&)> collectSrObjects;
    // Reads the study's scene status from the server; may throw.
    std::function<void(StudyInfo&, VMkRequester*)> loadSceneStatus;
    // The server's own AE title (its information record).
    std::function<std::string()> serverAeTitle;
};
