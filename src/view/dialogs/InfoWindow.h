#pragma once

// The information window (template 581): one read-only text about the
// focus image of the active stack, made from the [INFOWINDOW] FORMAT text
// with each overlay item name between percent signs replaced by the value
// the overlay itself would show. Its font and colours follow the settings
// when the application announces a change (event 156).

#include "view/dialogs/DocumentToolWindow.h"

#include <QColor>
#include <QFont>

#include <string>

class QPlainTextEdit;

class InfoWindow : public DocumentToolWindow {
    Q_OBJECT
public:
    static constexpr std::int32_t kSettingsChanged = 156;

    // application: the subject that announces settings changes (may be null).
    InfoWindow(QWidget* parent, QXImageDoc* document, Subject* application = nullptr);
    ~InfoWindow() override;

    bool create() { return true; }
    void showDialog() override;
    void refresh() override;
    // The expansion of the format for the document's focus image.
    static std::string buildText(QXImageDoc* document, const std::string& format);
    // The overlay item kind of a name (any case); -1 for an unknown one.
    static int itemKind(std::string_view name);
    void applyStyle();

    QPlainTextEdit* textEdit() const { return edit_; }
    const QFont& textFont() const { return font_; }
    QColor background() const { return background_; }
    QColor textColour() const { return textColour_; }

    void update(Subject* subject, std::int32_t message, std::intptr_t param) override;

protected:
    void onDocumentEvent(std::int32_t message) override;
    void OnInitDialog() override;

private:
    Subject* application_;
    QPlainTextEdit* edit_ = nullptr;
    QFont font_;
    QColor background_{Qt::black};
    QColor textColour_{Qt::white};
};
