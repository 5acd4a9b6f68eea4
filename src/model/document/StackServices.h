#pragma once

// What a stack asks of the parts of the viewer that come with the
// presentation states, the structured reports, the annotation store and the
// server study checks, through one small interface that those parts
// implement and register once (ImageModel::setServices). Every operation
// answers nothing here, which is what a stack sees while none is
// registered: no presentation state applies, no annotation is written, every
// study check passes and the image-list survey reads nothing.

#include <string>
#include <vector>

class AntObject;
class CTagDic;
class IniFile;
class ImageInfo;
class ImageModel;
class Logger;
class SeriesInfo;
class StudyInfo;

class StackServices {
public:
    virtual ~StackServices() = default;

    // Presentation states: applies those that reference the series (of the
    // current patient's study, null when none) automatically; true when any
    // was applied.
    virtual bool applyGSPSAuto(ImageModel& /*stack*/, StudyInfo* /*study*/, SeriesInfo& /*series*/) { return false; }
    // Opens into the stack the images that the presentation states of the
    // list reference, each with its state applied; true when any opened.
    virtual bool loadGSPSStack(ImageModel& /*stack*/, const std::vector<ImageInfo*>& /*states*/) { return false; }
    // The document's structured-report list that a stack takes over while
    // structured reports are shown automatically; null for none.
    virtual void* getStructuredReports(ImageModel& /*stack*/) { return nullptr; }

    // The application server's annotation store (the server-connected
    // flavour; the requester, the login and the common settings are the
    // implementation's). Each answers whether its request succeeded and may
    // throw on a broken connection.
    virtual bool putAnnotation(ImageInfo& /*image*/, bool /*cratioOnly*/, bool /*userManagement*/) { return false; }
    virtual bool putPresentation(ImageInfo& /*image*/, bool /*cratioOnly*/) { return false; }
    virtual bool putSpineLabels(ImageInfo& /*image*/, bool /*cratioOnly*/, bool /*changed*/) { return false; }
    // The server status read at connection: operation-log notes
    // (ACTIONLOG) and annotation user management (ANTUSER_MANAGEMENT).
    virtual bool isActionLogOn() { return false; }
    virtual bool isAnnotationUserManagement() { return false; }
    // The logged-in user's id (empty for the default user).
    virtual std::string getLoginUserName() { return {}; }
    // The document's spine-label sets of a study: whether they changed,
    // forgetting them, and reading an image's study's labels again.
    virtual bool hasSpineLabelChanges(ImageModel& /*stack*/, const std::string& /*studyUid*/) { return false; }
    virtual void forgetSpineLabelChanges(ImageModel& /*stack*/, const std::string& /*studyUid*/) {}
    virtual void reloadSpineLabels(ImageModel& /*stack*/, ImageInfo& /*image*/) {}
    // Once after a stack wrote annotations back: the current patient's
    // annotation marks (and users) are read again.
    virtual void annotationsWritten(ImageModel& /*stack*/) {}

    // The document's check (kind 1 or 2) of a server study with an
    // impression; true when it passes.
    virtual bool checkStudy(const std::string& /*studyUid*/, const std::string& /*seriesKey*/,
                            const std::string& /*seriesNumber*/, int /*kind*/)
    {
        return true;
    }

    // The document's notice that the oblique position of a stack with a
    // fusion child moved.
    virtual void noteObliqueMove(ImageModel& /*stack*/) {}

    // The image-list survey of a newly filled stack (reads the first and
    // last file of each series once per study when its setting is on).
    virtual void surveyImageList(const std::vector<ImageInfo*>& /*images*/, CTagDic* /*dictionary*/,
                                 Logger* /*logger*/)
    {
    }

    // The application's check of a study value (study column 39) when a
    // series joins a stack: false when the value is in the application's
    // list of such values (an entry "*" matches every value), true
    // otherwise and for an empty list.
    virtual bool isStudyValueUnlisted(const std::string& /*value*/) { return true; }

    // The stored annotations of an image while it is loaded. These run on
    // the user-interface thread and on the loader threads alike, with the
    // image's lock held.
    //
    // The special annotation types the document holds stored records of
    // for the image, bit i for the i-th of "voi_sphere", "spine",
    // "rect_shutter", "circle_shutter", "polygon_shutter", "spine2".
    enum AnnotationKind : unsigned {
        kVoiSphere = 1u << 0,
        kSpine = 1u << 1,
        kRectShutter = 1u << 2,
        kCircleShutter = 1u << 3,
        kPolygonShutter = 1u << 4,
        kSpine2 = 1u << 5,
    };
    virtual unsigned getAnnotationExKinds(ImageModel& /*stack*/, const ImageInfo& /*image*/) { return 0; }
    // The application's annotation-user filter option.
    virtual bool isAnnotationUserFilterOn() { return false; }
    // One record of the operation log for a study: its patient ID, the
    // action ("view") and the note.
    virtual void writeActionLog(const StudyInfo& /*study*/, const std::string& /*patientId*/,
                                const std::string& /*action*/, const std::string& /*note*/)
    {
    }
    // The users the document's author table lists for an image key
    // (ImageModel::annotationKeyOf), in order.
    virtual std::vector<std::string> findAnnotationUsers(ImageModel& /*stack*/, const std::string& /*imageKey*/)
    {
        return {};
    }
    // Whether the document's annotation-user table marks the image.
    virtual bool isAnnotationUserImage(ImageModel& /*stack*/, const ImageInfo& /*image*/) { return false; }
    // Requests to the annotation store; each adds what it finds to the
    // image's annotations.
    virtual void fetchImageNotes(ImageModel& /*stack*/, ImageInfo& /*image*/) {}
    virtual void fetchShutters(ImageModel& /*stack*/, ImageInfo& /*image*/) {}
    virtual void fetchVoiSphere(ImageModel& /*stack*/, ImageInfo& /*image*/) {}
    virtual void fetchSpineAnnotations(ImageModel& /*stack*/, ImageInfo& /*image*/) {}
    // The document's stored annotation sources: one per study (by its
    // key), naming the image it was written for and the ini that holds it.
    struct AnnotationSource {
        std::string seriesUid;
        std::string sopInstanceUid;
        std::string positionNo;
        const IniFile* ini = nullptr;
    };
    virtual bool hasAnnotationSources(ImageModel& /*stack*/) { return false; }
    virtual const AnnotationSource* findAnnotationSource(ImageModel& /*stack*/, const std::string& /*studyKey*/)
    {
        return nullptr;
    }
    // A spine annotation of the image becomes one of the document's spine
    // label sets (secondStyle for "spine2").
    virtual void addSpineLabels(ImageModel& /*stack*/, ImageInfo& /*image*/, AntObject& /*labels*/,
                                bool /*secondStyle*/)
    {
    }
};
