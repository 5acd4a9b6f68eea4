#pragma once

// What an annotation object is drawn with: the painter (already moved to the
// image's display origin), the image record it lies on, whether handles are
// drawn, whether a drawing tool is active, the shutter switch, and the
// author filter (empty: every author's objects are drawn).

#include <string>
#include <vector>

class ImageInfo;
class QPainter;

struct AntDrawContext {
    QPainter* dc = nullptr;
    const ImageInfo* image = nullptr;
    bool handles = true;
    bool active = false;
    bool drawing = false;
    bool showShutter = false;
    // Display pixels per image pixel, for shapes kept in image pixels (0:
    // drawn as kept).
    double imageScale = 0;
    std::vector<std::string> authors;

    // The author passes the filter.
    bool passes(const std::string& author) const
    {
        if (authors.empty())
            return true;
        for (const std::string& one : authors)
            if (one == author)
                return true;
        return false;
    }
};
