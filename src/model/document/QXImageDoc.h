#pragma once

// The viewer's one document: everything that is open. The loaded patients
// with the current one, the stacks (ImageModel) of the image view, of the
// floating study windows and of the series lists, the background image
// threads that load the stacks' pixels, the reference point of the
// measuring cursor, the queued display states, and the per-patient side
// records (check-image targets, judgements, history lists, analysis
// libraries). Windows reach the open data only through it and hear of its
// changes as its observers; it observes the study pool, its stacks and its
// current check-image target.
//
// The members keep their historic names: later parts of the program read
// and write them directly. Everything described as owned is deleted by the
// destructor. The document runs on the user-interface thread, except
// nextImageToLoad, which the background threads call; sync serialises the
// installation of patients and studies, the model vectors and the start
// and stop of the threads.

#include "dicom/TagViewDocument.h"
#include "model/PatientSearchOptions.h"
#include "model/document/DocumentSettings.h"
#include "model/document/SeriesLoadSettings.h"
#include "settings/ThreadSettings.h"
#include "ui/base/Observer.h"
#include "ui/base/Subject.h"
#include "util/WinTypes.h"
#include "util/dPoint.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class AnnotationExData;
class AntObject;
class BGImageThread;
class CheckImageTarget;
class CheckImageTargetList;
class CompartmentModelResultManager;
class CompartmentModelResultManagerList;
class IDocumentHost;
class IStackDrawer;
class QPainter;
class IniFile;
class ImageInfo;
class DocumentTagViewImage;
class ImageModel;
class LandmarkInfo;
class LoadedImageIndex;
class MLClassifierDLLWrapper;
class OperationQue;
class PerfusionAnalysisROIClip;
class PatientHistoryList;
class PatientInfo;
class PatientInfoList;
class PerfusionAnalyzerDictionaryDLLWrapper;
class PositionerAnglesDrawer;
class PositionerFigure;
class ROISizeObjectStationeryFactory;
class ReadingHistoryList;
class SCPInfoList;
class SeriesInfo;
class StudyInfo;
class TemporaryPresentation;
class TemporaryPresentationList;
class VDCTMREstimatorDictionaryCppDLLWrapper;
class VMkRequester;
class ZVMJudgeDocument;
struct SpinePositions;
struct SpineDrawInfo;
struct SpineLabel;
class AntSpines;
class AntSpines2;
struct StudySearchSources;
class StudyInfoList;
class TreeItem;
class VorlaJudgeList;
struct AddStorageData;
struct VorlaJudge;

class QXImageDoc : public Subject, public Observer, public TagViewDocument {
public:
    // Event codes told to the observers.
    static constexpr std::int32_t kSyncGroupCleared = 103;
    static constexpr std::int32_t kSelectionChanged = 109;
    static constexpr std::int32_t kActiveModelCleared = 110;
    static constexpr std::int32_t kActiveModelChanged = 110;
    static constexpr std::int32_t kImagesMoved = 119;
    static constexpr std::int32_t kPagingDone = 136;
    static constexpr std::int32_t kWindowUnified = 165;
    static constexpr std::int32_t kTagViewerReread = 232;
    static constexpr std::int32_t kReferencePointCleared = 114;
    static constexpr std::int32_t kVorlaJudgeChanged = 127;
    static constexpr std::int32_t kPatientsChanged = 140;
    static constexpr std::int32_t kCheckTargetReplaced = 149;
    static constexpr std::int32_t kCheckTargetChanged = 150;
    static constexpr std::int32_t kCmResultsDeleted = 218;
    static constexpr std::int32_t kCmResultDeleted = 219;
    static constexpr std::int32_t kAddStorageChanged = 231;
    // Posted to the client program when the landmark server query failed
    // and the server reports itself up again.
    static constexpr std::uint32_t kServerStatusMessage = 1063;

    // Bounds on what settings and replayed states may ask for.
    static constexpr int kMaxModels = 256;
    static constexpr int kMaxThreads = 64;
    // A pause that takes longer than this is logged.
    static constexpr int kSlowPauseMs = 2000;

    QXImageDoc();
    // Ends every background thread first, then deletes what it owns.
    ~QXImageDoc() override;

    // Framework glue: a new document needs nothing more.
    bool OnNewDocument() { return true; }

    // Not owned; null for none.
    void setHost(IDocumentHost* host) { host_ = host; }
    IDocumentHost* getHost() const { return host_; }
    // The settings the document reads (see DocumentSettings); set on the
    // user-interface thread.
    void setThreadSettings(const ThreadSettings& settings);
    const ThreadSettings& getThreadSettings() const { return threadSettings_; }
    void setDocumentSettings(const DocumentSettings& settings) { documentSettings_ = settings; }
    const DocumentSettings& getDocumentSettings() const { return documentSettings_; }
    void setSeriesLoadSettings(const SeriesLoadSettings& settings) { loadSettings_ = settings; }
    const SeriesLoadSettings& getSeriesLoadSettings() const { return loadSettings_; }
    void setSeriesLoadServices(const SeriesLoadServices& services) { loadServices_ = services; }
    const SeriesLoadServices& getSeriesLoadServices() const { return loadServices_; }
    // True while a modal dialog of the document (the retrieval, the disc
    // changer) runs its own event loop: every change of the patients,
    // studies and series that arrives meanwhile is refused.
    bool isInModalDialog() const { return modalDialogs_ > 0; }

    // Events (QXImageDocEvents.cpp) ----------------------------------------------
    // Everything the document hears from its stacks, its check-image target
    // and the study pool is handled where it concerns the document and then
    // sent on to the document's observers with the first sender; the
    // destruction message of a subject is not passed on. An event that is
    // still being told by the document (one coming back through an observer
    // that is also a stack, or a stack that observes the document) is not
    // relayed again.
    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;
    // Sends as Subject::notify does, remembering the event while it is told.
    void notify(std::int32_t message, std::intptr_t param, Subject* sender = nullptr) override;
    // Passes a stack's event on to the observers that do not hear that
    // stack themselves, with the stack as sender.
    void relay(std::int32_t message, std::intptr_t param, Subject* sender);
    // The study-level profile step when the display profiles were reloaded
    // (the frame hands in the configuration's; none: only 101 is sent).
    // The Study Instance UID of the image's study; empty without one.
    static std::string studyUidOf(const ImageInfo* image);
    void setStudyProfileApplier(std::function<void(StudyInfo*)> apply) { studyProfileApplier_ = std::move(apply); }

