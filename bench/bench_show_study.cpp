// Showing a study of a CT medium of 500 slices (512 x 512, 16 bits): the
// time from MainFrame::showStudy to the first painted pane (the display
// profile places the series, the view lays out its panes, the first pane
// decodes its focus image and paints), against the physical part of it:
// DCMTK reading that image's file, its pixels windowed to 8 bits and drawn
// once with QPainter into an image of the pane's size. Prints both, and
// the ratio (target 1.5 or less, and under 0.5 s, warm page cache), and the
// part of the time that filling the stack alone takes. A real
// frame with its view on the offscreen platform; the patient is installed
// and the display cleared outside the timed part. The medium is made by
// bench/make_ct_medium.py (pydicom and dcmmkdir).
#include "app/MainFrame.h"
#include "dicom/CTagDic.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/load/DicomFileLoadUtil.h"
#include "util/Messages.h"
#include "view/imageview/QXImageView.h"
#include "view/pane/QXImageWnd.h"

#include "dcmtk/config/osconfig.h"
#include "dcmtk/dcmdata/dcdeftag.h"
#include "dcmtk/dcmdata/dcfilefo.h"

#include "FrameBenchScene.h"
#include "SecondsReporter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kSlices = 500;
fs::path base;
std::map<std::string, double> seconds;
std::unique_ptr<StudyInfoList> studies;

using Scene = framebench::FrameScene;

void setUp()
{
    util::initMessageTable("en");
    base = fs::temp_directory_path() / ("qx_bench_show_" + std::to_string(::getpid()));
    const std::string command = "/usr/bin/python3 " QX_SOURCE_DIR "/bench/make_ct_medium.py '" + (base / "ct").string()
                                + "' " + std::to_string(kSlices);
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "medium script failed\n");
        std::exit(1);
    }
    studies = std::make_unique<StudyInfoList>(true);
    DicomFileLoadUtil loader;
    loader.addFile((base / "ct" / "DICOMDIR").string());
    std::vector<std::string> opened;
    if (!loader.loadStudies(*studies, opened) || studies->size() == 0) {
        std::fprintf(stderr, "medium did not load\n");
        std::exit(1);
    }
}

void BM_ShowStudyToFirstPaintedPane(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        StudyInfo* study = scene.frame.installOpenedStudies(*studies);
        if (!study) {
            state.SkipWithError("nothing to show");
            break;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        scene.frame.showStudy(scene.doc.getCurrentPatient(), study, true, "", "", "");
        QXImageWnd* pane = scene.view->getWnd(0);
        if (!pane || !pane->getImageModel() || pane->getImageModel()->getSeriesCount() == 0) {
            state.SkipWithError("no stack shown");
            break;
        }
        const int painted = pane->paintCount();
        pane->repaint();
        if (pane->paintCount() == painted) {
            state.SkipWithError("the pane did not paint");
            break;
        }
    }
}
BENCHMARK(BM_ShowStudyToFirstPaintedPane)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

// The part of it that fills the stack: the 500 image records copied into
// a model, ordered and fitted to the pane (no layout, no paint).
void BM_FillStackOnly(benchmark::State& state)
{
    Scene scene;
    StudyInfo* study = scene.frame.installOpenedStudies(*studies);
    SeriesInfo* series = study ? study->getSeries(0) : nullptr;
    ImageModel* model = scene.view->getWnd(0) ? scene.view->getWnd(0)->getImageModel() : nullptr;
    if (!series || !model) {
        state.SkipWithError("nothing to fill");
        return;
    }
    for (auto _ : state) {
        if (!model->setSeries(series, true, true)) {
            state.SkipWithError("the stack refused the series");
            break;
        }
    }
}
BENCHMARK(BM_FillStackOnly)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

void BM_DecodeAndDrawOnce(benchmark::State& state)
{
    const SeriesInfo* series = studies->at(0)->getSeries(0);
    const std::string path = series->getImage(0)->getDicomPath();
    QImage target(600, 500, QImage::Format_RGB32);
    for (auto _ : state) {
        DcmFileFormat file;
        if (file.loadFile(path.c_str()).bad()) {
            state.SkipWithError("DCMTK cannot read the file");
            break;
        }
        DcmDataset* data = file.getDataset();
        Uint16 rows = 0, columns = 0;
        const Uint16* pixels = nullptr;
        data->findAndGetUint16(DCM_Rows, rows);
        data->findAndGetUint16(DCM_Columns, columns);
        if (data->findAndGetUint16Array(DCM_PixelData, pixels).bad() || !pixels) {
            state.SkipWithError("no pixels");
            break;
        }
        QImage grey(columns, rows, QImage::Format_Grayscale8);
        for (int y = 0; y < rows; ++y) {
            uchar* line = grey.scanLine(y);
            const Uint16* in = pixels + static_cast<std::size_t>(y) * columns;
            for (int x = 0; x < columns; ++x)
                line[x] = static_cast<uchar>(std::clamp((static_cast<int>(in[x]) - 24) * 255 / 400, 0, 255));
        }
        QPainter painter(&target);
        painter.drawImage(QRect(0, 0, target.width(), target.height()), grey);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DecodeAndDrawOnce)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    setUp();
    SecondsReporter reporter(seconds, "/");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double show = seconds["BM_ShowStudyToFirstPaintedPane"];
    const double physical = seconds["BM_DecodeAndDrawOnce"];
    const double fill = seconds["BM_FillStackOnly"];
    if (show > 0 && physical > 0)
        std::printf("%d slices: showStudy to the first painted pane %.4f s (target < 0.5), decode and draw %.4f s, "
                    "ratio %.2f (target <= 1.5)\n",
                    kSlices, show, physical, show / physical);
    if (fill > 0)
        std::printf("of which filling the stack of %d images: %.4f s\n", kSlices, fill);
    studies.reset();
    std::error_code ec;
    fs::remove_all(base, ec);
    benchmark::Shutdown();
    return 0;
}
