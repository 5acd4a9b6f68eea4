#include "model/document/QXImageDoc.h"

#include <algorithm>
#include <utility>

int QXImageDoc::indexOfModel(const ImageModel* model) const
{
    std::lock_guard lock(sync);
    const auto it = std::find(models.begin(), models.end(), model);
    return it == models.end() || !model ? -1 : static_cast<int>(it - models.begin());
}

int QXImageDoc::indexOfWindowModel(const ImageModel* model) const
{
    std::lock_guard lock(sync);
    const auto it = std::find(windowModels.begin(), windowModels.end(), model);
    return it == windowModels.end() || !model ? -1 : static_cast<int>(it - windowModels.begin());
}

int QXImageDoc::indexInListModels(const ImageModel* model) const
{
    std::lock_guard lock(sync);
    const auto it = std::find(listModels.begin(), listModels.end(), model);
    return it == listModels.end() || !model ? -1 : static_cast<int>(it - listModels.begin());
}

bool QXImageDoc::swapModels(ImageModel* a, ImageModel* b)
{
    std::lock_guard lock(sync);
    const auto i = std::find(models.begin(), models.end(), a);
    const auto j = std::find(models.begin(), models.end(), b);
    if (!a || !b || i == models.end() || j == models.end())
        return false;
    std::iter_swap(i, j);
    return true;
}
