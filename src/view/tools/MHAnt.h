#pragma once

// Drawing, editing and finishing annotations and measurements (mouse modes
// 11 annotation, 12 marking and 13 measure). The tool fills the attributes
// of the object to create from the settings, hands every press, move,
// release and double click to the image's annotation container in image
// coordinates and does what follows a finished object: the text editor, the
// check mark, renumbering, the one-shot tool reset, the colour step and the
// result text on the clipboard. The shutter tool runs the same machine on
// the image's shutter container.

#include "view/tools/MHandler.h"

#include <memory>
#include <string>

class Annotation;
class AntObject;
class ImageInfo;
struct AntParam;

class MHAnt : public MHandler {
public:
    // Cursor resources of the four roles.
    static constexpr unsigned kAnnotationCursor = 933;
    static constexpr unsigned kPlusCursor = 425;
    static constexpr unsigned kBlankCursor = 431;
    static constexpr unsigned kMoveCursor = 448;
    // The text editor's control id.
    static constexpr int kTextEditorId = 1071;
    // Application events.
    static constexpr int kToolChanged = 102;
    static constexpr int kToolChanging = 104;
    // Stack events.
    static constexpr int kRedraw = 124;
    static constexpr int kDeleteSpineLabel = 172;
    static constexpr int kDrawing = 173;
    // The shutter tool's mouse mode and its stack event after a release.
    static constexpr int kShutterMode = 10;
    static constexpr int kShutterChanged = 110;

    explicit MHAnt(MHandlerHolder* holder);
    ~MHAnt() override;

    bool onButtonDown(int button, POINT point) override;
    void onButtonUp(int button, POINT point) override;
    bool onMouseMove(POINT point) override;
    bool onButtonDblClk(int button, POINT point) override;
    bool handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void cancelDrag(bool full) override;

    // Fills the attributes from the settings for the tool; false when a
    // palette the tool needs is missing.
    virtual bool prepareParam(ImageInfo& image, bool ctrl);
    // Ends a one-shot tool: the drawing tool of mode 11 (with
    // ANTTOOL_INTEGRATION) or 12 goes back to 0.
    void resetTool();
    void afterCreate(ImageModel* model, ImageInfo* image);
    // The next report number: the local time and a three-digit counter
    // ([KENSHIN_REPORT] SEQ_NO of the previous-value ini, 1 after 999).
    static std::string makeReportNumber();
    // The current colour steps to the preset after the last one equal to it
    // (COLOR1 after COLOR13 and for a colour of none).
    static void stepColor();

    // Set while a polygon ROI is built over several presses (shared with the
    // shutter tool and the pane's cursor).
    static bool& polygonContinue();

    const AntParam* getParam() const { return param.get(); }
    int getTool() const { return tool; }
    ImageInfo* getImage() const { return image; }

protected:
    // The shutter tool's form of the machine.
    MHAnt(MHandlerHolder* holder, bool shutter);
    Annotation* containerOf(ImageInfo& record, bool create) const;
    // The window point in the image's coordinates.
    POINT toImage(POINT point, ImageInfo& record) const;
    AntParam& ensureParam();

    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    std::unique_ptr<AntParam> param;
    int tool = 0;

private:
    static int currentDrawingMode();
    // What a press or move result of the container asks: false ends the
    // operation (after the spine-label or calibration events).
    bool goesOn(int result, Annotation& container);
    void setDrawingCursor(Annotation& container);
    void openEditor(AntObject& object, POINT at, bool existing);
    void markChecked(ImageInfo& record, int type);
    void popCursor();

    bool shutter_ = false;
    int cursorsPushed_ = 0;
};
