#include "view/dialogs/HistgramDlg.h"

#include "annotation/AntHistgram.h"
#include "image/HistogramTable.h"
#include "image/ImageCodes.h"
#include "image/VMkImage.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFile.h"
#include "settings/config/QXImageConf.h"
#include "ui/FileDialogHelper.h"
#include "ui/WindowUtil.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "view/base/ViewContext.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <variant>
#include <vector>

namespace {

constexpr const char* kIniSection = "Histgram";
constexpr const char* kRowAxisKey = "AXIS:ROW";
constexpr const char* kColumnAxisKey = "AXIS:COL";

using Arg = std::variant<long long, double, std::string>;

// Fills a message's printf directives with the arguments in order. Only
// the directives d, i, u, f, e, g (any case), s and %% are filled, each
// with an argument of its kind; anything else, and a directive without an
// argument, is copied as it stands, so that a message text from a
// language file cannot make the formatting read what was not given.
std::string fillMessage(const std::string& format, const std::vector<Arg>& args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            ++j;
        int width = 0, precision = -1;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && width < 100)
            width = width * 10 + (format[j++] - '0');
        if (j < format.size() && format[j] == '.') {
            precision = 0;
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && precision < 100)
                precision = precision * 10 + (format[j++] - '0');
        }
        const char conversion = j < format.size() ? format[j] : '\0';
        const bool integer = conversion == 'd' || conversion == 'i' || conversion == 'u';
        const bool real = std::string_view("fFeEgG").find(conversion) != std::string_view::npos && conversion;
        const bool text = conversion == 's';
        if ((!integer && !real && !text) || next >= args.size() || width > 64 || precision > 64) {
            out += format.substr(i, j - i + (conversion ? 1 : 0));
            i = conversion ? j : j - 1;
            continue;
        }
        const std::string spec = format.substr(i, j - i);
        const Arg& arg = args[next++];
        char piece[256];
        if (integer) {
            const long long v = std::holds_alternative<long long>(arg) ? std::get<long long>(arg)
                                : std::holds_alternative<double>(arg) ? static_cast<long long>(std::get<double>(arg))
                                                                      : 0;
            std::snprintf(piece, sizeof piece, (spec + "lld").c_str(), v);
            out += piece;
        } else if (real) {
            const double v = std::holds_alternative<double>(arg)      ? std::get<double>(arg)
                             : std::holds_alternative<long long>(arg) ? double(std::get<long long>(arg))
                                                                      : 0.0;
            std::snprintf(piece, sizeof piece, (spec + conversion).c_str(), v);
            out += piece;
        } else {
            out += std::holds_alternative<std::string>(arg) ? std::get<std::string>(arg) : std::string();
        }
        i = j;
    }
    return out;
}