    // The tag viewer follows the document: its notifications, and the focus
    // image of the active stack (the image the view answers for is looked
    // up again at each use, so it never outlives its stack).
    Subject& getSubject() override { return *this; }
    TagViewImage* getFocusImage(int& index, int& count) override;

    // Patients and current objects --------------------------------------
    // Empties the document of its patients and of what belongs to them
    // (check-image targets, judgements, annotation records, the landmark
    // work area, computation results, comparison stacks, the KMD folder);
    // the stacks stay. Tells 149, 150, 140 and 101, in that order
    // (QXImageDocPatients.cpp).
    void clearPatients();
    // The folder of the KMD request files, ending in "/"; empty without an
    // application.
    static std::string getKmdFolder();
    // Computation results (QXImageDocResults.cpp): the list of the results
    // computed since the patients were last cleared, which owns them, and
    // the current one, a listed result or one held by the document alone.
    // Takes the result into the list (made when missing) as the current one.
    bool addCmResult(CompartmentModelResultManager* result);
    // False without a list or a result.
    bool appendCmResult(CompartmentModelResultManager* result);
    // The result becomes current without being listed; false for none.
    bool setCurrentCmResult(CompartmentModelResultManager* result);
    // The current computation result goes (219); false when there is none,
    // or when it was constructed with a value other than 0. A listed result
    // goes only with the list.
    bool deleteCurrentCmResult();
    // The current result, then the list with its results (218 when there
    // was one).
    bool deleteCmResults();
    // The KMD request of a study found on a remote DICOM node (source kind
    // 5) that the reader opened from the patient's history: one line for the
    // outside program that fetches it. True, nothing written, when the study
    // already holds the series; false for a study with series and no key,
    // another source kind, a field the line cannot carry (a comma or line
    // break, or a character outside the legacy code page), or a file that
    // could not be written, which leaves the study unmarked.
    bool writeKmdRequest(PatientInfo* patient, StudyInfo* study, const std::string& seriesKey);
    // The line of a request ("I,uid,pid,modality,body part,01,department,
    // date,accession", UTF-8); false when a field would break it.
    static bool formatKmdLine(const StudyInfo& study, std::string& line);
    // Removes the request files this program writes from the KMD folder, and
    // the folder when it is then empty; symlinks are never followed.
    static void removeKmdFiles();
    // The clock of the request file names (tests give a fixed one).
    void setKmdClock(std::function<std::time_t()> clock) { kmdClock_ = std::move(clock); }

    // Current patient and lookups (QXImageDocPatients.cpp) ---------------------
    // False when the patient is current already; tells 140, 103, 101, then
    // 150 after the check-image targets of the new patient are read.
    bool setCurrentPatient(PatientInfo* patient);
    // None for an index outside the patients.
    bool selectPatientByIndex(int index);
    // A fresh, empty check-image target of the current patient (149).
    void rebuildCheckTarget();
    // A copy of the list's entry becomes the current target; 150 when the
    // list changed, else 149.
    void selectCheckTarget(int index, bool listChanged);
    // The date value (yyyymmdd) of that study of the current patient, 0
    // without it; 101.
    void setCurrentStudyDateByUid(const std::string& studyUid);
    // Copies of the study and of the series (made for the study copy) that
    // the series and thumbnail lists open; both or none.
    void setWorkingCopies(const StudyInfo* study, const SeriesInfo* series);
    StudyInfo* getCurrentStudyCopy() const { return currentStudyCopy; }
    // Bit i set when a record of the image (SOP instance UID, position) has
    // the user name users[i].
    std::uint32_t matchPatientAnnotationInfo(const std::string& sopUid, const std::string& position,
                                             const std::vector<std::string>& users) const;
    // Reads the records again for the patient (the current one for none);
    // the read's result.
    bool refreshPatientAnnotationInfo(PatientInfo* patient = nullptr);
    int indexOfPatient(const std::string& patientId, bool normalised) const;
    PatientInfo* findPatient(const std::string& patientId, bool normalised) const;
    PatientInfo* findPatientOfImage(const ImageInfo* image) const;
    PatientInfo* findPatientOfStudy(const StudyInfo* study) const;
    // With a patient ID only that patient's study (merged UIDs included);
    // without one the first study of any loaded patient.
    StudyInfo* findStudyByUid(const std::string& studyUid, const std::string& patientId) const;
    // The model's place in models, windowModels or listModels; -1 when it
    // is not there.
    int indexInModels(const ImageModel* model) const { return indexOfModel(model); }
    int indexInWindowModels(const ImageModel* model) const { return indexOfWindowModel(model); }
    int indexInListModels(const ImageModel* model) const;
    PatientInfo* getCurrentPatient() const { return currentPatient; }
    std::string getCurrentPatientId() const;
    int getCurrentStudyDate() const { return currentStudyDate; }
    SeriesInfo* getCurrentSeriesCopy() const { return currentSeriesCopy; }
    CheckImageTargetList* getCheckImageTargetList() const { return checkTargets; }
    CheckImageTarget* getCheckImageTarget() const { return currentCheckTarget; }
    // Takes the list over (the previous one and the current target go).
    void setCheckImageTargetList(CheckImageTargetList* list);
    // Takes the target over as the one being edited and observes it.
    void setCheckImageTarget(CheckImageTarget* target);
    void removeCurrentCheckTarget();
    // Made on first use.
    AddStorageData* getAddStorageData();
    void deleteAddStorageData();
    // The extended annotation rows of the current patient (VOI spheres,
    // spine labels, shutters), owned.
    const std::vector<AnnotationExData*>& getPatientAnnotationInfo() const { return patientAnnotationInfo; }
    void clearPatientAnnotationInfo();
    // Deletes the rows and reads them again from the patient's servers, for
    // the current patient when none is given (none: the list stays empty).
    void reloadPatientAnnotationInfo(PatientInfo* patient = nullptr);
    const std::map<std::uint32_t, std::array<int, 4>>& getSmallRecordMap() const { return smallRecords; }
    PositionerAnglesDrawer* getPositionerAnglesDrawer() const { return anglesDrawer; }
    // The positioner figure the main frame hands over once its windows
    // exist (owned; null for none).
    PositionerFigure* getPositionerFigure() const { return positionerFigure.get(); }
    void setPositionerFigure(std::unique_ptr<PositionerFigure> figure);
    ROISizeObjectStationeryFactory* getRoiSizeFactory(bool create);
    PerfusionAnalyzerDictionaryDLLWrapper* getPerfusionDictionary(bool create);
    VDCTMREstimatorDictionaryCppDLLWrapper* getMrPerfusionDictionary(bool create);
    MLClassifierDLLWrapper* getClassifier(bool create);
    CompartmentModelResultManagerList* getCmResultList(bool create);
    CompartmentModelResultManager* getCurrentCmResult() const { return currentCmResult; }
    int getCmResultIndex() const { return cmResultIndex; }
    int getPerfusionValue() const { return perfusionValues[0]; }
    VorlaJudge* findVorlaJudgeOfImage(const ImageInfo* image) const;
    VorlaJudge* findVorlaJudgeOfModel(const ImageModel* model) const;
    // Command 33054: toggles the judgement item vorlaKind / vorlaIndex of
    // the active stack's study.
    void toggleVorlaJudgeItem();
    // Entry size - 1 - n of the list into the ini (n 0 is the newest).
    bool openPatientHistory(IniFile& ini, int n);
    bool openReadingHistory(IniFile& ini, int n);
    void clearNamedObjects();
    // Landmark rows of a CT, MR or PT series from the server (may be null):
    // true when the list holds a record of that series and modality, else
    // whether the server found rows. A failed read tells the client program
    // (1063) when the application's server status asks for it.
    bool loadLandmarkData(VMkRequester* server, std::vector<LandmarkInfo*>& list, const std::string& examId,
                          const std::string& seriesUid, const std::string& modality);

