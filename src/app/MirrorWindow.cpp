#include "app/MirrorWindow.h"

#include "app/QXImageApp.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "platform/WindowMessageEvent.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/ModelEvents.h"
#include "util/AppContext.h"
#include "view/render/ImageDrawer.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>

#include <charconv>
#include <vector>

namespace {

constexpr const char* kSection = "MIRRORWINDOW";
constexpr const char* kRectKey = "RECT:Mirror";
constexpr const char* kMaxKey = "MAXSHOW:Mirror";
constexpr int kMaxCount = 5;

IniFile* previousValues()
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(2) : nullptr;
}

QColor toColor(COLORREF colour)
{
    return QColor(int(colorRed(colour)), int(colorGreen(colour)), int(colorBlue(colour)));
}

} // namespace

MirrorWindow::Split MirrorWindow::parseSplit(const std::string& text)
{
    const auto countAfter = [&text](std::string_view head, int mode) -> Split {
        if (text.size() != head.size() + 1 || text.compare(0, head.size(), head) != 0)
            return {};
        int count = 0;
        const char* digit = text.data() + head.size();
        if (std::from_chars(digit, digit + 1, count).ec != std::errc() || count < 1 || count > kMaxCount)
            return {};
        return {mode, count};
    };
    if (Split s = countAfter("horizon", kHorizon); s.mode != kFocus)
        return s;
    return countAfter("vertical", kVertical);
}

std::string MirrorWindow::splitText(const Split& split)
{
    switch (split.mode) {
    case kHorizon:
        return "horizon" + std::to_string(split.count);
    case kVertical:
        return "vertical" + std::to_string(split.count);
    default:
        return "focus";
    }
}

MirrorWindow::Grid MirrorWindow::gridOf(const Split& split, int stackCount)
{
    const int count = split.count < 1 ? 1 : split.count;
    const int across = stackCount <= 0 ? 1 : (stackCount - 1) / count + 1;
    switch (split.mode) {
    case kHorizon:
        return {count, across};
    case kVertical:
        return {across, count};
    default:
        return {1, 1};
    }
}

QRect MirrorWindow::cellOf(const Split& split, const Grid& grid, int index, const QSize& client)
{
    const int width = client.width() / grid.columns;
    const int height = client.height() / grid.rows;
    const int column = split.mode == kVertical ? index / grid.rows : index % grid.columns;
    const int row = split.mode == kVertical ? index % grid.rows : index / grid.columns;
    return QRect(column * width, row * height, width, height);
}

MirrorWindow::MirrorWindow(QWidget* frame, QXImageDoc* document, QXImageConf* conf)
    : QDialog(frame, Qt::Tool), document_(document), conf_(conf),
      drawer_(std::make_unique<ImageDrawer>(document, ImageDrawer::kScreen))
{
    setObjectName(QStringLiteral("MirrorWindow"));
    setWindowTitle(QStringLiteral("ミラーウィンドウ"));
    setModal(false);
    setSizeGripEnabled(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(303, 340);
    if (document_)
        document_->attach(this);
}

MirrorWindow::~MirrorWindow()
{
    if (created_)
        OnDestroy();
    if (document_)
        document_->detach(this);
}

bool MirrorWindow::create()
{
    const IniFile* ini = previousValues();
    split_ = parseSplit(ini ? ini->getString(kSection, "SPLIT", "focus") : std::string("focus"));
    if (QXImageApp* app = QXImageApp::current())
        app->restoreWindowPlacement(this, kRectKey, kMaxKey);
    created_ = true;
    return true;
}

void MirrorWindow::OnDestroy()
{
    if (IniFile* ini = previousValues())
        ini->setString(kSection, "SPLIT", splitText(split_));
    if (QXImageApp* app = QXImageApp::current())
        app->saveWindowPlacement(this, kRectKey, kMaxKey);
}

std::uint32_t MirrorWindow::backgroundColour() const
{
    return conf_ ? conf_->bgColor : makeColorRef(0, 0, 0);
}

bool MirrorWindow::onCommand(int commandId)
{
    if (commandId == kFocusCommand)
        split_ = {kFocus, 1};
    else if (commandId > kHorizonCommand && commandId <= kHorizonCommand + kMaxCount)
        split_ = {kHorizon, commandId - kHorizonCommand};
    else if (commandId > kVerticalCommand && commandId <= kVerticalCommand + kMaxCount)
        split_ = {kVertical, commandId - kVerticalCommand};
    else
        return false;
    render();
    return true;
}

void MirrorWindow::render()
{
    activeCell_ = QRect();
    const QSize client = size();
    if (client.isEmpty()) {
        bitmap_ = QImage();
        QWidget::update();
        return;
    }
    if (bitmap_.size() != client)
        bitmap_ = QImage(client, QImage::Format_RGB32);
    const QColor background = toColor(backgroundColour());
    bitmap_.fill(background);
    QPainter painter(&bitmap_);
    if (conf_) {
        drawer_->setShowOverlayText(conf_->showOverlay);
        drawer_->setShowCurves(conf_->showCurve);
    }
    ImageModel* active = document_ ? document_->getActiveModel() : nullptr;
    if (split_.mode == kFocus) {
        drawStack(painter, QRect(QPoint(0, 0), client), active);
    } else if (document_) {
        std::vector<ImageModel*> targets;
        document_->collectTargets(targets, nullptr, false);
        const Grid grid = gridOf(split_, static_cast<int>(targets.size()));
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const QRect cell = cellOf(split_, grid, static_cast<int>(i), client);
            drawStack(painter, cell, targets[i]);
            if (targets[i] == active)
                activeCell_ = cell;
        }
        if (!activeCell_.isEmpty()) {
            // Four solid bars inside the cell's edges.
            const int width = conf_ ? conf_->focusFrameWidth : 4;
            const QColor frame = toColor(conf_ ? conf_->focusFrameColor : makeColorRef(200, 200, 200));
            const QRect& c = activeCell_;
            painter.fillRect(QRect(c.left(), c.top(), c.width(), width), frame);
            painter.fillRect(QRect(c.left(), c.bottom() - width + 1, c.width(), width), frame);
            painter.fillRect(QRect(c.left(), c.top(), width, c.height()), frame);
            painter.fillRect(QRect(c.right() - width + 1, c.top(), width, c.height()), frame);
        }
    }
    painter.end();
    QWidget::update();
}

