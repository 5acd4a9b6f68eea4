#pragma once

// What the renderer asks of the stack, the document and the application that
// those do not offer themselves yet: the fusion and subtraction partners,
// the document's patients and checked images, the presentation-state,
// perfusion-ROI and colour-map layers, and the external video renderer. The
// base class answers "none" everywhere but for the video client, which it
// asks through the stack; the application installs a host of its own as the
// subsystems behind it are built, and tests install fakes.

#include "util/WinTypes.h"

#include <string>
#include <vector>

struct AntDrawContext;
struct ColorMapRange;
class dPain;
class FusionParameter;
class ImageDrawer;
class ImageInfo;
class ImageModel;
class QImage;
class QPainter;
class QXImageDoc;
class SeriesInfo;
class SRDoc;
class StudyInfo;

class ImageDrawerHost {
public:
    virtual ~ImageDrawerHost() = default;

    // The host in use (never null; the base host when none was installed)
    // and the installation (null: the base host again; not owned).
    static ImageDrawerHost& instance();
    static void install(ImageDrawerHost* host);

    // Partners ------------------------------------------------------------------
    virtual FusionParameter* fusionParameter(ImageModel& model);
    virtual ImageInfo* fusionImage(ImageModel& model, ImageInfo& image);
    virtual FusionParameter* dsaParameter(ImageModel& model);
    virtual ImageInfo* dsaMaskImage(ImageModel& model, ImageInfo& image);
    // The mask shift of the stack in image pixels.
    virtual POINT dsaShift(ImageModel& model);
    // Applies the stack's colour map to the pixels of a partner, or, for
    // the drawn image, collects the colour map of the stack's VOIs.
    virtual void applyColorMap(ImageModel& model, ImageInfo& image, bool fromVois);

    // Annotation authors of the stack: "ALL", "MINE" or another value, and
    // the author the stack has selected.
    virtual std::string annotationAuthorSetting(ImageModel& model);
    virtual std::string selectedAuthor(ImageModel& model);

    // Layers of later subsystems -------------------------------------------------
    virtual void drawPresentationStates(QPainter* dc, ImageModel& model, ImageInfo& image);
    virtual void drawPerfusionRois(QPainter* dc, ImageInfo& image, bool drawing,
                                   const std::vector<std::string>& authors);
    // The document's shared shutter on the image, and the image's own
    // rectangular shutter at an offset (image pixels).
    virtual void drawDocumentShutter(QPainter* dc, QXImageDoc& document, ImageInfo& image);
    virtual void drawRectShutter(QPainter* dc, ImageInfo& image, POINT offset);

    // A spherical VOI of the stack: the image it was placed on, its author,
    // its cross-section with another image (the factor is 0 when the image
    // does not cut the sphere) and the drawing of that section.
    class SphericalVoi {
    public:
        virtual ~SphericalVoi() = default;
        virtual ImageInfo* image() const = 0;
        virtual std::string author() const = 0;
        virtual double section(ImageModel& model, ImageInfo& image) = 0;
        virtual void drawSection(const AntDrawContext& context) = 0;
        // Fills a colour-map range with the mask of its section on the
        // image; false when the section does not lie on the image. It may
        // clear changed when its range is as before.
        virtual bool fillColorMapEntry(ImageModel& /*model*/, ImageInfo& /*image*/, ColorMapRange& /*entry*/,
                                       bool& /*changed*/)
        {
            return false;
        }
    };
    virtual std::vector<SphericalVoi*> sphericalVois(ImageModel& model);

    // The document's spine labels of the set "spine2" for the image's
    // study: the drawing scale and magnification the set recorded (0: none)
    // and each label with its text, its two sizes (negative: pixels) and
    // its two points placed on the image (image pixels). labelImage tells
    // whether the image is the one the labels were set on.
    struct SpineLabel {
        std::string text;
        POINT first{}, second{};
        int size1 = 0, size2 = 0;
    };
    struct SpineLabelSet {
        double scale = 0;
        double magnification = 0;
        bool labelImage = false;
        std::vector<SpineLabel> labels;
    };
    virtual bool spineLabels(QXImageDoc& document, ImageInfo& image, SpineLabelSet& out);

    // The screening findings of the document on the image, and the object
    // the stack is editing.
    virtual void drawFindings(QPainter* dc, QXImageDoc& document, ImageInfo& image, bool showAnyJudge);
    virtual void drawEditedObject(QPainter* dc, ImageModel& model, ImageInfo& image);

    // Structured reports: the document's current report, the reports
    // attached to the stack, and the graphic items of a report that refer
    // to an image (the kind, the type name, the drawing in a colour).
    class SrGraphic {
    public:
        virtual ~SrGraphic() = default;
        virtual int kind() const = 0;
        virtual std::string typeName() const = 0;
        virtual void draw(const AntDrawContext& context, COLORREF colour, POINT offset) = 0;
    };
    virtual SRDoc* currentSrDocument(QXImageDoc& document);
    virtual std::vector<SRDoc*> srDocuments(ImageModel& model);
    virtual std::vector<SrGraphic*> srGraphics(SRDoc& report, const ImageInfo& image);