    // Model vectors ---------------------------------------------------------
    int getModelCount() const;
    // Past the end: null, or with create the models up to and including
    // the index are made (null beyond kMaxModels).
    ImageModel* getModelAt(int index, bool create);
    // Keeps at least count models (and at least minModelCount); shrinks
    // from the end down to the last ready or kept model, which is marked
    // kept. Every reference to a removed model is cleared before it is
    // deleted; its former address goes to removed when given.
    void ensureModelCount(int count, bool setMinimum, std::vector<ImageModel*>* removed);
    // The first model that is not ready; when all are, a new one.
    ImageModel* getFreeModel();
    // The same, but null instead of a new one.
    ImageModel* findFreeModel() const;
    bool setFirstStackIndex(int index);
    int getFirstStackIndex() const { return firstShownIndex.load(); }
    // The place of a stack in the stack order (-1: not a stack of the
    // document), and the exchange of two stacks' places (false when either
    // is not one) (QXImageDocOrder.cpp).
    int indexOfModel(const ImageModel* model) const;
    bool swapModels(ImageModel* a, ImageModel* b);
    // models, then listModels.
    void getAllModels(std::vector<ImageModel*>& out) const;
    void addWindowModel(ImageModel* model);
    void removeWindowModel(ImageModel* model);
    ImageModel* getWindowModelAt(int index) const;
    // -1 when the model is not a floating window's.
    int indexOfWindowModel(const ImageModel* model) const;
    void addListModel(ImageModel* model);
    void removeListModel(ImageModel* model);
    ImageModel* getListModelAt(int index) const;
    void findModelsShowingStudy(std::vector<ImageModel*>& out, const std::string& studyUid) const;
    ImageModel* findSelectedNonActiveModel() const;
    ImageModel* getActiveModel() const { return activeModel.load(); }
    // When it differs: makes the model active, tells kActiveModelChanged
    // and refreshes the palettes; whether it changed (QXImageDocSelection.cpp).
    bool setActiveModel(ImageModel* model);
    void clearActiveModel();
    void resetModels();
    void clearSyncGroupOfActiveModel();
    // Links the targets into one synchronisation group: the active model
    // takes the next free group number above all others unless it has one,
    // every other target takes the same; tells kSyncGroupCleared.
    void groupSelectedModels();
    const std::vector<ImageModel*>& getComparisonModels() const { return comparisonModels; }
    ImageModel* findComparisonModel(const ImageModel* model) const;

    // Selection and operation targets (QXImageDocSelection.cpp) ---------------
    // Appends, in the order of all models, each model that is model, or is
    // selected (selection not suspended) or active, or, with withLinked, a
    // partner model is linked to; each once.
    void collectTargets(std::vector<ImageModel*>& list, ImageModel* model, bool withLinked) const;
    // Selected with the selection not suspended (and, with honourCtrl, Ctrl
    // not held now), or active with includeActive.
    bool isTarget(const ImageModel* model, bool includeActive, bool honourCtrl) const;
    // Whether Ctrl is held at the moment of the call. By default the
    // application's keyboard state (no key without a GUI application);
    // tests give their own.
    void setCtrlHeldSource(std::function<bool()> source) { ctrlHeld_ = std::move(source); }
    bool isCtrlHeld() const;
    // The central selection rule of clicks and keys: panelIndex is the
    // clicked tile (-1 none), extend adds the same-slice and group rules.
    void selectModel(ImageModel* model, int panelIndex, bool select, bool extend);
    bool setMultiSelect(bool on);
    void clearSelection();
    void selectAllModels();
    void toggleSelectionSuspended();
    // The active model and the listed ones become the selection.
    void selectModels(const std::vector<ImageModel*>& list);
    void selectSameOrientation(bool sameStudyOnly);
    // Numbers the orientation groups from 0 in the order of their first
    // stacks and selects the active model's group.
    void groupByOrientation();
    void assignOrientationGroup();
    void selectLinkedModels();
    void selectModelsShowingStudy(const std::string& studyUid, const std::string& seriesKey,
                                  const std::string& seriesNumber, const std::string& sopUid, int frame);
    // The first stack that shows the image; with select it becomes selected
    // and active and its focus moves there.
    ImageModel* selectModelShowingImage(const std::string& studyUid, const std::string& seriesUid,
                                        const std::string& sopUid, int frame, bool select);
    // Rows first: every target gets the divide with the first tile selected.
    void setPanelDivideOfTargets(int rows, int columns);
    void unifyWindowOfTargets(double width, double level, bool honourCtrl, bool all);

