// The pane's remaining commands and state: binding and showing a stack,
// the monitor cell, attachments, the focus state, the display-measure mode,
// the cross-reference cursor, fixed texts and arrows at the cursor, the
// volume frame and the viewed-image record.

#include "view/pane/QXImageWnd.h"

#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "dicom/SFDicomFile.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "ui/base/ModelEvents.h"
#include "settings/IniFileManager.h"
#include "settings/MovieSettings.h"
#include "settings/config/QXImageConf.h"
#include "ui/WWWLAreaWnd.h"
#include "ui/WindowUtil.h"
#include "util/AppContext.h"
#include "util/Logger.h"
#include "view/base/IMainFrame.h"
#include "view/base/ViewContext.h"
#include "view/pane/PaneSettings.h"
#include "view/thumlist/ThumListBox.h"

#include <QCursor>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kRecommendedViewingModeGroup = 0x0028;
constexpr int kRecommendedViewingModeElement = 0x1090;

std::string colourText(COLORREF c)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d,%d", int(colorRed(c)), int(colorGreen(c)), int(colorBlue(c)));
    return text;
}

std::string trimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

void logError(const std::string& text)
{
    if (Logger* log = util::appLogger())
        log->write(3, text);
    else if (Logger* process = Logger::processLogger())
        process->write(3, text);
}

} // namespace

// Binding and showing ------------------------------------------------------------

void QXImageWnd::setModel(ImageModel* stack)
{
    if (stack == model)
        return;
    const QXImageConf* conf = ViewContext::conf();
    if (!conf || conf->layoutChangeMprClose)
        closeMprFrame();
    // No external renderer exists to detach from the pane.
    setImageModel(stack);
    updateLayoutMetrics(false);
    if (thumbnailList)
        thumbnailList->setModel(model);
    if (windowLevelArea)
        windowLevelArea->setModel(model);
}

void QXImageWnd::showSeries(SeriesInfo* series, int focusIndex, bool select, bool noAutoStart)
{
    if (!model)
        return;
    IMainFrame* frame = ViewContext::mainFrame();
    if (frame && model->isRegistrationMode())
        frame->endRegistration();
    if (series)
        model->setSeries(series, true);
    if (focusIndex >= 0)
        model->setFocusIndex(focusIndex, false);
    if (select && document) {
        document->setActiveModel(model);
        model->setSelected(true);
        document->notify(110, 0);
    }
    if (!noAutoStart)
        onModelShown(true);
    if (document)
        document->notify(119, 0);
}

void QXImageWnd::onModelShown(bool autoPlay)
{
    if (!model || !model->isReady())
        return;
    updateLayoutMetrics(false);
    updateBackBuffer(-1, false);
    model->setShown(true);
    const QXImageConf* conf = ViewContext::conf();
    if (conf && conf->autoDsa) {
        ImageInfo* focus = model->getFocusImage();
        SFDicomFile* file = focus ? focus->getDicomFile() : nullptr;
        if (file && trimRight(file->getString(kRecommendedViewingModeGroup, kRecommendedViewingModeElement)) == "SUB")
            model->applyDsaFromImage(-1, -1);
    }
    if (settings().cardiologyMode && autoPlay) {
        if (!conf || conf->cardioModeStartAutoPaging != 0) {
            restartMoviePaging();
        } else {
            playIndex = model->getFocusIndex(true);
            stoppedAtEnd = false;
            if (autoPagingOn)
                restartMoviePaging();
        }
    }
}

void QXImageWnd::moveToRect(const RECT& r)
{
    const bool sameSize = r.width() == width() && r.height() == height();
    setGeometry(r.left, r.top, r.width(), r.height());
    if (sameSize)
        return;
    backImage = QImage();
    clientRect = RECT{0, 0, width(), height()};
    updateLayoutMetrics(false);
}

bool QXImageWnd::setMonitorCell(int column, int row)
{
    if (column < 0 || row < 0)
        return false;
    if (column == monitorCell.x && row == monitorCell.y)
        return false;
    // A pane may sit in the last column and row: only a span that passes
    // the grid is refused.
    const QXImageConf* conf = ViewContext::conf();
    const int columns = conf ? conf->panelColumns : 1;
    const int rows = conf ? conf->panelRows : 1;
    if (column + monitorSpan.cx > columns || row + monitorSpan.cy > rows)
        return false;
    monitorCell = POINT{column, row};
    return true;
}

void QXImageWnd::setRegistrationMode(bool on)
{
    if (model)
        model->setRegistrationMode(on);
}