std::string message(int number, const std::vector<Arg>& args = {})
{
    return fillMessage(util::getMessage(static_cast<std::uint32_t>(number)), args);
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// A double as a text stream writes it by default.
std::string streamText(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

IniFile* previousValues()
{
    IAppContext* context = util::appContext();
    return context ? context->getIniFile(2) : nullptr;
}

// Counts the stored values under the region the histogram tool drew on
// the stack for the shape: the image it was drawn on, when that image is
// still one of the stack's, else the focus image.
bool countDrawnRegion(ImageModel& stack, ImageInfo& focus, int shape, HistogramTable& counts, ImageInfo*& shown)
{
    const AntHistgram* region = stack.getAntHistgram(false, shape);
    if (!region || !region->isClosed())
        return false;
    ImageInfo* drawnOn = &focus;
    for (ImageInfo* image : stack.getImageList())
        if (image && image == region->getImage())
            drawnOn = image;
    const VMkImage* pixels = drawnOn->getPixelImage();
    if (!pixels)
        return false;
    bool counted = false;
    if (shape == AntHistgram::kFree || shape == AntHistgram::kPolygon) {
        if (region->points().size() < 3)
            return false;
        counted = pixels->collectRegionHistogram(&counts, RegionKind::Polygon, nullptr, &region->points(), 0, nullptr);
    } else {
        const RECT area = region->rect();
        if (area.right <= area.left || area.bottom <= area.top)
            return false;
        counted = pixels->collectShapeHistogram(&counts, shape == AntHistgram::kCircle, &area, 0, nullptr);
    }
    if (counted)
        shown = drawnOn;
    return counted;
}

} // namespace

HistgramDlg::RegionCounter& HistgramDlg::regionCounter()
{
    static RegionCounter counter;
    return counter;
}

HistgramDlg::PathChooser& HistgramDlg::csvPathChooser()
{
    static PathChooser chooser;
    return chooser;
}

HistgramDlg::HistgramDlg(QWidget* parent, QXImageDoc* document)
    : DocumentToolWindow(parent, document, "RECT:Histgram")
{
    setObjectName(QStringLiteral("c%1").arg(kTemplateId));
    setWindowTitle(QString::fromUtf8("ヒストグラム"));
    setMinimumSize(290, 190);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    font = std::make_unique<QFont>(qs(util::getMessage(msg::Calibri_946)));
    font->setPointSizeF(9);
}

HistgramDlg::~HistgramDlg()
{
    if (IniFile* ini = previousValues()) {
        ini->setBool(kIniSection, kRowAxisKey, verticalAxis);
        ini->setBool(kIniSection, kColumnAxisKey, horizontalAxis);
    }
}

void HistgramDlg::OnInitDialog()
{
    if (const IniFile* ini = previousValues()) {
        verticalAxis = ini->getBool(kIniSection, kRowAxisKey, false);
        horizontalAxis = ini->getBool(kIniSection, kColumnAxisKey, false);
    }
    refreshCounts(true);
}

void HistgramDlg::refresh()
{
    refreshCounts(true);
}

bool HistgramDlg::refreshCounts(bool force)
{
    QXImageDoc* doc = document();
    ImageModel* stack = doc ? doc->getActiveModel() : nullptr;
    ImageInfo* focus = stack ? stack->getFocusImage() : nullptr;
    if (stack && focus) {
        if (!force && counts_ && focus == shown) {
            redraw();
            return true;
        }
        const RegionCounter& custom = regionCounter();
        if (const RegionCounter& counter = custom ? custom : RegionCounter(countDrawnRegion)) {
            if (!counts_)
                counts_ = std::make_unique<HistogramTable>();
            const QXImageConf* conf = ViewContext::conf();
            ImageInfo* from = nullptr;
            if (counter(*stack, *focus, conf ? conf->histogramShape : 0, *counts_, from)) {
                shown = from ? from : focus;
                redraw();
                return true;
            }
        }
    }
    if (shown) {
        shown = nullptr;
        redraw();
        return true;
    }
    return false;
}

void HistgramDlg::onDocumentEvent(std::int32_t message)
{
    switch (message) {
    case 110:
    case 111:
    case 112:
    case 117:
    case 122:
        refreshCounts(false);
        break;
    case 115:
    case 123:
        if (!refreshCounts(true))
            redraw();
        break;
    case kRegionChanged:
        refreshCounts(true);
        break;
    default:
        break;
    }
}

bool HistgramDlg::pixelMap(HistgramValueMap& map) const
{
    const VMkImage* pixels = shown ? shown->getPixelImage() : nullptr;
    if (!pixels)
        return false;
    const int bits = std::clamp(pixels->getBitsStored(), 1, 30);
    map.signedOffset = pixels->getIsSigned() ? (1 << bits) / 2 : 0;
    map.base = pixels->getValueOffset();
    map.factor = pixels->getRescaleSlope() * pixels->getValueFactor();
    return true;
}

void HistgramDlg::redraw()
{
    const int w = std::max(1, width()), h = std::max(1, height());
    if (buffer.size() != QSize(w, h))
        buffer = QImage(w, h, QImage::Format_RGB32);
    if (buffer.isNull())
        return;
    {
        QPainter dc(&buffer);
        paintBuffer(dc, w, h);
    }
    QWidget::update();
    repaint();
}

void HistgramDlg::paintBuffer(QPainter& dc, int w, int h)
{
    dc.fillRect(0, 0, w, h, palette().color(QPalette::Button));
    dc.setFont(*font);
    texts_ = Texts{};
    graph = RECT{};
    graphSpan = 0;
    if (shown && counts_) {
        const RECT frame{4, 4, w - 4, h - 4};
        dc.fillRect(QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top), Qt::white);
        drawGraph(dc, frame);
        dc.setPen(QPen(Qt::black, 1));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(QRect(frame.left, frame.top, frame.right - frame.left - 1, frame.bottom - frame.top - 1));
    } else {
        dc.setPen(Qt::black);
        dc.drawText(QRect(0, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine,
                    qs(util::getMessage(msg::SpecifyARectangleByDragging_2172)));
    }
}

void HistgramDlg::drawGraph(QPainter& dc, RECT r)
{
    HistgramValueMap map;
    if (!pixelMap(map))
        return;
    const HistogramTable& table = *counts_;
    const int lo = table.lowestRow, hi = table.highestRow;
    const int n = hi - lo;
    const int top = table.peak;
    if (lo < 0 || n < 1 || top < 1)
        return;
    const double vmin = map.valueOf(lo), vmax = map.valueOf(hi);
    const double sx = shown->getPixelSpacingX(true), sy = shown->getPixelSpacingY(true);
    const bool spacing = sx != 0 && sy != 0;

    // Layout.
    r = RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    const QFontMetrics metrics(*font);
    const int tw = metrics.horizontalAdvance(QStringLiteral("99999999")), th = metrics.height();
    const int cw = tw + 3, rh = 2 * th + 3;
    RECT g{r.left, r.top + 2 * rh, r.right, r.bottom - rh - th};
    int ty = 0, tx = 0;
    if (verticalAxis) {
        const int height = g.bottom - g.top;
        ty = height < 11 * rh ? height / rh : 10;
        ty = std::min(ty, top);
        if (ty > 0)
            g.left += cw;
    }
    if (horizontalAxis) {
        const int width = g.right - g.left;
        tx = width >= 11 * cw ? 10 : width / cw;
        if (tx > 0 || width >= 11 * cw)
            g.bottom -= rh;
    }
    graph = g;
    graphLow = lo;
    graphSpan = n;
    const long long gw = g.right - g.left, gh = g.bottom - g.top;

    // The curve: the highest bar of the bins on one x, as a staircase.
    const auto xOf = [&](int k) { return int(g.left + (long long)(k - lo) * gw / n); };
    std::vector<QPoint> columns;
    for (int k = lo; k <= hi; ++k) {
        const int x = xOf(k);
        const int y = int(g.bottom - gh * table.get(k, 0) / top);
        if (!columns.empty() && columns.back().x() == x)
            columns.back().setY(std::min(columns.back().y(), y));
        else
            columns.emplace_back(x, y);
    }
    std::vector<QPoint> outline{QPoint(g.left, columns.front().y())};
    for (std::size_t i = 1; i < columns.size(); ++i) {
        outline.emplace_back(columns[i].x(), columns[i - 1].y());
        outline.push_back(columns[i]);
    }
    outline.emplace_back(columns.back().x(), g.bottom);
    outline.emplace_back(g.right, g.bottom);
    dc.setPen(QPen(Qt::black, 1));
    dc.drawPolyline(outline.data(), int(outline.size()));

    // Statistics of the whole region.
    const HistgramStatistics all = HistgramStatistics::of(table, map, lo, hi, -HUGE_VAL, HUGE_VAL);
    std::string stats;
    if (all.count != 0) {
        results_.mean = all.mean;
        results_.deviation = all.deviation;
    }
    if (all.moments) {
        results_.skewness = all.skewness;
        results_.kurtosis = all.kurtosis;
        results_.entropy = all.entropy;
        stats = message(msg::SkewnessKurtosisEntropy_2173, {all.skewness, all.kurtosis, all.entropy});
    } else {
        stats = message(msg::SkewnessNanKurtosisNaN_2174);
    }

    // Count axis.
    if (ty > 0) {
        for (int k = 1; k < ty; ++k) {
            const int y = int(g.bottom - (long long)k * gh / ty);
            const long long label = std::llround(double(k) * top / ty);
            dc.drawText(QRect(g.left - 3 - tw, y - th / 2, tw, th), Qt::AlignRight | Qt::AlignVCenter,
                        qs(std::to_string(label)));
            dc.drawLine(g.left - 3, y, g.left + 3, y);
        }
        dc.drawText(QRect(g.left - 3 - tw, g.top - th / 2, tw, th), Qt::AlignRight | Qt::AlignVCenter,
                    qs(std::to_string(top)));
        dc.drawLine(g.left, g.top, g.left, g.bottom);
    }
    // Value axis.
    if (tx >= 2) {
        for (int k = 1; k < tx; ++k) {
            const int x = int(g.left + (long long)k * gw / tx);
            char label[64];
            std::snprintf(label, sizeof label, "%.2f", vmin + k * (vmax - vmin) / tx);
            dc.drawText(QRect(x - cw / 2, g.bottom + 3, cw, th), Qt::AlignHCenter | Qt::AlignTop, qs(label));
            dc.drawLine(x, g.bottom - 3, x, g.bottom + 3);
        }
    }

    // Most frequent value, range and total.
    const double frequent = map.valueOf(table.peakRow);
    const int rw = r.right - r.left, rhgt = r.bottom - r.top;
    const QRect area(r.left, r.top, rw, rhgt);
    if (spacing) {
        results_.mostFrequentArea = top * sx * sy / 100;
        texts_.mostFrequent =
            message(msg::MostFrequentValuePixelCm2_2175, {frequent, (long long)top, results_.mostFrequentArea});
    } else {
        texts_.mostFrequent = message(msg::MostFrequentValuePixel_2176, {frequent, (long long)top});
    }
    dc.drawText(area, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, qs(texts_.mostFrequent));
    results_.mostFrequent = int(frequent);
    results_.mostFrequentPixels = top;

    const auto floor2 = [](double v) { return std::floor(v * 100) / 100; };
    texts_.range = message(msg::MinimumMaximum_2177, {floor2(vmin), floor2(vmax), stats});
    const long long total = all.count;
    results_.totalPixels = int(total);
    if (spacing) {
        results_.totalArea = total * sx * sy / 100;
        texts_.total = message(msg::TOTALPixelCm2_2178, {total, results_.totalArea});
    } else {
        texts_.total = message(msg::TOTALPixel_2179, {total});
    }
    if (metrics.horizontalAdvance(qs(stats + " " + texts_.total)) > rw)
        texts_.range += "\n";
    dc.drawText(area, Qt::AlignLeft | Qt::AlignBottom, qs(texts_.range));
    dc.drawText(area, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, qs(texts_.total));

    // The range under the drag.
    if (!selecting)
        return;
    const double a = std::min(selectionStart, selectionEnd), b = std::max(selectionStart, selectionEnd);
    int first = -1, last = -1;
    for (int k = lo; k <= hi; ++k) {
        const double v = map.valueOf(k);
        if (v >= a && v <= b) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    if (first < 0)
        return;
    const HistgramStatistics part = HistgramStatistics::of(table, map, lo, hi, a, b);
    const std::string partStats = part.moments ? message(msg::SkewnessKurtosis_2180, {part.skewness, part.kurtosis})
                                               : message(msg::SkewnessNanKurtosisNaN_2181);
    const long long percent = total > 0 ? part.count * 100 / total : 0;
    if (spacing)
        texts_.selection =
            message(msg::PixelCm2_2182, {a, b, part.count, part.count * sx * sy / 100, percent, partStats});
    else
        texts_.selection = message(msg::Pixel_2183, {a, b, part.count, percent, partStats});
    dc.drawText(area, Qt::AlignLeft | Qt::AlignTop, qs(texts_.selection));
    dc.save();
    dc.setCompositionMode(QPainter::RasterOp_NotDestination);
    const int x0 = xOf(first), x1 = xOf(last);
    dc.fillRect(QRect(x0, g.top, std::max(1, x1 - x0), g.bottom - g.top), Qt::black);
    dc.restore();
}

bool HistgramDlg::valueAtX(int x, double& value) const
{
    HistgramValueMap map;
    if (!shown || !counts_ || !pixelMap(map) || graphSpan < 1)
        return false;
    const long long width = graph.right - graph.left;
    // A window too small for a graph gives no value.
    if (width <= 0)
        return false;
    const long long k = (long long)(x - graph.left) * graphSpan / width;
    value = map.valueOf(int(graphLow + k));
    return true;
}

void HistgramDlg::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    if (buffer.isNull())
        dc.fillRect(rect(), palette().color(QPalette::Button));
    else
        dc.drawImage(0, 0, buffer);
}

void HistgramDlg::resizeEvent(QResizeEvent* event)
{
    DocumentToolWindow::resizeEvent(event);
    redraw();
}

void HistgramDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        std::unique_ptr<QMenu> menu = buildMenu();
        if (QAction* chosen = menu->exec(event->globalPosition().toPoint()))
            runCommand(chosen->data().toUInt());
        return;
    }
    double value = 0;
    if (event->button() == Qt::LeftButton && valueAtX(int(event->position().x()), value)) {
        selectionStart = selectionEnd = value;
        capturing = true;
    }
}