    // Synchronised paging (QXImageDocSync.cpp) ---------------------------------
    // A paging request: a kind of ImageModel::computePageStep, its count, an
    // explicit model (null: the targets follow the active model) and
    // whether the loop range bounds it.
    struct PageRequest {
        int kind = 0;
        int count = 0;
        ImageModel* model = nullptr;
        bool loop = false;
    };
    // False (nothing sent) when nothing could be paged.
    bool pageWithSync(const PageRequest& request);
    void syncFollowers(ImageModel* leader, bool leaderAlignsFirst, bool moved);
    void syncFollowersOfActive(bool leaderAlignsFirst, bool moved);
    void syncPartnersOf(ImageModel* model);
    void resyncAll(bool leaderAlignsFirst, bool recapture);
    void resyncTargets(ImageModel* model, bool leaderAlignsFirst, bool recapture);
    void recaptureSyncReferences(ImageModel* model, const std::vector<ImageModel*>& list);
    void recaptureAllFromActive();
    void recaptureTargetsFromActive();
    bool alignToOrientation(ImageModel* leader, ImageModel* follower);
    bool selectSameSlice(ImageModel* model, const std::vector<ImageModel*>& list, bool keepSelection);
    bool selectSameSliceFromList(ImageModel* model, const std::vector<ImageModel*>& list, bool keepSelection);
    void linkPanelsToActive();
    // The process-wide synchronised-paging mode (0 none, 1 location, 2
    // image position, 3 and 4 scan position, 5 recognition).
    static int getSyncMode();
    static void setSyncMode(int mode);
    // The image's display profile keeps it out of same-slice alignment.
    static bool isExcludedFromSameSlice(const ImageInfo* image);

    // Reference lines (QXImageDocReferenceLines.cpp) ---------------------------
    // The lines of the other stacks' images on image, drawn on the painter's
    // device (its whole area is the pane) with the given pen width. The
    // drawer is the caller's and is not used here.
    void drawReferenceLines(QPainter* dc, const ImageInfo* image, IStackDrawer* drawer, int width);

    // Reference point ----------------------------------------------------------
    // A pixel position (is3D false) or a patient-space point on an image of
    // a stack.
    void setReferencePoint(ImageModel* model, ImageInfo* image, double x, double y, double z, bool is3D);
    // The reference point on an image of a stack, in pixels of that image;
    // false where it does not apply or cannot be placed.
    bool projectReferencePoint(double out[2], ImageModel* model, ImageInfo* image) const;
    bool projectReferencePointToPixel(POINT& point, ImageModel* model, ImageInfo* image) const;
    void clearReferencePoint();

    // A sphere in patient space (mm).
    struct Sphere {
        dPoint centre;
        double radius = 0.0;
    };
    // The section of the sphere with the image's plane in display pixels:
    // the sphere's outline (empty when the plane misses it) and the circle
    // of the section, both about the centre's foot point; distance gets
    // the centre's distance from the plane. False without position or
    // orientation, and for a zero pixel spacing or display scale.
    bool getSphereSection(const Sphere& sphere, const ImageInfo* image, RECT& outerRect, RECT& innerRect,
                          double& distance, int& centreX, int& centreY) const;
    // The same at a given scale (display pixels per image pixel).
    static bool sphereSection(const Sphere& sphere, const ImageInfo* image, double scale, RECT& outerRect,
                              RECT& innerRect, double& distance, int& centreX, int& centreY);

    // Operation queue --------------------------------------------------------
    TemporaryPresentation* nextQueuedPresentation();
    TemporaryPresentation* previousQueuedPresentation();
    TemporaryPresentation* firstQueuedPresentation();
    void clearOperationQueue();
    TemporaryPresentation* getTemporaryPresentationAt(int index) const;
    TemporaryPresentation* getExtraPresentationAt(int index) const;

    // Window rectangles ----------------------------------------------------
    RECT getViewRect() const;
    RECT getMainWindowRect() const;
    // The screen part that shows the current pane.
    RECT getPaneMonitorRect(bool useMainWindow) const;

    // Background loading ------------------------------------------------------
    // Pauses loading: at the outermost level every thread ends (after at
    // most the read it is in); nested calls only count.
    void stopBGImageThreads();
    // Undoes one pause; at the outermost level makes the threads, or wakes
    // the idle ones while loading runs.
    void startBGImageThread();
    // The next image for a background thread, null when nothing is left;
    // null at once while a pause is pending.
    ImageModel* nextImageToLoad(int& index, ImageModel* preferred);
    // How many panes are on screen.
    int computePaneCount() const;
    int getSuspensionCount() const { return bgStopCount.load(); }
    // A copy of the thread list (the threads stay the document's).
    std::vector<BGImageThread*> getBGImageThreads() const;

    // Members, in their historic order ------------------------------------------
    // Landmark synchronisation work area.
    std::array<double, 10> landmarkA{}, landmarkB{}, landmarkC{};
    std::array<std::array<double, 10>, 10> landmarkMatrixA{}, landmarkMatrixB{}, landmarkMatrixC{};
    std::array<std::uint8_t, 10> landmarkValidA{}, landmarkValidB{}, landmarkValidC{};
    std::int16_t landmarkPending = 1;
    std::vector<LandmarkInfo*> landmarkRecords;  // owned
    std::vector<std::string> landmarkNames1, landmarkNames2, landmarkNames3, landmarkLabels1, landmarkLabels2;
    bool landmarkOriginSet = false;
    double landmarkOrigin[3] = {0, 0, 0};

    // The document's recursive lock; the operations that give up when it
    // cannot be had take it with a bounded try.
    mutable std::recursive_timed_mutex sync;

