#include "analysis/ColorMapDlg.h"

namespace {

constexpr int kPickTargets = 4;

} // namespace

void ColorMapDlg::setPickTarget(int index)
{
    if (index < -kPickTargets || index > kPickTargets || index == pickTarget)
        index = 0;
    pickTarget = index;
}

void ColorMapDlg::setPickedValue(const std::string& text)
{
    const int target = pickTarget;
    pickTarget = 0;
    if (target != 0 && valueSink)
        valueSink(target, text);
}
