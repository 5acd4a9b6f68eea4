#pragma once

// Which image of a pane lies under a point when the pane shows a stereo
// movie pair, and one image rendered with its layers into a new bitmap.

#include "util/WinTypes.h"

#include <memory>

class ImageInfo;
class ImageModel;
class QImage;
class QXImageDoc;

namespace util {

// The image a pane-local point designates; null without a model or a focus
// image inside the displayed list.
ImageInfo* imageAtPoint(POINT point, const ImageModel* model);
// Whether the point lies on the second image of a stereo movie pair.
bool isPointOnSecondImage(POINT point, const ImageModel* model);
// Whether the point lies in the first tile, from (0, 0) to the tile size
// (left and top inside, right and bottom outside).
bool isInFirstStereoTile(POINT point, const ImageModel* model);
// The image drawn with its annotations into a new RGB bitmap of
// width x height (with useSize and both above 0), else of the image's own
// size; null on failure, logged (messages 1898 to 1902).
std::unique_ptr<QImage> renderImageToDib(ImageModel* model, QXImageDoc* document, ImageInfo* image, bool useSize,
                                         int width, int height);

} // namespace util
