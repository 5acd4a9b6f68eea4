#include "ui/CComboEx.h"

#include "ui/CheckTextValidator.h"
#include "platform/WindowMessageEvent.h"
#include "ui/WindowUtil.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <system_error>

CComboEx::CComboEx(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            updateModified();
    });
}

void CComboEx::applyStyle()
{
    QLineEdit* field = lineEdit();
    if (field == editField_)
        return;
    if (editField_)
        editField_->removeEventFilter(this);
    editField_ = field;
    if (!field)
        return;
    field->setValidator(new CheckTextValidator(*this, field));
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this] { updateModified(); });
}

bool CComboEx::setText(const std::string& text, bool asSaved)
{
    const std::string shown = toLetterCase(text);
    if (!check(shown))
        return false;
    if (asSaved)
        saved_ = shown;
    setCurrentText(QString::fromStdString(shown));
    if (asSaved) {
        modified_ = false;
        applyColors();
    } else {
        updateModified();
    }
    return true;
}

bool CComboEx::setString(const char* text, bool asSaved)
{
    return setText(MFCUtil::removeLineBreaks(text ? text : ""), asSaved);
}

std::string CComboEx::getText(bool trim) const
{
    const std::string t = currentText().toStdString();
    return trim ? MFCUtil::trimTrailingSpace(t) : t;
}

void CComboEx::updateModified()
{
    const bool modified = currentText().toStdString() != saved_;
    if (modified == modified_)
        return;
    modified_ = modified;
    applyColors();
    repaint();
}

void CComboEx::applyColors()
{
    // The combo holds the focus for its edit field and hands it the keys.
    const bool focused = editField_ && isEnabled() && (hasFocus() || editField_->hasFocus());
    colors.apply(this, modified_, focused);
    if (editField_)
        colors.apply(editField_, modified_, focused);
}

void CComboEx::setDropMode(unsigned mode, QObject* notifyWindow, std::uint32_t notifyMessage)
{
    dropMode_ = mode;
    const bool accept = mode >= kDropFiles && mode <= kDropFilesAndFolders;
    setAcceptDrops(accept);
    dropNotifyWindow_ = accept ? notifyWindow : nullptr;
    dropNotifyMessage_ = accept ? notifyMessage : 0;
}

void CComboEx::onDropFile(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    const std::string& path = paths.front();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return;
    const bool isFolder = std::filesystem::is_directory(status);
    const bool accepted = dropMode_ == kDropFilesAndFolders || (dropMode_ == kDropFiles && !isFolder)
                          || (dropMode_ == kDropFolders && isFolder);
    if (!accepted)
        return;
    if (dropNotifyWindow_ && dropNotifyMessage_ != 0) {
        droppedPath_ = path;
        WindowMessageEvent message(dropNotifyMessage_, MFCUtil::controlId(this), 0);
        QCoreApplication::sendEvent(dropNotifyWindow_, &message);
    } else {
        setCurrentText(QString::fromStdString(path));
        updateModified();
    }
}

void CComboEx::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CComboEx::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    onDropFile(paths);
    event->acceptProposedAction();
}

bool CComboEx::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enterCommand != 0)
            MFCUtil::postCommand(enterCommand, commandTarget, this);
        if (enterMovesFocus) {
            focusNextPrevChild(true);
            return true;
        }
        return enterCommand != 0;
    case Qt::Key_Escape:
        return enterMovesFocus;
    default:
        // A combo without an edit field takes no typed character.
        return !editField_ && !event->text().isEmpty() && event->text().at(0).isPrint();
    }
}

void CComboEx::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        event->accept();
    else
        QComboBox::keyPressEvent(event);
}

bool CComboEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editField_) {
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void CComboEx::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    onFocusChange(true);
}

void CComboEx::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    onFocusChange(false);
}

void CComboEx::onFocusChange(bool in)
{
    if (in && selectAllOnFocus && editField_)
        editField_->selectAll();
    applyColors();
    if (redrawOnFocus)
        repaint();
}

void FontFaceCombo::addFace(const QString& face)
{
    if (face.startsWith(QLatin1Char('@')) || findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    addItem(face);
}

void FontFaceCombo::fill()
{
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isScalable(family) || (fixedPitchOnly && !QFontDatabase::isFixedPitch(family)))
            continue;
        addFace(family);
    }
}
