#pragma once

// Counts of values in rows (value bins) and columns (one per sample), with
// the peak cell and the lowest and highest rows counted, and the searches
// automatic windowing runs over them.

#include "image/DataBuffer.h"

class HistogramTable {
public:
    int rows = 0;
    int binWidth = 1;
    int total = 0;
    int columns = 1;
    int peak = 0;
    int peakRow = -1;
    int lowestRow = -1;
    int highestRow = -1;
    util::DataBuffer<int> counts;

    // rows × columns zero counts (reallocated only when the size changes);
    // false when the cells cannot be had or the size is not positive.
    bool init(int rows, int columns);
    // Counts one value; rows and columns outside the table are ignored.
    void add(int row, int column);
    // Adds rowCounts[row] (one per row of the table) to the column, as that
    // many add calls would, rows in ascending order; the peak is the first
    // cell to pass the old peak in that order.
    void addRowCounts(const int* rowCounts, int column);
    int get(int row, int column) const;
    // The centre of the runs of non-zero cells of the column between from
    // and to: the peak of the first and the last run that ended, or their
    // mean; the middle of the range when no run ended.
    int findRunCenter(int column, int from, int to) const;
    // The rows where the accumulated mean counts (outlier rows left out)
    // pass lowFraction and reach highFraction of their total; false unless
    // both were found.
    bool findPercentileRange(int& low, int& high, int width, int height, int offset, double outlierFraction,
                             double lowFraction, double highFraction) const;

private:
    int cellIndex(int row, int column) const;
    // Adds to a cell inside the table, with the peak, range and total.
    void tally(int row, int column, int added);
};
