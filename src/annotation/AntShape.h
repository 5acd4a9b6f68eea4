#pragma once

// The shapes the annotation containers create with the mouse: a line or
// distance, an arrow, a text or balloon, a rectangle, circle or polygon
// shutter and a polygon ROI. Each keeps the drawing tool it was made with,
// its points in image coordinates, its colour, line width, number and text;
// the other shapes of the drawing-tool table are made as a line.

#include "annotation/AntObject.h"
#include "util/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct AntParam;

class AntShape : public AntObject {
public:
    AntShape(int tool, const AntParam& param);
    std::unique_ptr<AntObject> clone() const override { return std::make_unique<AntShape>(*this); }

    // The type name of a drawing tool's objects.
    static std::string typeNameOf(int tool);
    // Tools whose object is built point by point and ended by a double click.
    static bool isPolygonTool(int tool) { return tool == 42 || tool == 52; }
    static bool isShutterTool(int tool) { return tool >= 51 && tool <= 53; }
    // Tools whose object is a text placed by one click.
    static bool isTextTool(int tool) { return tool == 16 || tool == 25 || tool == 26; }

    int getTool() const { return tool_; }
    std::vector<POINT>& points() { return points_; }
    const std::vector<POINT>& points() const { return points_; }
    std::uint32_t getColor() const { return color_; }
    int getLineWidth() const { return lineWidth_; }
    int getNumber() const { return number_; }
    void setNumber(int number) { number_ = number; }
    const std::string& getText() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // The follow point of a polygon being built (drawn, not a vertex).
    void setFollowPoint(bool on, POINT p) { following_ = on, follow_ = p; }

    // The distance of the point from the segment a-b.
    static double distanceToSegment(POINT p, POINT a, POINT b);
    // The point lies within domain pixels of the shape's outline.
    bool hitTest(POINT p, int domain) const;
    void moveBy(double dx, double dy) override;
    // The length of the first segment in image pixels.
    double length() const;
    // The first segments of the two shapes cross.
    bool intersects(const AntShape& other) const;
    // The bounding rectangle of the points.
    RECT bounds() const;
    // The text box relative to the image's display origin (empty for shapes
    // without a text).
    RECT textRect() const;
    // The measured length as "%0.2f %s" (mm with a pixel spacing above 0,
    // else pixel); empty for shapes that measure nothing.
    std::string resultText(double spacing) const;
    // The two shapes' lengths as message 188 writes them ("%0.2f*%0.2f %s").
    static std::string productText(const AntShape& a, const AntShape& b, double spacing);
    // A length in millimetres for a pixel spacing above 0 (mm a pixel), else
    // in pixels, and the unit.
    static double lengthIn(double spacing, double pixels, std::string& unit);

    void draw(const AntDrawContext& context) const override;

    // Editing by the judging tools: the hit code of a point (1 + the index
    // of the vertex within the point domain, 0 for none); a drag of the hit
    // vertex, ended or cancelled (the points before the drag come back).
    int hitCode(POINT p) const;
    bool beginDrag(POINT p, int hit);
    void dragTo(POINT p);
    void endDrag(POINT p);
    void cancelDrag();
    // Creation point by point: count 0 starts a new segment (appended to
    // the segments the shape has), a later count adds a point; the end of
    // a click answers 0 (nothing placed), 1 (more to come) or 2 (done).
    void beginCreate(POINT p, bool rightDown, int count);
    void continueCreate(POINT p, int count);
    int endCreate(POINT p, int count);
    // False when the shape holds no segment of length.
    bool finishCreate(POINT p);
    void placeByPoints(POINT from, POINT to);

private:
    int tool_;
    std::vector<POINT> points_;
    std::uint32_t color_;
    int lineWidth_;
    int fontSize_;
    int number_ = 0;
    std::string text_;
    bool following_ = false;
    POINT follow_{};
    int dragged_ = -1;
    std::vector<POINT> beforeDrag_;
};
