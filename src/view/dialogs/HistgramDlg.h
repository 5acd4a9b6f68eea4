#pragma once

// The histogram window (template 576): the frequency curve of the pixel
// values inside the histogram region drawn on the active stack's focus
// image, with optional axes, the most frequent value, the range,
// skewness, kurtosis and entropy and the pixel total with its area. A drag
// across the graph shows the statistics of the value range under it while
// the button is held. The context menu copies the picture, writes the
// histogram to a CSV file, switches the axes and chooses the region shape.
// It follows the document and counts again when the active stack, its
// images or the region change.

#include "view/dialogs/DocumentToolWindow.h"
#include "view/dialogs/HistgramStatistics.h"

#include "util/WinTypes.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

class HistogramTable;
class ImageInfo;
class ImageModel;
class QFont;
class QMenu;
class QPainter;

class HistgramDlg : public DocumentToolWindow {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 576;
    // Document events.
    static constexpr std::int32_t kRegionChanged = 131;
    // Commands of the window and its menu.
    static constexpr unsigned kKeyImageCommand = 34271;
    static constexpr unsigned kCopyCommand = 33030;
    static constexpr unsigned kCsvCommand = 35939;
    static constexpr unsigned kVerticalAxisCommand = 33088;
    static constexpr unsigned kHorizontalAxisCommand = 33087;
    static constexpr unsigned kRectCommand = 33250;
    static constexpr unsigned kEllipseCommand = 33249;
    static constexpr unsigned kFreeCommand = 35938;
    static constexpr unsigned kPolygonCommand = 35941;

    // Counts the stack's histogram region of the shape on the focus image
    // into the table (rows: stored value + signed offset); shown becomes
    // the image whose pixels were counted (null: the focus image). False
    // when the stack has no region. The drawing tools' region provides it;
    // without one there is never a region.
    using RegionCounter =
        std::function<bool(ImageModel& stack, ImageInfo& focus, int shape, HistogramTable& counts, ImageInfo*& shown)>;
    static RegionCounter& regionCounter();
    // The CSV file's path from the save dialog; false on Cancel. Empty: the
    // file dialog.
    using PathChooser = std::function<bool(QWidget* owner, std::string& path)>;
    static PathChooser& csvPathChooser();

    // The results of the last painting, for the CSV file.
    struct Results {
        double mean = 0;
        double deviation = 0;
        double skewness = 0;
        double kurtosis = 0;
        double entropy = 0;
        int totalPixels = 0;
        double totalArea = 0;
        int mostFrequent = 0;
        int mostFrequentPixels = 0;
        double mostFrequentArea = 0;
    };
    // The texts of the last painting.
    struct Texts {
        std::string mostFrequent;
        std::string range;
        std::string total;
        std::string selection;
    };

    HistgramDlg(QWidget* parent, QXImageDoc* document);
    ~HistgramDlg() override;

    bool create() { return true; }
    void refresh() override;
    // Counts again (unless force is false and the focus image is the one
    // shown); true when the picture changed.
    bool refreshCounts(bool force);
    // Paints the back buffer at the client size and repaints at once.
    void redraw();
    // The value of the bin under a client x; false without an image, its
    // pixels, bins or a graph of any width.
    bool valueAtX(int x, double& value) const;
    void runCommand(unsigned command);
    std::unique_ptr<QMenu> buildMenu();
    // The CSV text of the last painting (CR LF); empty when there is
    // nothing to write.
    std::string csvText() const;
    // Writes the CSV text; message 2021, and no file left, when it cannot
    // be written.
    bool writeCsv(const std::string& path);

    const QImage& backBuffer() const { return buffer; }
    const Results& results() const { return results_; }
    const Texts& texts() const { return texts_; }
    ImageInfo* shownImage() const { return shown; }
    const HistogramTable* counts() const { return counts_.get(); }
    bool isSelecting() const { return selecting; }
    bool hasVerticalAxis() const { return verticalAxis; }
    bool hasHorizontalAxis() const { return horizontalAxis; }
    // The graph's area of the last painting (right and bottom outside).
    RECT graphRect() const { return graph; }

protected:
    void onDocumentEvent(std::int32_t message) override;
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter and Escape do not close the window.
    void accept() override {}
    void reject() override {}

private:
    void paintBuffer(QPainter& dc, int width, int height);
    void drawGraph(QPainter& dc, RECT frame);
    bool pixelMap(HistgramValueMap& map) const;
    void setShape(int shape, bool circle);

    ImageInfo* shown = nullptr;
    std::unique_ptr<HistogramTable> counts_;
    bool selecting = false;
    bool capturing = false;
    bool closeRequested = false;
    double selectionStart = 0;
    double selectionEnd = 0;
    QImage buffer;
    RECT graph{};
    // Lowest bin and bin span of the last painting.
    int graphLow = 0;
    int graphSpan = 0;
    std::unique_ptr<QFont> font;
    bool verticalAxis = false;
    bool horizontalAxis = false;
    Results results_;
    Texts texts_;
};