void QXImageWnd::setRegistrationTransform(double x, double y, double angle)
{
    if (model)
        model->setRegistrationTransform(x, y, angle);
}

void QXImageWnd::setThumbnailList(ThumListBox* list)
{
    thumbnailList = list;
    if (list)
        list->setModel(model);
}

void QXImageWnd::setWindowLevelArea(WWWLAreaWnd* area)
{
    windowLevelArea = area;
    if (area)
        area->setModel(model);
}

void QXImageWnd::openMprFrame()
{
    if (!model)
        return;
    if (!mprFrame && hooks().createMprFrame)
        mprFrame = hooks().createMprFrame(*this);
    if (mprFrame) {
        mprFrame->show();
        mprFrame->update();
    }
}

void QXImageWnd::refreshMprFrame()
{
    if (mprFrame)
        mprFrame->update();
}

void QXImageWnd::closeMprFrame()
{
    if (mprFrame)
        mprFrame->close();
    mprFrame = nullptr;
}

bool QXImageWnd::placeExternalRenderer(ImageInfo*)
{
    return false;
}

// Focus and modes ------------------------------------------------------------------

int QXImageWnd::updateFocusState()
{
    int state = 0;
    if (document && model) {
        ImageModel* active = document->getActiveModel();
        if (active == model)
            state = 1;
        else if (active && (active->getFusionChild() == model || model->getFusionChild() == active))
            state = 3;
        else if (model->isSelected())
            state = 2;
    }
    focusState = state;
    setFrameKind(state);
    // The main frame asked to leave the tool modes once a pane takes the
    // focus.
    QXImageConf* conf = ViewContext::conf();
    if (state == 1 && conf && leaveToolModesOnFocus()) {
        leaveToolModesOnFocus() = false;
        if (conf->setMouseModeFlag(-1, false)) {
            document->notify(113, 0);
            updateCursor();
        }
    }
    return state;
}

bool& QXImageWnd::leaveToolModesOnFocus()
{
    static bool pending = false;
    return pending;
}

bool QXImageWnd::syncDispMeasureMode()
{
    const QXImageConf* conf = ViewContext::conf();
    const bool on = conf && conf->isMouseModeOn(15);
    if (!on) {
        if (!dispMeasureActive)
            return false;
        if (conf && conf->dispMeasureRoi && conf->dispMeasureClip && !dispMeasureText.empty())
            MFCUtil::copyTextToClipboard(dispMeasureText);
        dispMeasureActive = false;
        dispMeasureText.clear();
        return true;
    }
    if (dispMeasureActive)
        return false;
    dispMeasureActive = true;
    dispMeasureText.clear();
    return true;
}

// Cross-reference cursor --------------------------------------------------------------

bool QXImageWnd::pixelToPatient(const ImageInfo& image, double column, double row, double out[3])
{
    const double sx = image.getPixelSpacingX(false), sy = image.getPixelSpacingY(false);
    if (!image.hasImagePosition() || !image.hasImageOrientation() || sx == 0 || sy == 0) {
        out[0] = column, out[1] = row, out[2] = 0;
        return false;
    }
    const dPoint position = image.getImagePosition(false);
    const dPoint across = image.getRowDirection(), down = image.getColumnDirection();
    out[0] = position.x + across.x * column * sx + down.x * row * sy;
    out[1] = position.y + across.y * column * sx + down.y * row * sy;
    out[2] = position.z + across.z * column * sx + down.z * row * sy;
    return true;
}

void QXImageWnd::updateCrossCursor()
{
    const QPoint local = mapFromGlobal(QCursor::pos());
    updateCrossCursorAt(POINT{local.x(), local.y()});
}

void QXImageWnd::updateCrossCursorAt(POINT point)
{
    const QXImageConf* conf = ViewContext::conf();
    const bool modeOn = conf && (conf->isMouseModeOn(14) || conf->getMouseModeFlag(30));
    const int tile = getImageIndexAt(point);
    ImageInfo* image = tile >= 0 && model ? model->getImageAt(model->getFirstVisibleIndex() + tile) : nullptr;
    if (distanceMode || !cursorInfoEnabled || !model || !model->hasFocusImage() || !modeOn || !image) {
        if (document)
            document->clearReferencePoint();
        showCursorValue = false;
        return;
    }
    POINT p = point;
    toTilePoint(p, tile);
    double column = p.x, row = p.y;
    image->windowToImageD(column, row, true);
    double position[3];
    const bool spatial = pixelToPatient(*image, column, row, position);
    if (document)
        document->setReferencePoint(model, image, position[0], position[1], position[2], spatial);
    if (spatial && (conf->getMouseModeFlag(30) || conf->tinyMeasureJumpAt))
        jumpToCursorPosition(position, conf->tinyMeasureJumpAtSel,
                             conf->tinyMeasureJumpAtMod ? conf->tinyMeasureJumpAtModality : std::string());
}