void HistgramDlg::mouseMoveEvent(QMouseEvent* event)
{
    double value = 0;
    if (!capturing || !valueAtX(int(event->position().x()), value) || value == selectionStart)
        return;
    selecting = true;
    selectionEnd = value;
    redraw();
}

void HistgramDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !capturing)
        return;
    capturing = false;
    if (selecting) {
        selecting = false;
        redraw();
    }
}

void HistgramDlg::focusOutEvent(QFocusEvent* event)
{
    DocumentToolWindow::focusOutEvent(event);
    if (selecting) {
        selecting = false;
        redraw();
    }
}

void HistgramDlg::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (ctrl && (event->key() == Qt::Key_C || (keypad && event->key() == Qt::Key_3))) {
        runCommand(kCopyCommand);
        return;
    }
    if (ctrl && (event->key() == Qt::Key_D || (keypad && event->key() == Qt::Key_4))) {
        runCommand(kKeyImageCommand);
        return;
    }
    DocumentToolWindow::keyPressEvent(event);
}

void HistgramDlg::closeEvent(QCloseEvent* event)
{
    // The main frame closes the window on the request; its own close then
    // goes through.
    if (closeRequested) {
        closeRequested = false;
        event->accept();
        return;
    }
    event->ignore();
    closeRequested = true;
    requestClose();
}