    // Patients.
    int pidLength = 0;
    PatientInfoList* patients = nullptr;  // owned, owns its patients
    bool patientsFromStudyList = false;
    // The folders and files the studies were loaded from, and whether they
    // came from local files or media (cleared by a load by patient ID).
    std::vector<std::string> loadPaths;
    bool localLoad = false;
    std::vector<std::string> studyListNames;
    PatientInfo* currentPatient = nullptr;
    int currentStudyDate = 0;
    StudyInfo* currentStudyCopy = nullptr;    // owned
    SeriesInfo* currentSeriesCopy = nullptr;  // owned

    // Models.
    std::vector<ImageModel*> models;  // owned, panel order
    std::atomic<int> firstShownIndex{0};
    int minModelCount = 0;
    std::vector<ImageModel*> windowModels;  // not owned
    std::vector<ImageModel*> listModels;    // not owned
    std::vector<BGImageThread*> bgThreads;  // owned
    std::atomic<int> bgStopCount{0};

    // Check images.
    CheckImageTargetList* checkTargets = nullptr;     // owned
    CheckImageTarget* currentCheckTarget = nullptr;  // owned, observed

    // Selection.
    std::atomic<ImageModel*> activeModel{nullptr};
    bool multiSelect = false;
    bool selectionSuspended = false;

    // Reference point.
    ImageModel* refModel = nullptr;
    ImageInfo* refImage = nullptr;
    double refX = 0, refY = 0, refZ = 0;
    bool refIs3D = false;
    std::uint8_t refFlag2 = 0;

    // Installable objects and modes.
    std::shared_ptr<void> installedObject1, installedObject2;
    bool autoPaging = false;
    std::uint8_t autoPagingFlag = 0;
    int autoPagingValue1 = 0, autoPagingValue2 = 0;
    std::int16_t value32 = 0;
    int value32b = 0;
    std::unordered_map<std::string, std::shared_ptr<void>> namedObjects;

    // Histories and presentations.
    ReadingHistoryList* readingHistory = nullptr;  // owned
    PatientHistoryList* patientHistory = nullptr;  // owned
    TemporaryPresentationList* tempPresentations = nullptr;   // owned
    TemporaryPresentationList* extraPresentations = nullptr;  // owned
    OperationQue* operationQueue = nullptr;                   // owned

    // Judgements.
    VorlaJudgeList* vorlaJudges = nullptr;  // owned
    int vorlaKind = 0;
    int vorlaIndex = 0;
    int screeningReportValue = 0;
    ZVMJudgeDocument* zvmJudge = nullptr;  // owned

    // Remote DICOM retrieval.
    SCPInfoList* scpList = nullptr;  // owned
    int retrieveMode = 0;
    std::string transferAe;
    std::string tempPath;
    int receiveWaitMs = 0;
    bool retrieving = false;
    std::shared_ptr<void> retrieveObject;
    bool imageChanged = false;
    std::string searchText1, searchText2;

    // Annotation and spine records.
    std::map<std::string, std::string> annotatedImages;
    std::map<std::string, std::string> annotationUsers;
    std::vector<AnnotationExData*> patientAnnotationInfo;  // owned
    std::unique_ptr<DocumentTagViewImage> tagViewImage_;  // made on first use
    std::map<std::string, std::shared_ptr<SpinePositions>> spineTree;  // under spineLock_
    mutable std::mutex spineLock_;
    PositionerAnglesDrawer* anglesDrawer = nullptr;  // owned
    std::unique_ptr<PositionerFigure> positionerFigure;
    AddStorageData* addStorage = nullptr;            // owned, made on first use
    std::map<std::shared_ptr<void>, std::string> srCollections;
    void* currentSrCollection = nullptr;
    int perfusionValues[4] = {0, 0, 0, 0};
    ROISizeObjectStationeryFactory* roiSizeFactory = nullptr;  // owned
    std::map<std::uint32_t, std::array<int, 4>> smallRecords;
    VDCTMREstimatorDictionaryCppDLLWrapper* mrPerfusionDictionary = nullptr;  // owned
    PerfusionAnalyzerDictionaryDLLWrapper* perfusionDictionary = nullptr;     // owned
    CompartmentModelResultManagerList* cmResults = nullptr;                   // owned
    CompartmentModelResultManager* currentCmResult = nullptr;
    int cmResultIndex = 0;
    std::vector<ImageModel*> comparisonModels;  // owned
    std::int16_t value70 = 0;
    int value70b = 0, value70c = 0;
    MLClassifierDLLWrapper* classifier = nullptr;  // owned
    bool openingStateFile = false;
    int kmdCounter = 0;
    std::map<std::string, int> patientLoadNumber;
    int loadCounter = 0;

    // Patient installation and study search (QXImageDocPatientSearch.cpp) ---------
    // The sources beyond the series-loading services (taken as a copy).
    void setStudySearchSources(const StudySearchSources& sources);
    // The patient with that ID and the studies searchPatientStudies finds;
    // an ID already loaded gives that patient unchanged; null when the
    // search failed or the ID is refused.
    PatientInfo* openPatient(const std::string& patientId, const std::string& judgeKey, const std::string& studyUid,
                             bool splitSubSeries, bool searchLocalDb, bool searchMainServer,
                             const std::string& otherServers, const std::string& dicomNodes,
                             const std::string& hospitalCode, const std::string& groupId,
                             const std::string& dicomWebLabels);
    // A new patient without a search, at the front of the emptied patients.
    struct NewPatientRecord {
        std::string name;
        bool splitSubSeries = false;
        PatientSearchOptions options;
        bool noAnonymousName = false;
    };
    PatientInfo* installPatient(const NewPatientRecord& record);
    // The patients of a ready list of studies (a folder, a medium, a study
    // list): labelled "Patient" and their last load number; 140.
    bool addStudies(StudyInfoList& studies, const std::vector<std::string>& names, bool splitSubSeries,
                    const std::string& anonymousName, const std::string& currentStudyUid);
    // The patient's studies from every source its options select; false
    // when the lock cannot be had, the ID is refused, or the local database
    // or the main server failed.
    bool searchPatientStudies(PatientInfo* patient, const std::string& patientId, const std::string& studyUid,
                              const std::string& hospitalCode, const std::string& groupId);
    // The study of that UID from every chosen source; false for a text that
    // is not a UID and when the local database or the main server failed.
    bool searchStudiesByUid(StudyInfoList& out, const std::string& studyUid, bool searchLocalDbFirst,
                            bool searchMainServer, const std::string& otherServers, const std::string& dicomNodes,
                            const std::string& dicomWebLabels);
    // Searches the current patient again and replaces it; false (message
    // 2044 when nothing was found) otherwise.
    bool researchCurrentPatient();
    // Closes the studies and series (tree items of level 1 and 2) of the
    // current patient; with deleteFiles the files of studies read from local
    // files go too, but only regular files inside the folder the study was
    // loaded from, never through a symlink.
    void closeItems(const std::vector<TreeItem*>& items, bool deleteFiles);
    // An ID that matches itself only: not empty, at most 64 bytes, without
    // the wildcard and escape characters "*", "?" and "\\" and controls.
    static bool isSingleValuePatientId(const std::string& id);
    // Whether the path names a regular file inside the folder, reached
    // without a symlink below it.
    static bool isDeletableFile(const std::string& folder, const std::string& path);

