#pragma once

// The scenes of one study as the server's profile store keeps them: in the
// folder "Patient\<patient>\<study>" an "index.ini" listing every scene and,
// per scene, its reading state as "<name>.prs" and "<name>.xml". The name of
// the published scene is registered in the server database as well.

#include <string>
#include <vector>

class IniFile;
class IniFileManager;
class Logger;
class StudyInfo;
class StudyScene;
class VMkRequester;

class StudySceneList {
public:
    explicit StudySceneList(bool ownsScenes = true) : owns_(ownsScenes) {}
    virtual ~StudySceneList();
    StudySceneList(const StudySceneList&) = delete;
    StudySceneList& operator=(const StudySceneList&) = delete;

    // Copies of every scene, the same owns flag and folders.
    StudySceneList* clone() const;
    // Drops its scenes (deleting them when it owns them), then takes the
    // other's folders and copies of its scenes.
    void assign(const StudySceneList& other);

    // Reads the study's index. Server and DICOMweb studies ask the server
    // (VMkReadException 948 without a requester; false when the request
    // fails or the index is empty); local and media studies have none
    // (false); other studies none either (true).
    bool load(VMkRequester* requester, StudyInfo* study);
    // Uploads the scene's reading state (ini form, and the XML form when
    // given), appends the scene (the list takes it), uploads the new index
    // and registers the published scene's name. A failure is logged and
    // answers false at once; the scene stays in the list only when its
    // reading state was uploaded. Two scenes never share a file name: a
    // taken name gets "_2", "_3", ... appended. The list takes the scene in
    // every case: one it does not keep is deleted (when it owns its scenes).
    bool saveScene(Logger* log, VMkRequester* requester, StudyScene* scene, const IniFileManager* readingState,
                   const char* xmlText);
    // The reading state (".prs") of the scene at index into out; false
    // without a requester, for an index outside the list, or when out stays
    // empty. Request failures are thrown.
    bool loadSceneState(VMkRequester* requester, IniFile& out, int index);
    // The first published scene; -1 when none.
    int findPublished() const;

    bool ownsScenes() const { return owns_; }
    bool isEmpty() const { return scenes_.empty(); }
    std::size_t size() const { return scenes_.size(); }
    StudyScene* at(std::size_t index) const { return index < scenes_.size() ? scenes_[index] : nullptr; }
    // No scene of the list is published.
    bool hasNegativeState() const { return findPublished() < 0; }
    const std::string& getPatientFolder() const { return patientFolder_; }
    const std::string& getStudyFolder() const { return studyFolder_; }

    // The most scenes an index is read with.
    static constexpr int kMaxScenes = 1000;
    // A patient ID or study UID as one folder name of the profile store:
    // file-name safe, and never a name of dots only.
    static std::string folderName(const std::string& text);

private:
    void clear();
    void setFolders(StudyInfo& study);
    std::string fileParams(VMkRequester& requester, const std::string& name) const;
    std::string uniqueName(const std::string& name) const;

    std::vector<StudyScene*> scenes_;
    bool owns_;
    std::string patientFolder_;
    std::string studyFolder_;
};
