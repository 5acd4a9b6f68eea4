#include "view/tools/MHShutter.h"

#include "annotation/AntParam.h"
#include "settings/config/QXImageConf.h"
#include "view/base/IMainFrame.h"
#include "view/tools/ToolServices.h"

bool MHShutter::prepareParam(ImageInfo&, bool)
{
    AntParam& p = ensureParam();
    p = AntParam{};
    if (IMainFrame* frame = ToolServices::frame())
        p.user = frame->loginUserName();
    p.type = tool;
    p.color = 0xFFFFFF;
    p.lineWidth = 0;
    p.fontSize = ToolServices::conf().antFontSize;
    p.drawType = 1;
    return true;
}