    // Report status columns (QXImageDocReports.cpp) --------------------------------
    // Columns 136 to 139 of every study of the patient from the server's
    // "getReportsInfo", or the fixed texts when [OPTION] GET_FINALREPORT is
    // off or the request fails.
    void updateReportsInfo(PatientInfo* patient);
    // False for a study not of the main server, a failed request, a reply
    // that is not XML and a reply with code -1.
    bool requestReportsInfo(StudyInfo* study, std::string& reply);
    void applyReportsInfo(StudyInfo* study, const std::string& reply);

    // Showing studies (QXImageDocShowing.cpp) ------------------------------------
    // Takes the patient over into the loaded patients (replacing one of the
    // same ID) and makes it the current patient; null does nothing. Null,
    // the patient not taken, while a dialog of the document runs.
    PatientInfo* installPatient(PatientInfo* patient);
    // Series loading (QXImageDocSeriesLoading.cpp) ----------------------------
    // Fills the study's series (all, or the one of seriesKey, a Series
    // Instance UID) from where the study came from, then runs the steps of
    // every freshly loaded study. True when the series are present, loaded
    // now or before; false for a key that is not a UID, a failed source, a
    // retrieval that failed now or earlier, and while a modal dialog of the
    // document runs. Background loading is paused meanwhile.
    bool loadSeries(PatientInfo* patient, StudyInfo* study, const std::string& seriesKey);
    // The C-MOVE of a study found on a remote node, through the host's
    // retrieval dialog; true when it ended with OK.
    bool retrieveStudy(StudyInfo* study);
    // Drops the images of the excluded SOP classes; false when the exclusion
    // is off or no class is excluded.
    bool excludeSopClasses(StudyInfo* study);
    // Marks the images that have stored annotations (annotatedImages).
    void markAnnotatedImages(StudyInfo* study, bool clearOthers);
    // The server query's call for an image whose medium is in a disc
    // changer: the host's changer dialog, its result.
    int onChangerRequest(ImageInfo* image);
    // The folder a retrieved study's files arrive in: tempPath and the
    // Study Instance UID; false, nothing made, for a UID that is not one or
    // a folder that would leave tempPath.
    bool retrievalFolder(const std::string& studyUid, std::string& folder) const;
    // The longest wait after a retrieval.
    static constexpr int kMaxReceiveWaitMs = 30000;

    // Start-up settings (QXImageDocStartup.cpp) -----------------------------------
    // The remote nodes and the retrieval parameters (only with the local
    // DICOM node switched on), the judgement list (clinical-trial option) and
    // the patient ID length of the hospital rule. Received files go below
    // the work folder unless [DICOM] TempPath names a folder.
    void readStartupSettings();
    // Models of the main list that are ready (hold their series).
    int countReadyModels() const;
    // The first model of the main list that holds the image (empty keys
    // match anything but the SOP Instance UID); with select it becomes the
    // active model, its focus on the image.
    ImageModel* findModelShowing(const std::string& studyUid, const std::string& seriesUid,
                                 const std::string& sopUid, bool flag, bool select);
    // The current study date (yyyymmdd); the observers hear event 101.
    void setCurrentStudyDate(int date);
    static constexpr std::int32_t kCurrentStudyChanged = 101;
    // The document object (key object selection or structured report) and
    // the presentation part being shown; taking one lets the one held
    // before go.
    void setDocumentObject(std::shared_ptr<void> object) { documentObject_ = std::move(object); }
    const std::shared_ptr<void>& getDocumentObject() const { return documentObject_; }
    void setPresentationObject(std::shared_ptr<void> object) { presentationObject_ = std::move(object); }
    const std::shared_ptr<void>& getPresentationObject() const { return presentationObject_; }

