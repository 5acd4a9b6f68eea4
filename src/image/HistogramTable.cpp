#include "image/HistogramTable.h"

#include "image/IBufferObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool HistogramTable::init(int newRows, int newColumns)
{
    std::size_t cells = 0;
    if (newRows <= 0 || newColumns <= 0 || !util::checkedProduct({std::size_t(newRows), std::size_t(newColumns)}, cells))
        return false;
    if (!counts.elements() || newRows != rows || newColumns != columns) {
        if (!counts.allocate(cells) || !counts.elements())
            return false;
        rows = newRows;
        columns = newColumns;
    }
    peak = 0;
    total = 0;
    peakRow = lowestRow = highestRow = -1;
    std::memset(counts.elements(), 0, cells * sizeof(int));
    return true;
}

int HistogramTable::cellIndex(int row, int column) const
{
    const int r = binWidth > 1 ? row - row % binWidth : row;
    return column + r * columns;
}

void HistogramTable::tally(int row, int column, int added)
{
    int& cell = counts.elements()[cellIndex(row, column)];
    cell += added;
    if (cell > peak) {
        peak = cell;
        peakRow = row;
    }
    if (lowestRow < 0 || row < lowestRow)
        lowestRow = row;
    if (row > highestRow)
        highestRow = row;
    total += added;
}

void HistogramTable::add(int row, int column)
{
    if (!counts.elements() || row < 0 || row >= rows || column < 0 || column >= columns)
        return;
    tally(row, column, 1);
}

void HistogramTable::addRowCounts(const int* rowCounts, int column)
{
    if (!counts.elements() || !rowCounts || column < 0 || column >= columns)
        return;
    for (int row = 0; row < rows; ++row)
        if (rowCounts[row] != 0)
            tally(row, column, rowCounts[row]);
}

int HistogramTable::get(int row, int column) const
{
    if (!counts.elements() || row < 0 || row >= rows || column < 0 || column >= columns)
        return 0;
    return counts.elements()[cellIndex(row, column)];
}

int HistogramTable::findRunCenter(int column, int from, int to) const
{
    if (to < 0 || to > rows - 1)
        to = rows - 1;
    from = std::max(from, 0);
    const int step = std::max(binWidth, 1);
    from -= from % step;
    int first = -1, last = -1;
    int runMax = 0, runRow = -1;
    bool inRun = false;
    for (int row = from; row <= to; row += step) {
        const int count = get(row, column);
        if (count != 0) {
            if (!inRun || count > runMax) {
                runMax = count;
                runRow = row;
            }
            inRun = true;
        } else if (inRun) {
            last = runRow;
            if (first < 0)
                first = runRow;
            inRun = false;
        }
    }
    if (last < 0)
        return from + (to - from) / 2;
    return first == last ? first : (first + last) / 2;
}

bool HistogramTable::findPercentileRange(int& low, int& high, int width, int height, int offset,
                                         double outlierFraction, double lowFraction, double highFraction) const
{
    if (rows <= 0 || columns <= 0 || !counts.elements())
        return false;
    const double area = double(width) * height;
    std::vector<double> means(rows);
    std::vector<bool> outlier(rows, false);
    double sum = 0;
    for (int row = 0; row < rows; ++row) {
        double cells = 0;
        for (int column = 0; column < columns; ++column)
            cells += counts.elements()[std::size_t(row) * columns + column];
        means[row] = cells / columns;
        if (means[row] > area * outlierFraction)
            outlier[row] = true;
        else
            sum += means[row];
    }
    // Outlier rows stay out of the walk also when they leave no total, so
    // a table of outliers alone finds nothing.
    const double reference = sum != 0 ? sum : area;
    const double lowLimit = reference * lowFraction, highLimit = reference * highFraction;
    bool foundLow = false, foundHigh = false;
    double accumulated = 0;
    for (int row = 0; row < rows && !foundHigh; ++row) {
        if (outlier[row])
            continue;
        accumulated += means[row];
        if (!foundLow && accumulated > lowLimit) {
            low = row - offset;
            foundLow = true;
        }
        if (accumulated >= highLimit) {
            high = row - offset;
            foundHigh = true;
        }
    }
    return foundLow && foundHigh;
}