    // The clinical-trial targets of the document's judging list for the
    // stack on the image.
    virtual void drawTrialTargets(QPainter* dc, QXImageDoc& document, ImageModel& model, ImageInfo& image,
                                  bool drawing);

    // The document ------------------------------------------------------------------
    struct Patient {
        std::string id;   // patient id (column 0)
        std::string key;  // the key the studies name it by
        int number = 0;   // in the document's patient numbering
    };
    virtual std::vector<Patient> patients(QXImageDoc& document);
    // The id of the current patient; empty without one.
    virtual std::string currentPatientId(QXImageDoc& document);
    virtual bool isReferenceStudy(QXImageDoc& document, const StudyInfo& study);
    // The relative position text of the current study of the study's
    // patient; false when the patient has no current study.
    virtual bool currentStudyPosition(QXImageDoc& document, const StudyInfo& study, std::string& position);
    // Whether the image is in one of its patient's checked-image lists, and
    // the labels of those lists.
    virtual bool checkedImage(QXImageDoc& document, const ImageInfo& image, std::vector<std::string>& labels);
    virtual void notifyDocument(QXImageDoc& document, int event);

    // The external renderer of a movie image -------------------------------------------
    // Whether the stack's video client of the image reports it is showing.
    virtual bool videoShowing(ImageModel& model, const ImageInfo& image);
    // The client's snapshot into the painter; false when it fails.
    virtual bool takeSnapshot(QPainter* dc, int width, int height, ImageInfo& image, ImageDrawer& drawer);

    // Pane rendering, thumbnails and the positioner (ImageDrawerHostPane.cpp) -----
    // The mark of a study (label and colour); false without one.
    struct StudyMark {
        std::string label;
        COLORREF colour = 0;
    };
    virtual bool studyMark(const StudyInfo& study, StudyMark& mark);
    // Whether the stack is registered to another stack, and its
    // clinical-trial judging type (1 RECIST, 2 WHO, else none).
    virtual bool isRegistered(ImageModel& model);
    virtual int judgingType(ImageModel& model);
    // The two status marks of an image: the flag and the second mark.
    virtual bool isFlagged(const ImageInfo& image);
    virtual bool hasSecondStatus(const ImageInfo& image);
    // The key-object selections of the image's study that name the image,
    // in the study's order.
    struct KeyObjectNote {
        std::string title;        // the first title text
        std::string titleDetail;  // the second title text
        std::string observer;
        std::string description;
    };
    virtual std::vector<KeyObjectNote> keyObjectNotes(const ImageInfo& image);
    // The stack's curve charts: laid out in box for the image (the number of
    // curves), then drawn for a position number.
    virtual int layOutCurves(ImageModel& model, ImageInfo& image, const RECT& box);
    virtual void drawCurveList(QPainter* dc, ImageModel& model, ImageInfo& image, int position);
    // The oblique plane of the stack converted in its volume (flags 0x101 or
    // 1); false when the volume cannot.
    virtual bool convertObliquePlane(ImageModel& model, int flags, dPain& plane);
    // The rotation centre of the oblique view in image pixels; false without.
    virtual bool obliqueRotationCentre(ImageModel& model, double& x, double& y);
    // The overlay of an analysis tool (mouse mode 17, 18, 19 or 22, and 0
    // for the registration cursors) on the image, in image coordinates.
    virtual void drawToolOverlay(QPainter* dc, ImageModel& model, ImageInfo& image, int mode);
    // Position-bar marks: the marked position (-1 none), the DSA mode text
    // ("avgsub", "tid", other) and the DSA frames.
    virtual int markedPosition(ImageModel& model);
    virtual std::string dsaMode(ImageModel& model);
    virtual std::vector<int> dsaFrames(ImageModel& model);
    // The application's pictures at their pixel sizes.
    enum Picture {
        kFlagIcon,
        kSecondStatusIcon,
        kKeyObjectIcon,
        kNoImage,
        kWebPlaceholder,
        kMovieIcon,
        kImageListIcon,
        kAnnotationIcon,
        kAttachmentIcon,
        kSopClassIcon,
    };
    // sopClass names the SOP class for kSopClassIcon. The base host reads
    // "icons/<name>.png" beside the program, else a generated placeholder.
    virtual QImage picture(Picture kind, int size, const std::string& sopClass = {});
    // Whether the study has a DICOMweb source with no image transfer set up.
    virtual bool isWebPlaceholder(const StudyInfo& study);
    // The study-pool mark of a study (label and colour).
    virtual bool poolMark(const StudyInfo& study, StudyMark& mark);
    // Whether a series is marked as thin-slice, and an image has sub-images.
    virtual bool isThinSlice(const SeriesInfo& series);
    virtual bool hasSubImages(const ImageInfo& image);
    // Loads a thumbnail's record (the caller holds its lock): mode 2 when it
    // has a bitmap, else 0. Records of files load from their files, others
    // through the image-data service. False when nothing could be loaded.
    virtual bool loadThumbnailImage(ImageInfo& image, int mode);
};
