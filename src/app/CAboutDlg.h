#pragma once

// The built-in about box (template 100, no caption bar): a picture filling
// the upper part, the program's version text drawn over it in the face of
// message 946 at 10 points, an etched line and the close button. The box is
// dragged by its picture.

#include <QDialog>

#include <memory>
#include <string>

class CBitmapEx;
class CButtonEx;
class QWidget;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPictureResource = 411;

    explicit CAboutDlg(QWidget* parent = nullptr, const std::string& buildDate = {});
    ~CAboutDlg() override;

    const std::string& versionText() const { return versionText_; }
    const QFont& textFont() const { return textFont_; }
    // Where the picture and the version text are drawn (client coordinates).
    QRect pictureRect() const;
    QRect versionRect() const;

    bool OnInitDialog();
    void onPaint(QPainter& painter);
    // True where a press starts dragging the box (over the picture).
    bool isCaptionArea(const QPoint& clientPoint) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void done(int result) override;

private:
    std::unique_ptr<CBitmapEx> picture_;
    std::string versionText_;
    QFont textFont_;
    QWidget* pictureArea_ = nullptr;
    QWidget* versionArea_ = nullptr;
    CButtonEx* closeButton_ = nullptr;
    bool initialised_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};