int QXImageWnd::jumpToCursorPosition(const double position[3], bool selectedOnly, const std::string& modalities)
{
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (!document || !focus)
        return 0;
    if (!modalities.empty()) {
        const std::string modality = focus->getAttr(ImageAttr::Modality);
        bool listed = false;
        std::size_t from = 0;
        while (from <= modalities.size() && !listed) {
            const std::size_t comma = std::min(modalities.find(',', from), modalities.size());
            listed = !modality.empty() && modalities.compare(from, comma - from, modality) == 0 &&
                     comma - from == modality.size();
            from = comma + 1;
        }
        if (!listed)
            return 0;
    }
    const StudyInfo* study = focus->getStudy();
    std::vector<ImageModel*> stacks;
    document->getAllModels(stacks);
    int moved = 0;
    for (ImageModel* other : stacks) {
        ImageInfo* image = other && other != model && other->isReady() ? other->getFocusImage() : nullptr;
        if (!image || (selectedOnly && !other->isSelected()) || image->getStudy() != study)
            continue;
        const int index = other->findImageAtPosition(position[0], position[1], position[2], false);
        if (index >= 0 && other->setFocusIndex(index, true))
            ++moved;
    }
    return moved;
}

// Fixed texts and arrows -----------------------------------------------------------------

POINT QXImageWnd::placementPoint(bool atMenuPoint) const
{
    if (atMenuPoint)
        return lastMenuPoint;
    const QPoint local = mapFromGlobal(QCursor::pos());
    return POINT{local.x(), local.y()};
}

bool QXImageWnd::placementTarget(POINT point, ImageInfo*& image, POINT& tilePoint, RECT& tile)
{
    image = model ? model->getFocusImage() : nullptr;
    if (!image || !image->hasPixelImage())
        return false;
    getTileRect(tile, -1);
    tilePoint = point;
    toTilePoint(tilePoint, -1);
    image->windowToScaledPoint(tilePoint, true);
    return true;
}

bool QXImageWnd::placeFixedText(int index, bool atMenuPoint)
{
    const QXImageConf* conf = ViewContext::conf();
    if (!conf || index < 0 || index >= static_cast<int>(conf->fixedTexts.size()))
        return false;
    const QXImageConf::FixedText& phrase = conf->fixedTexts[static_cast<std::size_t>(index)];
    if (phrase.text.empty())
        return false;
    ImageInfo* image = nullptr;
    POINT at{};
    RECT tile{};
    if (!placementTarget(placementPoint(atMenuPoint), image, at, tile))
        return false;
    // The text shape itself comes with the annotation shapes; the object
    // keeps its stored form.
    auto text = std::make_unique<AntObject>("text");
    text->setKey("TEXT", phrase.text);
    text->setKey("POINT", std::to_string(at.x) + "," + std::to_string(at.y));
    text->setKey("COLOR", colourText(phrase.color));
    text->setKey("FILL", phrase.fill ? "true" : "false");
    text->setKey("FONTSIZE", std::to_string(conf->antFontSize));
    text->attachImage(image);
    image->getAnnotation(true)->add(std::move(text));
    model->notify(event::ReconstructionDropped, 0);
    return true;
}

bool QXImageWnd::placeFixedTextUnderCursor(int index)
{
    const QPoint global = QCursor::pos();
    QXImageWnd* pane = hooks().paneAtPoint ? hooks().paneAtPoint(POINT{global.x(), global.y()}) : this;
    return pane && pane->placeFixedText(index, false);
}

POINT QXImageWnd::arrowTail(POINT point, const RECT& tile, int length, bool vertical)
{
    if (vertical)
        return POINT{point.x, point.y - length};
    const int cx = (tile.left + tile.right) / 2, cy = (tile.top + tile.bottom) / 2;
    return POINT{point.x < cx ? point.x - length : point.x + length, point.y < cy ? point.y - length : point.y + length};
}

