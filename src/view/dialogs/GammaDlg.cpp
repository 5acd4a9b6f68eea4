#include "view/dialogs/GammaDlg.h"

#include "image/OpacityData.h"
#include "image/OpacityList.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "ui/CEditEx.h"
#include "ui/base/ModelEvents.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/WinTypes.h"
#include "view/base/ViewContext.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kCurveComboId = 4717;
constexpr int kCurveEditId = 4842;
constexpr int kCurveAreaId = 2980;

// The curve area: painted by the dialog, which also takes its mouse.
class CurveArea : public QWidget {
public:
    CurveArea(GammaDlg* owner, QWidget* parent) : QWidget(parent), owner_(owner)
    {
        setObjectName(QStringLiteral("c%1").arg(kCurveAreaId));
        setMinimumSize(64, 64);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        owner_->paintCurve(painter, rect());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            owner_->areaPressed(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->areaMoved(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            owner_->areaReleased(e->position().toPoint());
    }

private:
    GammaDlg* owner_;
};

bool inverseParameter()
{
    const QXImageConf* conf = ViewContext::conf();
    return conf && conf->gammaParameterInverse;
}

} // namespace

GammaDlg::GammaDlg(QWidget* parent, QXImageDoc* document) : DocumentToolWindow(parent, document, "RECT:Gamma")
{
    setObjectName(QStringLiteral("c574"));
    setWindowTitle(QStringLiteral("トーンカーブ指定"));
    auto* layout = new QGridLayout(this);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("c%1").arg(kCurveComboId));
    edit_ = new CEditEx(this);
    edit_->setObjectName(QStringLiteral("c%1").arg(kCurveEditId));
    edit_->setFormat("R", 0);
    edit_->setMaximumWidth(70);
    area_ = new CurveArea(this, this);
    // The combo stretches with the width, the edit keeps to the right edge
    // and the area takes the rest.
    layout->addWidget(combo_, 0, 0);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(area_, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    resize(240, 260);
    connect(combo_, &QComboBox::activated, this, &GammaDlg::onSelectionChanged);
}

GammaDlg::~GammaDlg()
{
    releaseHold();
}

OpacityList* GammaDlg::curveList() const
{
    QXImageConf* conf = ViewContext::conf();
    return conf ? conf->opacityCurves.get() : nullptr;
}

bool GammaDlg::isParametric(const OpacityData* curve)
{
    return curve && (curve->kind() == OpacityData::Gamma || curve->kind() == OpacityData::SymmetricGamma);
}

void GammaDlg::recompute(double parameter)
{
    if (!isParametric(selected_))
        return;
    if (selected_->kind() == OpacityData::Gamma)
        selected_->buildGamma(parameter, inverseParameter());
    else
        selected_->buildSymmetricGamma(parameter, inverseParameter());
}

void GammaDlg::refresh()
{
    if (updating_)
        return;
    QXImageDoc* doc = document();
    stack_ = doc ? doc->getActiveModel() : nullptr;
    image_ = stack_ ? stack_->getFocusImage() : nullptr;
    selected_ = nullptr;
    combo_->clear();
    if (!image_) {
        edit_->setText("", false);
        edit_->setEnabled(false);
        combo_->setEnabled(false);
        invalidateCurve();
        return;
    }
    combo_->setEnabled(true);
    // The movie-server client reports no LUT in this edition, so the
    // image's own curve is the one shown.
    const OpacityData* current = image_->getOpacity();
    combo_->addItem(QString::fromStdString(util::getMessage(msg::None_2169)));
    int match = 0;
    double matchParameter = 1;
    if (OpacityList* list = curveList()) {
        for (OpacityData* curve : *list) {
            if (!curve)
                continue;
            QString label;
            if (curve->kind() == OpacityData::Gamma)
                label = QString::fromStdString(util::getMessage(msg::GammaCompensation_2170));
            else if (curve->kind() == OpacityData::SymmetricGamma)
                label = QString::fromStdString(util::getMessage(msg::SCompensation_2171));
            else
                label = QString::fromStdString(curve->name());
            combo_->addItem(label, QVariant::fromValue(static_cast<void*>(curve)));
            if (match != 0 || !current)
                continue;
            if (isParametric(curve) ? curve->kind() == current->kind() : curve->name() == current->name()) {
                match = combo_->count() - 1;
                matchParameter = current->gamma() == 0 ? 1.0 : current->gamma();
            }
        }
    }
    combo_->setCurrentIndex(match);
    selected_ = static_cast<OpacityData*>(combo_->itemData(match).value<void*>());
    if (isParametric(selected_)) {
        edit_->setDouble(matchParameter, false);
        edit_->setEnabled(true);
        recompute(matchParameter);
    } else {
        edit_->setText("", false);
        edit_->setEnabled(false);
    }
    invalidateCurve();
}

void GammaDlg::onSelectionChanged(int index)
{
    selected_ = index < 0 ? nullptr : static_cast<OpacityData*>(combo_->itemData(index).value<void*>());
    edit_->setText("", false);
    if (isParametric(selected_)) {
        edit_->setDouble(1.0, false);
        edit_->setEnabled(true);
        recompute(1.0);
    } else {
        edit_->setEnabled(false);
    }
    applyCurve(false);
}

void GammaDlg::OnOK()
{
    if (!isParametric(selected_))
        return;
    double parameter = edit_->getDouble(0);
    if (parameter == 0 || !std::isfinite(parameter))
        parameter = 1;
    recompute(parameter);
    applyCurve(false);
}

void GammaDlg::accept()
{
    // Enter applies the typed parameter; the window stays open.
    OnOK();
}

double GammaDlg::parameterAt(int d, int h, bool inverse)
{
    if (h <= 0)
        return 0;
    d = std::clamp(d, 0, h);
    if (inverse)
        d = h - d;
    const double p = std::tan(double(d) / double(h) * 3.141592 * 0.5);
    return std::clamp(std::floor(p * 100.0) / 100.0, 0.01, 99.99);
}

void GammaDlg::dragTo(const QPoint& point, bool preview)
{
    const int h = area_->height();
    if (!isParametric(selected_) || h <= 0)
        return;
    int d = h - point.y();
    if (stack_ && stack_->isInverted())
        d = h - d;
    const double p = parameterAt(d, h, inverseParameter());
    edit_->setDouble(p, false);
    recompute(p);
    applyCurve(preview);
}

void GammaDlg::applyCurve(bool preview)
{
    if (!stack_ || !image_) {
        invalidateCurve();
        return;
    }
    updating_ = true;
    QXImageDoc* doc = document();
    VMkImage* pixels = image_->getPixelImage();
    if (preview) {
        if (!heldStack_) {
            heldStack_ = stack_;
            stack_->holdBackgroundLoading(true);
        }
        // Only the visible part of the focus image is computed again.
        if (pixels) {
            RECT visible{};
            image_->getVisibleImageRect(visible);
            pixels->setRegion(true, visible);
        }
        stack_->applyOpacity(selected_ ? std::shared_ptr<OpacityData>(selected_->clone()) : nullptr, image_);
        stack_->notify(event::WindowChanged, 0);
        if (doc) {
            doc->notify(QXImageDoc::kImagesMoved, 0);
            doc->notify(QXImageDoc::kWindowUnified, 0);
        }
    } else {
        if (pixels)
            pixels->setRegion(false, RECT{});
        std::vector<ImageModel*> targets{stack_};
        if (doc) {
            std::vector<ImageModel*> others;
            doc->collectTargets(others, nullptr, false);
            for (ImageModel* m : others)
                if (m && std::find(targets.begin(), targets.end(), m) == targets.end())
                    targets.push_back(m);
        }
        for (ImageModel* m : targets)
            m->setOpacity(selected_ ? std::shared_ptr<OpacityData>(selected_->clone()) : nullptr);
        if (doc) {
            doc->notify(QXImageDoc::kImagesMoved, 0);
            doc->notify(QXImageDoc::kWindowUnified, 0);
        }
        releaseHold();
    }
    updating_ = false;
    invalidateCurve();
}

void GammaDlg::releaseHold()
{
    if (heldStack_) {
        heldStack_->holdBackgroundLoading(false);
        heldStack_ = nullptr;
    }
}

void GammaDlg::cancelDrag()
{
    if (dragging_) {
        dragging_ = false;
        area_->releaseMouse();
    }
    if (image_)
        if (VMkImage* pixels = image_->getPixelImage())
            pixels->setRegion(false, RECT{});
    releaseHold();
}

void GammaDlg::invalidateCurve()
{
    area_->update();
}

void GammaDlg::paintCurve(QPainter& painter, const QRect& rect)
{
    if (!image_) {
        painter.fillRect(rect, QColor(128, 128, 128));
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    const RECT r{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    if (selected_) {
        painter.fillRect(rect, Qt::white);
        selected_->drawCurve(&painter, &r, false);
        return;
    }
    painter.fillRect(rect, QColor(200, 200, 200));
    const bool inverted = stack_ && stack_->isInverted();
    if (inverted)
        painter.drawLine(rect.topLeft(), rect.bottomRight());
    else
        painter.drawLine(rect.bottomLeft(), rect.topRight());
}

void GammaDlg::areaPressed(const QPoint& point)
{
    if (!isParametric(selected_))
        return;
    dragging_ = true;
    area_->grabMouse();
    dragTo(point, true);
}

void GammaDlg::areaMoved(const QPoint& point)
{
    if (dragging_)
        dragTo(point, true);
}

void GammaDlg::areaReleased(const QPoint& point)
{
    if (!dragging_)
        return;
    dragging_ = false;
    area_->releaseMouse();
    dragTo(point, false);
}

void GammaDlg::onDocumentEvent(std::int32_t message)
{
    // Paging alone keeps the curve shown; a changed window or curve (136)
    // is looked at again.
    if ((isFocusEvent(message) && message != event::FocusChanged) || message == event::WindowChanged)
        refresh();
}

bool GammaDlg::event(QEvent* e)
{
    // A drag ends without a release when the window loses the input.
    if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::FocusOut)
        cancelDrag();
    return DocumentToolWindow::event(e);
}

void GammaDlg::hideEvent(QHideEvent* e)
{
    cancelDrag();
    DocumentToolWindow::hideEvent(e);
}
