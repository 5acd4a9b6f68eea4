#pragma once
// The scene of the pane benchmarks: a real image pane (QXImageWnd on the
// offscreen platform) of a size over a stack of 16-bit images, each with
// an annotation layer of 20 shapes with their texts and the default
// overlay text, and the renderer set up as the application sets it.

#include "annotation/Annotation.h"
#include "annotation/AntDrawContext.h"
#include "annotation/AntObject.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFileManager.h"
#include "settings/profile/OverlayTagPart.h"
#include "settings/profile/ProfileData.h"
#include "util/Messages.h"
#include "view/base/OverlayFontList.h"
#include "view/pane/QXImageWnd.h"
#include "view/render/ImageDrawer.h"
#include "view/render/ImageDrawerSettings.h"

#include "GradientImage.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace panebench {

// A shape with its text, as an annotation draws it.
class BenchShape : public AntObject {
public:
    explicit BenchShape(int k) : AntObject("line"), k_(k) {}
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<BenchShape>(*this); }
    void draw(const AntDrawContext& context) const override
    {
        QPainter* dc = context.dc;
        dc->setPen(QPen(QColor(255, 255, 0), 1));
        dc->drawLine(10 + 20 * k_, 40, 30 + 20 * k_, 300);
        dc->drawEllipse(QRect(20 * k_, 320, 30, 30));
        dc->drawText(QPoint(20 * k_, 370), QStringLiteral("%1.%2 mm").arg(k_).arg(k_ * 3));
    }

private:
    int k_;
};

inline ProfileData& profile()
{
    static ProfileData value(true);
    return value;
}

inline void addShapes(ImageInfo& record)
{
    for (int k = 0; k < 20; ++k)
        record.getAnnotation(true)->add(std::make_unique<BenchShape>(k));
}

inline ImageInfo* loadedRecord(int index, int side)
{
    auto* record = new ImageInfo(nullptr, false, false);
    record->setPixelImage(makeGradientImage(side, index).release());
    record->setProfile(&profile());
    addShapes(*record);
    return record;
}

// The renderer's overlay fonts and item texts, as the application sets them.
struct RendererSetup {
    RendererSetup()
    {
        ImageDrawer::registerStackDrawerFactory();
        IniFileManager ini;
        fonts.load(ini);
        ImageDrawer::settings().fontList = &fonts;
        auto base = std::make_unique<QFont>(QStringLiteral("DejaVu Sans"));
        base->setPixelSize(14);
        ImageDrawer::settings().overlayFont = std::move(base);
        ImageDrawer::setOverlayValueFunction([](const OverlayImageView*, ImageModel*, void*, const OverlayTagPart& part) {
            return "Item " + std::to_string(part.kind) + " 12.5";
        });
    }
    OverlayFontList fonts;
};

// The start of a pane benchmark's main: the offscreen platform unless one
// is chosen, the application, the message texts, Google Benchmark's
// arguments and the renderer.
struct BenchApplication {
    BenchApplication(int& argc, char** argv)
        : platform((std::getenv("QT_QPA_PLATFORM") ? 0 : ::setenv("QT_QPA_PLATFORM", "offscreen", 1))),
          app(argc, argv)
    {
        util::initMessageTable("en");
        benchmark::Initialize(&argc, argv);
        renderer = std::make_unique<RendererSetup>();
    }
    int platform;
    QApplication app;
    std::unique_ptr<RendererSetup> renderer;
};

// A pane of the size showing the stack, on its own top-level parent.
struct PaneBench {
    PaneBench(std::vector<ImageInfo*> records, int size)
    {
        model.setImages(std::move(records), true);
        model.setPanelDivide(1, 1, 0);
        model.setReady(true);
        parent.resize(size, size);
        pane = new QXImageWnd(nullptr, false);
        pane->create(&parent, &doc, &model, 0);
        pane->setGeometry(0, 0, size, size);
        // Shown as the view starts its panes: the pane follows the paging.
        pane->onModelShown(false);
        pane->setFrameKind(1);
        pane->show();
        parent.show();
        QApplication::processEvents();
    }
    // One paging step and the pane's full repaint.
    void step(int index)
    {
        model.setFocusIndex(index % model.getImageCount());
        pane->repaint();
    }
    QXImageDoc doc;
    ImageModel model{&doc, 0, 0};
    QWidget parent;
    QXImageWnd* pane = nullptr;
};

// The floor of a repaint: the same number of pixels, pre-rendered, drawn
// by QPainter.
inline void plainDrawImage(benchmark::State& state)
{
    const int size = int(state.range(0));
    QImage source(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            source.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    QImage target(size, size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

} // namespace panebench
