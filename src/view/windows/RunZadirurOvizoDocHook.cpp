#include "view/windows/RunZadirurOvizoDocHook.h"

#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"

std::vector<std::vector<ImageInfo*>> RunZadirurOvizoDocHook::targetImages(QXImageDoc* document, bool activeOnly)
{
    std::vector<std::vector<ImageInfo*>> out;
    if (!document)
        return out;
    std::vector<ImageModel*> stacks;
    if (activeOnly) {
        if (ImageModel* active = document->getActiveModel())
            stacks.push_back(active);
    } else {
        document->collectTargets(stacks, nullptr, false);
    }
    for (ImageModel* stack : stacks) {
        if (stack->getFocusImage())
            out.push_back(stack->getImageList());
        else
            out.emplace_back();
    }
    return out;
}

void RunZadirurOvizoDocHook::install()
{
    static RunZadirurOvizoDocHook hook;
    RunZadirurOvizoCtrl::setHook(&hook);
}
