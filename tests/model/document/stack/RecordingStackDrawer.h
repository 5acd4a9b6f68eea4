#pragma once

// A stack drawer that records each call (name, rectangle, stack, image,
// colour and width) instead of drawing, and a scope that registers a factory
// of such drawers for one test. Every drawer the factory makes writes into
// the same call list.

#include "model/document/IStackDrawer.h"

#include <QFont>

#include <memory>
#include <string>
#include <vector>

struct StackDrawerCall {
    std::string name;
    RECT rect{};
    ImageModel* model = nullptr;
    ImageInfo* image = nullptr;
    COLORREF colour = 0;
    int width = 0;
    bool flag = false;
};

class RecordingStackDrawer : public IStackDrawer {
public:
    explicit RecordingStackDrawer(std::vector<StackDrawerCall>& calls) : calls_(calls) {}

    void setOverlayFont(const QFont& normal, const QFont&, int textHeight) override
    {
        calls_.push_back({"setOverlayFont", {}, nullptr, nullptr, 0, textHeight, false});
        fontFamily = normal.family().toStdString();
    }
    void setOverlayOptions(ImageModel* model, int level) override
    {
        calls_.push_back({"setOverlayOptions", {}, model, nullptr, 0, level, false});
    }
    void setGraphicLayers(bool on) override { calls_.push_back({"setGraphicLayers", {}, nullptr, nullptr, 0, 0, on}); }
    void drawOverlayText(QPainter&, const RECT& rect, ImageModel* model, ImageInfo* image, bool white) override
    {
        calls_.push_back({"drawOverlayText", rect, model, image, 0, 0, white});
    }
    void drawSecondText(QPainter&, const RECT& rect, ImageInfo* image) override
    {
        calls_.push_back({"drawSecondText", rect, nullptr, image, 0, 0, false});
    }
    void drawPatientText(QPainter&, const RECT& rect, ImageModel* model, ImageInfo* image) override
    {
        calls_.push_back({"drawPatientText", rect, model, image, 0, 0, false});
    }
    void drawCurves(QPainter&, const RECT& rect, ImageModel* model, ImageInfo* image) override
    {
        calls_.push_back({"drawCurves", rect, model, image, 0, 0, false});
    }
    void drawPaneFrame(ImageModel* model, QPainter&, const RECT& rect, COLORREF colour, int width) override
    {
        calls_.push_back({"drawPaneFrame", rect, model, nullptr, colour, width, false});
    }
    void drawColorMap(QPainter&, const RECT& rect, ImageModel* model, ImageInfo* image, bool active) override
    {
        calls_.push_back({"drawColorMap", rect, model, image, 0, 0, active});
    }
    void drawAnnotations(QPainter&, const RECT& rect, ImageModel* model, ImageInfo* image, bool active) override
    {
        calls_.push_back({"drawAnnotations", rect, model, image, 0, 0, active});
    }
    void drawGraphicLayers(QPainter&, const RECT& rect, ImageModel* model, ImageInfo* image, bool active) override
    {
        calls_.push_back({"drawGraphicLayers", rect, model, image, 0, 0, active});
    }

    std::string fontFamily;

private:
    std::vector<StackDrawerCall>& calls_;
};

// Registers a factory of recording drawers for the scope's life; the
// document and mode of each drawer made are kept too.
class RecordingDrawerScope {
public:
    RecordingDrawerScope()
    {
        IStackDrawer::setFactory([this](QXImageDoc* document, int mode) -> std::unique_ptr<IStackDrawer> {
            documents.push_back(document);
            modes.push_back(mode);
            return std::make_unique<RecordingStackDrawer>(calls);
        });
    }
    ~RecordingDrawerScope() { IStackDrawer::setFactory({}); }
    RecordingDrawerScope(const RecordingDrawerScope&) = delete;
    RecordingDrawerScope& operator=(const RecordingDrawerScope&) = delete;

    std::vector<const StackDrawerCall*> callsNamed(const std::string& name) const
    {
        std::vector<const StackDrawerCall*> out;
        for (const StackDrawerCall& call : calls)
            if (call.name == name)
                out.push_back(&call);
        return out;
    }

    std::vector<StackDrawerCall> calls;
    std::vector<QXImageDoc*> documents;
    std::vector<int> modes;
};