bool QXImageWnd::placeArrow(int kind, bool vertical, bool atMenuPoint)
{
    const QXImageConf* conf = ViewContext::conf();
    if (!conf)
        return false;
    const POINT point = placementPoint(atMenuPoint);
    ImageInfo* image = nullptr;
    POINT head{};
    RECT tile{};
    if (!placementTarget(point, image, head, tile))
        return false;
    POINT tail = arrowTail(point, tile, conf->zvmArrowLength, vertical);
    toTilePoint(tail, -1);
    image->windowToScaledPoint(tail, true);
    auto arrow = std::make_unique<AntObject>("arrow");
    arrow->setKey("KIND", std::to_string(kind));
    arrow->setKey("POINT1", std::to_string(head.x) + "," + std::to_string(head.y));
    arrow->setKey("POINT2", std::to_string(tail.x) + "," + std::to_string(tail.y));
    arrow->setKey("COLOR", colourText(conf->antColor));
    arrow->setKey("WIDTH", std::to_string(conf->antLineWidth));
    arrow->setKey("RATE", "100");
    arrow->attachImage(image);
    image->getAnnotation(true)->add(std::move(arrow));
    model->notify(event::ReconstructionDropped, 0);
    return true;
}

bool QXImageWnd::placeArrowUnderCursor(int kind, bool vertical)
{
    const QPoint global = QCursor::pos();
    QXImageWnd* pane = hooks().paneAtPoint ? hooks().paneAtPoint(POINT{global.x(), global.y()}) : this;
    return pane && pane->placeArrow(kind, vertical, false);
}

// Structured-report hover ----------------------------------------------------------------

void QXImageWnd::updateSrHover(POINT point)
{
    std::string text;
    RECT area{};
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    if (focus && hooks().srHoverItem) {
        POINT p = point;
        toTilePoint(p, -1);
        focus->windowToImage(p, true);
        if (!hooks().srHoverItem(*model, p, text, area))
            text.clear();
    }
    if (!text.empty() && !srPopup) {
        auto* popup = new QLabel(QString::fromStdString(text), this);
        popup->setObjectName(QStringLiteral("srHover"));
        popup->adjustSize();
        // In the quadrant away from the image's centre.
        const int x = point.x < width() / 2 ? point.x + 8 : point.x - 8 - popup->width();
        const int y = point.y < height() / 2 ? point.y + 8 : point.y - 8 - popup->height();
        popup->move(x, y);
        popup->show();
        srPopup = popup;
    } else if (text.empty() && srPopup) {
        srPopup->deleteLater();
        srPopup = nullptr;
    }
}

// Viewed-image record ----------------------------------------------------------------------

bool QXImageWnd::recordViewedImage(ImageInfo* image)
{
    if (!image || !document || !model)
        return false;
    const PaneSettings& s = settings();
    std::filesystem::path folder(s.viewedRecordFolder);
    if (folder.empty() || folder.is_relative()) {
        IAppContext* context = util::appContext();
        const std::string work = context ? context->getWorkFolder("") : std::string();
        folder = std::filesystem::path(work) / folder;
    }
    const std::filesystem::path path = folder / s.viewedRecordName;
    if (!viewedRecord) {
        auto record = std::make_unique<IniFileManager>();
        std::error_code error;
        if (std::filesystem::exists(path, error) && !record->openFile(path.c_str(), 1)) {
            logError("The viewed-image record cannot be opened: " + path.string());
            return false;
        }
        viewedRecord = std::move(record);
    }
    std::string patient = document->getCurrentPatientId();
    if (patient.empty())
        patient = "-";
    viewedRecord->setValue(patient, image->getAttr(ImageAttr::SopInstanceUid), "1");
    // One try: a record that cannot be written now keeps the user waiting
    // for nothing.
    if (!viewedRecord->save(path.c_str(), 0, 0)) {
        // Nothing is marked and nobody told: the view was not recorded.
        logError("The viewed-image record cannot be written: " + path.string());
        viewedRecord->keepFileOnDelete();
        viewedRecord.reset();
        return false;
    }
    const std::string& uid = image->getAttr(ImageAttr::SopInstanceUid);
    const std::string& position = image->getAttr(ImageAttr::PositionNo);
    std::vector<ImageModel*> stacks;
    document->getAllModels(stacks);
    if (std::find(stacks.begin(), stacks.end(), model) == stacks.end())
        stacks.push_back(model);
    for (ImageModel* stack : stacks)
        for (ImageInfo* other : stack ? stack->getImageList() : std::vector<ImageInfo*>{})
            if (other && other->getAttr(ImageAttr::SopInstanceUid) == uid &&
                other->getAttr(ImageAttr::PositionNo) == position)
                other->setAttrString(ImageAttr::CheckStatus, "complete");
    image->setAttrString(ImageAttr::CheckStatus, "complete");
    document->notify(222, reinterpret_cast<std::intptr_t>(document->getCurrentPatient()));
    document->notify(224, 0);
    return true;
}
