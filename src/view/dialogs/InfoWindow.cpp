#include "view/dialogs/InfoWindow.h"

#include "image/draw/FontUtil.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/OverlayTextOptions.h"
#include "model/document/QXImageDoc.h"
#include "settings/config/QXImageConf.h"
#include "settings/profile/OverlayTagPart.h"
#include "ui/base/Subject.h"
#include "util/WinTypes.h"
#include "view/base/ViewContext.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <array>
#include <cctype>
#include <utility>

namespace {

constexpr int kInfoEditId = 4842;

struct Item {
    const char* name;
    int kind;
};

// The item names of the window and the overlay item kinds they stand for.
constexpr std::array<Item, 99> kItems{{
    {"EXAM_ID", 0}, {"STUDY_IUID", 1}, {"SERIES_IUID", 2}, {"SOP_IUID", 3}, {"SOP_CLASS_UID", 4},
    {"TRANSFER_SYNTAX", 5}, {"PATIENTID", 6}, {"PATIENTNAME", 7}, {"KANA", 8}, {"ALPHABET", 9}, {"SEX", 10},
    {"BIRTHDAY", 11}, {"PATIENT_COMMENT", 12}, {"ACCESSION_NO", 13}, {"STUDYID", 14}, {"OTHER_ID", 15},
    {"STUDYDATE", 16}, {"STUDYTIME", 17}, {"AGE", 18}, {"HEIGHT", 19}, {"WEIGHT", 20}, {"BMI", 21},
    {"COMMENT", 22}, {"COMMENT2", 23}, {"COMMENT3", 24}, {"COMMENT4", 25}, {"COMMENT5", 26}, {"COMMENT6", 27},
    {"COMMENT7", 28}, {"COMMENT8", 29}, {"COMMENT9", 30}, {"COMMENT10", 31}, {"REPORT", 32}, {"FAT", 33},
    {"REQUESTING_SERVICE", 34}, {"REQUESTING_PHYSICIAN", 35}, {"REFERRING_PHYSICIAN", 36},
    {"READING_PHYSICIAN1", 37}, {"READING_PHYSICIAN2", 38}, {"READING_PHYSICIAN3", 39},
    {"READING_PHYSICIAN4", 40}, {"READING_PHYSICIAN5", 41}, {"READING_PHYSICIAN6", 42},
    {"READING_PHYSICIAN7", 43}, {"PERFORMING_PHYSICIAN1", 44}, {"PERFORMING_PHYSICIAN2", 45},
    {"INSTITUTION_NAME", 46}, {"DEPARTMENT", 47}, {"OPERATOR_NAME", 48}, {"STATIONNAME", 49},
    {"MANUFACTURE", 50}, {"SOFTWAREVERSION", 51}, {"DEVICE_NAME", 52}, {"AETITLE", 53}, {"SERVER_NAME", 54},
    {"DISK_NUMBER", 55}, {"DISK_SIDE", 56}, {"ORDER_COMMENT", 57}, {"CREATE_DATE", 58}, {"SERIES_NUMBER", 59},
    {"MODALITY", 60}, {"BODYPART", 61}, {"PROTOCOL_NAME", 62}, {"IMAGE_PAIN", 63}, {"IMAGE_NUMBER", 64},
    {"FRAME", 65}, {"MATRICS", 66}, {"SCALING", 67}, {"FOV", 68}, {"ACTUAL", 69}, {"IMAGE_TIME", 70},
    {"FRAME_TIME", 72}, {"SLICE_LOCATION", 73}, {"SLICE_THICKNESS", 74}, {"PATIENT_ORIENTATION", 75},
    {"IMAGE_ORIENTATION", 76}, {"IMAGE_POSITION", 77}, {"IMAGE_COMMENT", 79}, {"SCAN_OPTIONS", 80},
    {"SCANING_SEQUENCE", 81}, {"REPETITION_TIME", 82}, {"ECHO_TIME", 83}, {"FLIP_ANGLE", 84}, {"B_VALUE", 85},
    {"XA_POSITION", 86}, {"VIEW_POSITION", 87}, {"VIEW_MODIFIER", 88}, {"LATERALITY", 89},
    {"WINDOWWIDTH", 90}, {"WINDOWLEVEL", 91}, {"VOILUTFUNCTION", 92}, {"GAMMA", 93}, {"COLORLUT", 94},
    {"COUNT", 95}, {"MEASURE", 96}, {"STACK_NAME", 98}, {"RELATIVE_ORDER", 99}, {"RELATIVEDATE_ORDER", 100},
    {"SPINELABEL", 101},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

QColor colourOf(COLORREF c)
{
    return QColor(int(colorRed(c)), int(colorGreen(c)), int(colorBlue(c)));
}

std::string currentFormat()
{
    const QXImageConf* conf = ViewContext::conf();
    return conf ? conf->infoWindowFormat : std::string("%STUDY_DATE% %STUDY_TIME%");
}

} // namespace

InfoWindow::InfoWindow(QWidget* parent, QXImageDoc* document, Subject* application)
    : DocumentToolWindow(parent, document, "INFOWINDOW"), application_(application)
{
    setObjectName(QStringLiteral("c581"));
    setWindowTitle(QStringLiteral("情報表示"));
    setMinimumSize(50, 50);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("c%1").arg(kInfoEditId));
    edit_->setReadOnly(true);
    layout->addWidget(edit_);
    resize(240, 120);
    if (application_)
        application_->attach(this);
    applyStyle();
}

InfoWindow::~InfoWindow()
{
    if (application_)
        application_->detach(this);
}

int InfoWindow::itemKind(std::string_view name)
{
    for (const Item& item : kItems)
        if (equalsIgnoringCase(name, item.name))
            return item.kind;
    return -1;
}

std::string InfoWindow::buildText(QXImageDoc* document, const std::string& format)
{
    ImageModel* stack = document ? document->getActiveModel() : nullptr;
    ImageInfo* focus = stack ? stack->getFocusImage() : nullptr;
    if (!focus)
        return {};
    std::string text = format;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find('%', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string::npos)
            break;
        const int kind = itemKind(std::string_view(text).substr(open + 1, close - open - 1));
        std::string value;
        if (kind >= 0) {
            OverlayTagPart part{std::string()};
            part.kind = kind;
            value = stack->getOverlayText(false, *focus, OverlayTextOptions{}, part);
        }
        text.replace(open, close - open + 1, value);
        // The value is never searched again.
        from = open + value.size();
    }
    // Every lone line feed becomes a CR LF pair.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

void InfoWindow::showDialog()
{
    refresh();
    show();
    raise();
    repaint();
}

void InfoWindow::refresh()
{
    const std::string text = buildText(document(), currentFormat());
    // The edit shows line breaks, not the CR LF pairs themselves.
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
}

void InfoWindow::applyStyle()
{
    const QXImageConf* conf = ViewContext::conf();
    QFont font;
    if (!MFCUtil::createFontFromText(font, conf && !conf->infoWindowFont.empty() ? conf->infoWindowFont
                                                                         : std::string("120,700,0,128,50,MS UI Gothic")))
        font = QFont();
    font_ = font;
    background_ = conf ? colourOf(conf->infoWindowBgColor) : QColor(Qt::black);
    textColour_ = conf ? colourOf(conf->infoWindowTextColor) : QColor(Qt::white);
    edit_->setFont(font_);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, background_);
    palette.setColor(QPalette::Text, textColour_);
    edit_->setPalette(palette);
    refresh();
    QWidget::update();
}

void InfoWindow::update(Subject* subject, std::int32_t message, std::intptr_t param)
{
    if (subject && subject == application_) {
        if (message == Subject::kDestroyed)
            application_ = nullptr;
        else if (message == kSettingsChanged)
            applyStyle();
        return;
    }
    DocumentToolWindow::update(subject, message, param);
}

void InfoWindow::onDocumentEvent(std::int32_t message)
{
    if (message == kSettingsChanged)
        applyStyle();
    else if (isFocusEvent(message))
        refresh();
}

void InfoWindow::OnInitDialog()
{
    applyStyle();
}