void MirrorWindow::drawStack(QPainter& painter, const QRect& cell, ImageModel* model)
{
    if (!model) {
        painter.fillRect(cell, toColor(backgroundColour()));
        return;
    }
    ImageInfo* image = model->getFocusImage();
    if (!image || !image->hasPixelImage())
        return;
    drawer_->setOverlayOptions(conf_ && conf_->isDrawingMode(), model, false, true);
    painter.save();
    painter.translate(cell.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), cell.size()));
    const SIZE divide = model->getPanelDivide();
    if (divide.cx * divide.cy <= 1) {
        drawer_->draw(&painter, model, image, 0, 0, 0, SIZE{cell.width(), cell.height()}, RECT{}, RECT{}, false,
                      false);
    } else {
        const int tileWidth = cell.width() / static_cast<int>(divide.cx);
        const int tileHeight = cell.height() / static_cast<int>(divide.cy);
        int index = model->getFirstVisibleIndex();
        for (int row = 0; row < divide.cy; ++row)
            for (int column = 0; column < divide.cx; ++column, ++index) {
                ImageInfo* tile = model->getImageAt(index);
                if (!tile || !tile->hasPixelImage()) {
                    painter.restore();
                    return;
                }
                painter.save();
                painter.translate(column * tileWidth, row * tileHeight);
                drawer_->draw(&painter, model, tile, 0, 0, 0, SIZE{tileWidth, tileHeight}, RECT{}, RECT{}, false,
                              false);
                painter.restore();
            }
    }
    painter.restore();
}

void MirrorWindow::update(Subject* subject, std::int32_t message, std::intptr_t param)
{
    if (message == Subject::kDestroyed) {
        if (subject == document_)
            document_ = nullptr;
        return;
    }
    switch (message) {
    case QXImageDoc::kSelectionChanged:
        if (split_.mode != kFocus)
            render();
        break;
    case QXImageDoc::kActiveModelChanged:
        render();
        break;
    case event::ReferencePointChanged:
        QWidget::update();
        break;
    case kStackRedraw:
    // The stack events the document passes on: a paged or redrawn stack.
    case event::FocusChanged:
    case event::RedrawVisible:
        if (split_.mode != kFocus) {
            // A burst of them makes one picture.
            if (!renderQueued_) {
                renderQueued_ = true;
                QCoreApplication::postEvent(this, new WindowMessageEvent(kRenderRequest, 0, 0));
            }
        } else if (document_ && param != 0
                   && reinterpret_cast<ImageModel*>(param) == document_->getActiveModel()) {
            render();
        }
        break;
    default:
        break;
    }
}

bool MirrorWindow::event(QEvent* event)
{
    if (event->type() == WindowMessageEvent::eventType()) {
        auto* message = static_cast<WindowMessageEvent*>(event);
        if (message->message() == kRenderRequest) {
            renderQueued_ = false;
            if (split_.mode != kFocus)
                render();
            return true;
        }
    }
    return QDialog::event(event);
}

void MirrorWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (bitmap_.isNull())
        painter.fillRect(rect(), toColor(backgroundColour()));
    else
        painter.drawImage(0, 0, bitmap_);
}

void MirrorWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (size() != client_) {
        bitmap_ = QImage();
        client_ = size();
    }
    render();
}

void MirrorWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto add = [&](int id, const QString& text, bool checked) {
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setData(id);
    };
    add(kFocusCommand, QStringLiteral("アクティブスタックのみ"), split_.mode == kFocus);
    for (int n = 1; n <= kMaxCount; ++n)
        add(kHorizonCommand + n, QStringLiteral("横%1列").arg(n), split_.mode == kHorizon && split_.count == n);
    for (int n = 1; n <= kMaxCount; ++n)
        add(kVerticalCommand + n, QStringLiteral("縦%1行").arg(n), split_.mode == kVertical && split_.count == n);
    if (QAction* chosen = menu.exec(event->globalPos()))
        onCommand(chosen->data().toInt());
}
