#include "view/layouts/LayoutFitter.h"

#include "settings/profile/ProfileLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int atLeastOne(int v)
{
    return v < 1 ? 1 : v;
}

int ceilSqrt(double v)
{
    return atLeastOne(static_cast<int>(std::ceil(std::sqrt(std::max(0.0, v)))));
}

// The rule "per" when the grid grows along rows: the smallest v with
// (r0 + v) x (c0 + floor(v q)) x cells >= total, then as few columns as
// still hold it.
void perGrow(int c0, int r0, long cells, long total, int& columns, int& rows)
{
    const double q = static_cast<double>(c0) / r0;
    int v = 0;
    auto columnsAt = [&](int step) { return c0 + static_cast<int>(std::floor(step * q)); };
    while (static_cast<long>(r0 + v) * columnsAt(v) * cells < total && r0 + v < LayoutFitter::kMaxPanes)
        ++v;
    rows = r0 + v;
    columns = columnsAt(v);
    while (columns > 1 && static_cast<long>(rows) * (columns - 1) * cells >= total)
        --columns;
}

} // namespace

void LayoutFitter::bound(int& columns, int& rows)
{
    columns = std::clamp(columns, 1, kMaxSide);
    rows = std::clamp(rows, 1, kMaxSide);
    while (columns * rows > kMaxPanes) {
        if (columns >= rows)
            --columns;
        else
            --rows;
    }
}

LayoutFitter::Result LayoutFitter::fit(const ProfileLayout& p, const Input& in)
{
    Result r;
    const int monitorColumns = std::min(atLeastOne(in.monitorColumns), kMaxSide);
    const int monitorRows = std::min(atLeastOne(in.monitorRows), kMaxSide);
    const int split = std::min(atLeastOne(in.monitorSplit), kMaxSide);
    r.single = p.singleMonitor;
    r.join = !r.single && monitorColumns > 1 && p.joinMonitor;

    const long cellsC = r.single ? 1 : static_cast<long>(split) * monitorColumns;
    const long cellsR = r.single ? 1 : monitorRows;
    const long cells = cellsC * cellsR;
    long total = static_cast<long>(std::max(0, in.lastShown)) + std::max(0, in.newStacks) - std::max(0, in.freeBefore);
    if (p.maxDivide > 0 && total > p.maxDivide)
        total = p.maxDivide;
    if (p.minDivide > 0 && total < p.minDivide)
        total = p.minDivide;
    // More than the largest grid on every screen cannot be shown anyway.
    total = std::clamp(total, 0L, static_cast<long>(kMaxPanes) * cells);

    int columns = 1;
    int rows = 1;
    if (r.join) {
        columns = 1;
        rows = static_cast<int>(std::max(1L, total));
        if (in.lastShown != 0)
            rows = std::max(rows, in.currentRows);
    } else {
        const double share = static_cast<double>(total) / static_cast<double>(cells);
        switch (p.divideRule) {
        case ProfileLayout::ruleHorz:
            columns = atLeastOne(static_cast<int>(std::ceil(share)));
            break;
        case ProfileLayout::ruleVert:
            rows = atLeastOne(static_cast<int>(std::ceil(share)));
            break;
        case ProfileLayout::rulePer: {
            const int c0 = atLeastOne(p.perDivide.x);
            const int r0 = atLeastOne(p.perDivide.y);
            if (r0 < c0)
                perGrow(c0, r0, cells, total, columns, rows);
            else if (c0 < r0)
                perGrow(r0, c0, cells, total, rows, columns);
            else
                columns = rows = ceilSqrt(share);
            break;
        }
        case ProfileLayout::ruleAuto: {
            const double w = static_cast<double>(in.clientWidth) / static_cast<double>(cellsC);
            const double h = static_cast<double>(in.clientHeight) / static_cast<double>(cellsR);
            if (cells < total) {
                while (static_cast<long>(columns) * rows * cells < total && columns * rows < kMaxPanes) {
                    if (h / rows >= w / columns)
                        ++rows;
                    else
                        ++columns;
                }
            }
            break;
        }
        case ProfileLayout::ruleNone:
            r.change = false;
            return r;
        default: {
            const int t = ceilSqrt(share);
            columns = rows = t;
            if (static_cast<long>(t) * (t - 1) * cells >= total) {
                if (p.divideRule == ProfileLayout::ruleSquareHorz)
                    rows = t - 1;
                else if (p.divideRule == ProfileLayout::ruleSquareVert)
                    columns = t - 1;
            }
            break;
        }
        }
    }
    bound(columns, rows);
    r.columns = columns;
    r.rows = rows;
    r.change = true;
    return r;
}
