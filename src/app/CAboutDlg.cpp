#include "app/CAboutDlg.h"

#include "app/QXImageApp.h"
#include "app/QXImageAppResources.h"
#include "platform/ModuleInfo.h"
#include "ui/CBitmapEx.h"
#include "ui/CButtonEx.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace {

// The box's template in dialog units.
constexpr int kBoxWidth = 147;
constexpr int kBoxHeight = 251;
constexpr int kPictureHeight = 228;

QRect aboutUnits(const QFontMetrics& fm, int x, int y, int w, int h)
{
    const int cx = fm.averageCharWidth();
    const int cy = fm.height();
    return QRect(x * cx / 4, y * cy / 8, w * cx / 4, h * cy / 8);
}

QString closeCaption()
{
    return util::getLanguageIndex() == 0 ? QStringLiteral("閉じる") : QStringLiteral("Close");
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent, const std::string& /*buildDate*/)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), picture_(std::make_unique<CBitmapEx>())
{
    setObjectName("c100");
    picture_->loadResource(kPictureResource, 1, 0, 0);
    textFont_ = QFont(QString::fromStdString(util::getMessage(msg::Calibri_946)));
    textFont_.setPointSizeF(10.0);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(226, 226, 226));
    setPalette(palette);
    setAutoFillBackground(true);

    const QFontMetrics fm(font());
    setFixedSize(aboutUnits(fm, 0, 0, kBoxWidth, kBoxHeight).size());
    pictureArea_ = new QWidget(this);
    pictureArea_->setObjectName("c3096");
    pictureArea_->setGeometry(aboutUnits(fm, 0, 0, kBoxWidth, kPictureHeight));
    pictureArea_->hide();
    versionArea_ = new QLabel(QStringLiteral("Version 9.99.99.99"), this);
    versionArea_->setObjectName("c4843");
    versionArea_->setGeometry(aboutUnits(fm, 7, 196, 133, 10));
    versionArea_->hide();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(aboutUnits(fm, 0, kPictureHeight + 1, kBoxWidth, 1));
    closeButton_ = new CButtonEx(this);
    closeButton_->setObjectName("c1");
    closeButton_->setText(closeCaption());
    closeButton_->setGeometry(aboutUnits(fm, 48, 233, 50, 14));
    closeButton_->setFocusPolicy(Qt::StrongFocus);
    connect(closeButton_, &QAbstractButton::clicked, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg() = default;

QRect CAboutDlg::pictureRect() const
{
    return pictureArea_->geometry();
}

QRect CAboutDlg::versionRect() const
{
    return versionArea_->geometry();
}

bool CAboutDlg::OnInitDialog()
{
    if (QXImageApp* app = QXImageApp::current()) {
        if (QXImageAppResources* resources = app->getResources())
            closeButton_->setBitmap(resources->toolBitmaps[0].get(), false);
    }
    versionText_ = "Version " + util::readVersionStrings(util::getModulePath()).productVersion;
    closeButton_->setFocus();
    if (QXImageApp* app = QXImageApp::current())
        app->getPopupPosition(this, true);
    return true;
}

void CAboutDlg::onPaint(QPainter& painter)
{
    picture_->draw(painter, pictureRect().x(), pictureRect().y(), pictureRect().width(), pictureRect().height(), 0);
    painter.setFont(textFont_);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(versionRect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(versionText_));
}

bool CAboutDlg::isCaptionArea(const QPoint& clientPoint) const
{
    return pictureRect().contains(clientPoint);
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    onPaint(painter);
}

void CAboutDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isCaptionArea(event->position().toPoint())) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CAboutDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

void CAboutDlg::done(int result)
{
    if (QXImageApp* app = QXImageApp::current())
        app->savePopupCenter(this);
    QDialog::done(result);
}