std::unique_ptr<QMenu> HistgramDlg::buildMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const auto add = [&](unsigned id, const char* text) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(id);
        return action;
    };
    add(kKeyImageCommand, "キー画像貼り付け\tCtrl+D");
    add(kCopyCommand, "解析結果のスクリーンショット\tCtrl+C");
    add(kCsvCommand, "解析結果の出力(CSV形式）");
    menu->addSeparator();
    QAction* vertical = add(kVerticalAxisCommand, "縦軸");
    vertical->setCheckable(true);
    vertical->setChecked(verticalAxis);
    QAction* horizontal = add(kHorizontalAxisCommand, "横軸");
    horizontal->setCheckable(true);
    horizontal->setChecked(horizontalAxis);
    menu->addSeparator();
    const QXImageConf* conf = ViewContext::conf();
    const int shape = conf ? conf->histogramShape : 0;
    auto* group = new QActionGroup(menu.get());
    const struct {
        unsigned id;
        const char* text;
        int shape;
    } shapes[] = {{kRectCommand, "矩形で選択", 0}, {kEllipseCommand, "楕円で選択", 1}, {kFreeCommand, "自由曲線で選択", 2}};
    for (const auto& s : shapes) {
        QAction* action = add(s.id, s.text);
        action->setCheckable(true);
        action->setActionGroup(group);
        // Any shape the menu does not offer marks the rectangle.
        action->setChecked(shape == s.shape || (s.shape == 0 && (shape < 0 || shape > 2)));
    }
    return menu;
}