    // Side services (QXImageDocServices.cpp) ------------------------------------
    // Auto paging: false when unchanged; switching off resets the rate and
    // the measured count and sends 145; 102 in both directions.
    bool setAutoPagingRunning(bool on);
    bool isAutoPagingRunning() const { return autoPaging; }
    void setAutoPagingRate(int framesPerSecond, std::uint8_t flag);
    int getAutoPagingRate() const { return autoPagingValue1; }
    std::uint8_t getAutoPagingFlag() const { return autoPagingFlag; }
    void setMeasuredFrameCount(int count);
    int getMeasuredFrameCount() const { return autoPagingValue2; }
    // Read status: the loaded record of the image takes the image's read
    // flag; a change sets imageChanged and posts 1083 to the main window
    // unless one is waiting. clearReadStatusChanged (the handler of 1083)
    // sends 160 when the flag was set.
    static constexpr std::uint32_t kReadStatusMessage = 1083;
    void propagateReadStatus(const ImageInfo* image);
    void clearReadStatusChanged();
    // The loaded patient with that ID, null when none.
    PatientInfo* findPatient(const std::string& patientId) const { return findPatient(patientId, false); }
    // The unit (0 mm/mm², 1 cm/cm²) of the one selected length (kind 38618)
    // or area (kind 38619) measurement on the active stack's focus image;
    // false, unit 0, unless exactly one fitting annotation is selected.
    static constexpr int kLengthUnitKind = 38618;
    static constexpr int kAreaUnitKind = 38619;
    bool getSelectedMeasurementUnit(int kind, int& unit) const;
    // Presentations (taken over): the 5 newest temporary ones, the 20 newest
    // extra ones, and the display queue.
    static constexpr int kMaxTemporaryPresentations = 5;
    static constexpr int kMaxExtraPresentations = 20;
    void addTemporaryPresentation(TemporaryPresentation* presentation);
    void addExtraPresentation(TemporaryPresentation* presentation);
    void queuePresentation(TemporaryPresentation* presentation);
    bool hasNextQueuedPresentation() const;
    bool hasPreviousQueuedPresentation() const;
    // Moves to the judgement entry (kind 1 target, 2 non-target, 3 new
    // lesion; index) on the first trial stack (slot 1, those showing the
    // current study first) that shows its image; false without 127 when it
    // is the entry stored already. A stack's trial slot is its judgement
    // view in judgement mode, else 0.
    bool selectTrialEntry(int kind, int index);
    bool hasTrialStackShowing(const std::string& studyUid, const std::string& seriesKey,
                              const std::string& seriesNumber, int slot) const;
    // The study's scene list goes to the loaded record of that study and to
    // every record of it that a stack holds; 155.
    void propagateStudyScene(StudyInfo* study);
    // The display record of a movie image of the current patient's study;
    // items: 1 window, 2 opacity, 4 zoom, 8 display state, 16 filter.
    void recordMovieDisplay(ImageInfo* image, int items);
    // The factor a window read in bitsImage bits takes in bitsRecord bits;
    // 1 unless both depths are 1 to 16.
    static double movieWindowScale(int bitsRecord, int bitsImage);
    // Spine label sets by Study Instance UID (QXImageDocSpine.cpp). The
    // stacks store sets from the background image threads too: every access
    // to spineTree goes through spineLock_.
    void markSpineSetDeleted(const std::string& studyUid);
    void eraseSpineSet(const std::string& studyUid);
    bool hasModifiedSpineSet() const;
    bool isSpineSetDeleted(const std::string& studyUid) const;
    bool hasSpineSetOfType(const std::string& studyUid, const std::string& typeName) const;
    bool isSpineSetFromImage(const std::string& studyUid, const std::string& sopUid,
                             const std::string& positionNumber) const;
    // The set itself, for the user-interface thread while no image loads.
    SpinePositions* findSpineSet(const std::string& studyUid) const;
    // Fills the set of the record's study from its [SPINE] labels; 0 for
    // no record, else 1.
    int readSpinePositions(const AnnotationExData* record, const bool* flag);
    // The set of the image's study from a "spine" or "spine2" annotation on
    // it; with unsaved changes a record for saving is prepared.
    void storeSpinePositions(ImageInfo* image, AntSpines* annotation);
    void storeSpine2Positions(ImageInfo* image, AntSpines2* annotation);
    // The server's spine rows by group (the key is the group's flag), the
    // rows deleted after use.
    void installSpineLabels(std::map<int, std::vector<AnnotationExData*>>& rows);
    int reloadSpineLabels(ImageInfo* image);
    void clearSpineLabels();
    void getSpineDrawInfo(const std::string& studyUid, SpineDrawInfo& out) const;
    std::shared_ptr<AnnotationExData> getSpineRecord(const std::string& studyUid);
    void getSpineLabels(const std::string& studyUid, std::vector<SpineLabel>& out) const;
    // Mode 0: the spine annotations leave the images of the study's stacks;
    // mode 1: the editing ends on the study's other images.
    void updateStudySpineAnnotations(const std::string& studyUid, int mode, ImageInfo* image);
    // Landmark work area and installable objects.
    void resetLandmarkWorkArea();
    void setInstalledObjectA(std::shared_ptr<void> object) { installedObject1 = std::move(object); }
    void setInstalledObjectB(std::shared_ptr<void> object) { installedObject2 = std::move(object); }
    void setPositionerAnglesDrawer(PositionerAnglesDrawer* drawer);
    void addSrCollection(const std::shared_ptr<void>& collection, const std::string& studyUid);
    bool setPerfusionMode(int mode);
    bool setPerfusionSubMode(int value);
    // The perfusion result chosen in the result list; false for none.
    bool setSelectedPerfusionResult(std::shared_ptr<void> result);
    const std::shared_ptr<void>& getSelectedPerfusionResult() const { return selectedPerfusionResult_; }

    // Perfusion analysis (QXImageDocPerfusion.cpp) -----------------------------
    // The ROI kinds an analysis mode (1 to 5) needs, in order; none for
    // another mode.
    static const std::vector<int>& perfusionRoiKindsOfMode(int mode);
    // Stable, by the focus images' acquisition time; stacks without one last.
    static void sortByAcquisitionTime(std::vector<ImageModel*>& list);
    // The kinds the stack's series still lacks for the current mode (the
    // second phase in acquisition order needs the full list, the others
    // the reduced one). Without keepOrder at least three targets are needed
    // and they are sorted; true when nothing is missing, else keepOrder, and
    // what is missing is kept in missingPerfusionRois.
    bool findMissingPerfusionRois(std::vector<int>& out, ImageModel* model, bool keepOrder);
    // Command 35705: the clipboard's ROIs of each kind of the active stack's
    // focus image go to the focus image of every other target, unless its
    // series has that kind already and overwrite is off; 175.
    void autoCopyPerfusionRois(const PerfusionAnalysisROIClip& clip, bool overwrite);
    // A stack of the model's series that takes over the pixels and display
    // of the model's images, owned by the document. loadAllShown makes the
    // windows showing the model load all its images (none: false). False
    // when the series is mirrored already or the lists differ in length.
    bool addComparisonModel(ImageModel* model, const std::function<void(ImageModel*)>& loadAllShown);
    // The spherical VOI with the identifier leaves every image of the
    // stacks that matches the non-empty series UID, SOP UID and position.
    bool deleteVoiSpheres(const std::string& seriesUid, const std::string& sopUid, const std::string& position,
                          const std::string& voiId);
    // The ROI kinds that findMissingPerfusionRois found missing, per stack.
    std::map<const ImageModel*, std::vector<int>> missingPerfusionRois;

