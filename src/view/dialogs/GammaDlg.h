#pragma once

// The tone curve window (template 574): a gamma or S-shaped curve whose
// parameter is dragged in the curve area or typed, or a stored curve by
// name, put on the stacks being read. It shows the curve of the active
// stack's focus image. A drag previews on the focus image alone with the
// stack's background loading held; the release gives the active stack and
// every other target stack its own copy of the curve.

#include "view/dialogs/DocumentToolWindow.h"

#include <QRect>

class CEditEx;
class ImageInfo;
class ImageModel;
class OpacityData;
class OpacityList;
class QComboBox;
class QPainter;
class QPoint;

class GammaDlg : public DocumentToolWindow {
    Q_OBJECT
public:
    GammaDlg(QWidget* parent, QXImageDoc* document);
    ~GammaDlg() override;

    bool create() { return true; }
    void refresh() override;
    // preview: the focus image alone while dragging; else every target.
    void applyCurve(bool preview);
    // Sets the parameter from a point of the curve area (its coordinates)
    // and applies it.
    void dragTo(const QPoint& point, bool preview);
    void invalidateCurve();
    // Enter: the typed parameter (0 or no number: 1).
    void OnOK();
    void onSelectionChanged(int index);

    // The parameter of a point d above the bottom of an area h high.
    static double parameterAt(int d, int h, bool inverse);

    QComboBox* combo() const { return combo_; }
    CEditEx* edit() const { return edit_; }
    QWidget* curveArea() const { return area_; }
    const OpacityData* selectedCurve() const { return selected_; }
    bool isDragging() const { return dragging_; }

    // The curve area's handlers.
    void paintCurve(QPainter& painter, const QRect& rect);
    void areaPressed(const QPoint& point);
    void areaMoved(const QPoint& point);
    void areaReleased(const QPoint& point);

protected:
    void onDocumentEvent(std::int32_t message) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void accept() override;

private:
    static bool isParametric(const OpacityData* curve);
    void recompute(double parameter);
    // Ends a drag without applying: the mouse is let go and loading resumes.
    void cancelDrag();
    void releaseHold();
    OpacityList* curveList() const;

    ImageModel* stack_ = nullptr;
    ImageInfo* image_ = nullptr;
    OpacityData* selected_ = nullptr;
    bool updating_ = false;
    bool dragging_ = false;
    ImageModel* heldStack_ = nullptr;
    QComboBox* combo_ = nullptr;
    CEditEx* edit_ = nullptr;
    QWidget* area_ = nullptr;
};
