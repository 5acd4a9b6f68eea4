#include "view/tools/ToolChain.h"

#include "view/tools/MHAnt.h"
#include "view/tools/MHAreaSelect.h"
#include "view/tools/MHAutoPaging.h"
#include "view/tools/MHDispMeasure.h"
#include "view/tools/MHFat.h"
#include "view/tools/MHFrameMove.h"
#include "view/tools/MHFullDivide.h"
#include "view/tools/MHFusionRate.h"
#include "view/tools/MHGesture.h"
#include "view/tools/MHGlass.h"
#include "view/tools/MHHistgram.h"
#include "view/tools/MHImageCopy.h"
#include "view/tools/MHImagePos.h"
#include "view/tools/MHLeftRight.h"
#include "view/tools/MHMoveLine.h"
#include "view/tools/MHNextSeries.h"
#include "view/tools/MHPaging.h"
#include "view/tools/MHPerfAnalysROI.h"
#include "view/tools/MHPicker.h"
#include "view/tools/MHPixelMap.h"
#include "view/tools/MHPopup.h"
#include "view/tools/MHProfileCurve.h"
#include "view/tools/MHRescale.h"
#include "view/tools/MHSelect.h"
#include "view/tools/MHShutter.h"
#include "view/tools/MHSlidingVoxelDegree.h"
#include "view/tools/MHTinyDistance.h"
#include "view/tools/MHVorla.h"
#include "view/tools/MHVoxelDegree.h"
#include "view/tools/MHWWWL.h"
#include "view/tools/MHWrapWindow.h"
#include "view/tools/MHZVM.h"
#include "view/tools/MHZoom.h"
#include "view/tools/MHandlerHolder.h"

MHGlass* buildToolChain(MHandlerHolder& holder)
{
    holder.addHandler(new MHNextSeries(&holder));
    holder.addHandler(new MHSelect(&holder));
    holder.addHandler(new MHPicker(&holder));
    holder.addHandler(new MHVorla(&holder));
    holder.addHandler(new MHZVM(&holder));
    holder.addHandler(new MHAreaSelect(&holder));
    holder.addHandler(new MHPopup(&holder));
    holder.addHandler(new MHPaging(&holder));
    holder.addHandler(new MHZoom(&holder));
    holder.addHandler(new MHImagePos(&holder));
    holder.addHandler(new MHWWWL(&holder));
    holder.addHandler(new MHFrameMove(&holder));
    holder.addHandler(new MHAutoPaging(&holder));
    holder.addHandler(new MHFusionRate(&holder));
    holder.addHandler(new MHMoveLine(&holder));
    holder.addHandler(new MHLeftRight(&holder));
    auto* glass = new MHGlass(&holder);
    holder.addHandler(glass);
    holder.addHandler(new MHWrapWindow(&holder));
    holder.addHandler(new MHRescale(&holder));
    holder.addHandler(new MHTinyDistance(&holder));
    holder.addHandler(new MHDispMeasure(&holder));
    holder.addHandler(new MHImageCopy(&holder));
    holder.addHandler(new MHAnt(&holder));
    holder.addHandler(new MHShutter(&holder));
    holder.addHandler(new MHPixelMap(&holder));
    holder.addHandler(new MHProfileCurve(&holder));
    holder.addHandler(new MHHistgram(&holder));
    holder.addHandler(new MHFat(&holder));
    holder.addHandler(new MHVoxelDegree(&holder));
    holder.addHandler(new MHGesture(&holder));
    holder.addHandler(new MHFullDivide(&holder));
    holder.addPassiveHandler(new MHSlidingVoxelDegree(&holder));
    holder.addHandler(new MHPerfAnalysROI(&holder));
    return glass;
}