    // History popup menu (QXImageDocHistoryMenu.cpp) ----------------------------
    // One item of the menu as the frame builds it: its command, its text, and
    // whether it is disabled, starts a new column, or starts one after a bar.
    struct HistoryMenuItem {
        int id = 0;
        std::string text;
        bool disabled = false;
        bool columnBreak = false;
        bool barBreak = false;
        bool operator==(const HistoryMenuItem&) const = default;
    };
    static constexpr int kReadingHistoryHeaderId = 34449;
    static constexpr int kPatientHistoryHeaderId = 34448;
    static constexpr int kHistoryColumnBreakId = 34450;
    static constexpr int kFirstReadingHistoryId = 34090;
    static constexpr int kFirstPatientHistoryId = 33943;
    static constexpr int kMaxReadingHistoryItems = 40;
    static constexpr int kMaxPatientHistoryItems = 20;
    static constexpr int kReadingHistoryColumn = 20;
    // Where the histories come from, as the frame knows it.
    struct HistorySources {
        // The user's reading history folder.
        std::string readingFolder;
        // The folder of a patient's history, from the patient ID (which the
        // source must treat as data, never as a path).
        std::function<std::string(const std::string& patientId)> patientFolder;
        // [OPTION] READINGHISTORY_COUNT.
        int readingCount = 20;
        // Whether the logged-in user's level may see the patient history
        // ([PATIENTHISTORY] OPTION checked against the verified login).
        bool patientHistoryAllowed = false;
        // The headers, the language texts 34449 and 34448.
        std::string readingHeader;
        std::string patientHeader;
    };
    // Loads the asked histories again (the current patient's one only when
    // allowed) and lists the menu items; false, no item, when no entry would
    // be shown.
    bool buildHistoryMenu(std::vector<HistoryMenuItem>& items, bool withReading, bool withPatient,
                          const HistorySources& sources);
    // The items for the entries' texts (oldest first) of the two histories.
    static std::vector<HistoryMenuItem> historyMenuItems(const std::vector<std::string>& reading,
                                                         const std::vector<std::string>& patient,
                                                         const HistorySources& sources);

private:
    ImageModel* newModel(int position);
    void deleteModel(ImageModel* model);
    // Detaches from a stack that none of the model lists holds any more.
    void stopObserving(ImageModel* model);
    static bool isLoadable(const ImageModel* model);
    ImageModel* nextImageLocked(int& index, ImageModel* preferred);
    ImageModel* firstWithImageLeft(int first, const ImageModel* active, int& index);
    void wakeThreads();

    // Selection helpers (QXImageDocSelection.cpp).
    bool isSelectedTarget(const ImageModel* model) const;
    void selectGroupOf(const ImageModel* model, const std::vector<ImageModel*>& all);
    void selectSameOrientationAsActive(const std::vector<ImageModel*>& all);
    // With PAGEPAGING_SELECTSAMESLICE_SYNC: the landmark run in mode 5, the
    // targets synchronised to the leader, 119.
    void resyncSameSliceTargets(ImageModel* leader, bool leaderAlignsFirst);
    void runSameSliceFollowUps(ImageModel* active);
    // Moves the follower's focus into the plane of image, its reference
    // shifted along while a mode is set: 1 moved, 0 already there,
    // kNotInPlane when no image of it lies there, kNotEligible for a stack
    // that is not ready or whose focus image is missing or excluded.
    static constexpr int kNotInPlane = -1;
    static constexpr int kNotEligible = -2;
    int moveIntoPlane(ImageModel* follower, const ImageInfo* image, bool sameStudy);
    // Selects the aligned follower (unless keepSelection) and matches its
    // scale and position to image as the same-slice settings ask.
    void takeSameSlice(ImageModel* follower, const ImageInfo* image, bool keepSelection);
    void afterSelectionChange(bool changed);

    std::function<bool()> ctrlHeld_;
    // The events being told by the document now (code, parameter).
    std::vector<std::pair<std::int32_t, std::intptr_t>> telling_;
    std::function<void(StudyInfo*)> studyProfileApplier_;
    // A 1083 posted and not yet handled.
    bool readStatusPosted_ = false;
    // Where the read images' loaded records sit (made on first use).
    std::unique_ptr<LoadedImageIndex> loadedImages_;
    std::shared_ptr<void> documentObject_;
    std::shared_ptr<void> presentationObject_;
    std::shared_ptr<void> selectedPerfusionResult_;
    IDocumentHost* host_ = nullptr;
    ThreadSettings threadSettings_;
    DocumentSettings documentSettings_;
    SeriesLoadSettings loadSettings_;
    SeriesLoadServices loadServices_;
    int modalDialogs_ = 0;
    std::function<std::time_t()> kmdClock_;
    friend class DocumentModalScope;
    // Series loading helpers (QXImageDocSeriesLoading.cpp).
    bool loadFromSource(PatientInfo* patient, StudyInfo* study, const std::string& seriesKey);
    bool loadRetrievedStudy(StudyInfo* study, const std::string& seriesKey);
    bool readRetrievedFolder(StudyInfo* study, const std::string& folder);
    bool finishLoadedStudy(PatientInfo* patient, StudyInfo* study);
    void waitAfterRetrieval() const;
    void reportServerFailure();
    // Threads taken out by a stop that are still being joined.
    std::unique_ptr<StudySearchSources> searchSources_;
    // Studies found on the nodes and DICOMweb servers for the patient ID.
    void searchRemoteSources(PatientInfo* patient, const std::string& patientId);
    bool searchServers(PatientInfo* patient, const std::string& patientId, const std::string& hospitalCode,
                       const std::string& groupId);
    void finishPatient(PatientInfo* patient, const std::string& currentStudyUid);
    std::mutex joinMutex_;
    std::condition_variable joinDone_;
    int joining_ = 0;
};