void HistgramDlg::setShape(int shape, bool circle)
{
    // In memory only: the settings file keeps its shape.
    if (QXImageConf* conf = ViewContext::conf()) {
        conf->histogramShape = shape;
        if (shape <= 1)
            conf->histogramCircle = circle;
    }
    if (QXImageDoc* doc = document())
        doc->notify(kRegionChanged, 0);
}

void HistgramDlg::runCommand(unsigned command)
{
    switch (command) {
    case kCopyCommand:
        if (!buffer.isNull())
            MFCUtil::copyBitmapToClipboard(&buffer, std::string());
        break;
    case kCsvCommand: {
        if (csvText().empty())
            break;
        std::string path;
        bool chosen = false;
        if (const PathChooser& chooser = csvPathChooser()) {
            chosen = chooser(this, path);
        } else {
            FileDialogHelper dialog(this);
            const std::string title = util::getMessage(msg::SpecifySavingDestination_2861);
            const std::string filter = util::getMessage(msg::CSVFileCsvCsvAll_2862);
            chosen = dialog.show(FileDialogHelper::kSave, title.c_str(), filter.c_str(), 0, "", "") ==
                     FileDialogHelper::kOk;
            path = dialog.path;
        }
        if (chosen && !path.empty())
            writeCsv(path);
        break;
    }
    case kVerticalAxisCommand:
        verticalAxis = !verticalAxis;
        redraw();
        break;
    case kHorizontalAxisCommand:
        horizontalAxis = !horizontalAxis;
        redraw();
        break;
    case kRectCommand:
        setShape(0, false);
        break;
    case kEllipseCommand:
        setShape(1, true);
        break;
    case kFreeCommand:
        setShape(2, false);
        break;
    case kPolygonCommand:
        setShape(3, false);
        break;
    default:
        // The key image goes out through the image sending of the drawing
        // tools, which this window does not have yet.
        break;
    }
}

std::string HistgramDlg::csvText() const
{
    HistgramValueMap map;
    if (!shown || !counts_ || !pixelMap(map))
        return {};
    const HistogramTable& table = *counts_;
    const int lo = table.lowestRow, hi = table.highestRow;
    if (lo < 0 || hi - lo < 1 || table.peak < 1)
        return {};
    const Results& r = results_;
    std::string out = "\r\n";
    const auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    line("ave," + streamText(r.mean));
    line("sd," + streamText(r.deviation));
    line("entropy," + streamText(r.entropy));
    line("skewness," + streamText(r.skewness));
    line("kurtosis," + streamText(r.kurtosis));
    line("TotalPixels," + std::to_string(r.totalPixels) + ",Area(cm2)," + streamText(r.totalArea));
    line("MaximumFrequency," + std::to_string(r.mostFrequent));
    line("PixelsOfMaximumFrequency," + std::to_string(r.mostFrequentPixels));
    line("AreaOfMaximumFrequency(cm2)," + streamText(r.mostFrequentArea));
    line("");
    line("Value,Frequency");
    for (int k = lo; k <= hi; ++k)
        line(streamText(map.valueOf(k)) + "," + std::to_string(table.get(k, 0)));
    return out;
}

bool HistgramDlg::writeCsv(const std::string& path)
{
    const std::string text = csvText();
    if (text.empty())
        return false;
    bool written = false;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file) {
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
            file.flush();
            written = bool(file);
        }
    }
    if (written)
        return true;
    // What could not be written completely is not left behind (a device
    // or anything else that is no plain file is left alone).
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
        std::filesystem::remove(path, ignored);
    if (IAppContext* context = util::appContext())
        context->showMessage(msg::FailedToSaveCouldNotSave_2021, std::string());
    return false;
}
