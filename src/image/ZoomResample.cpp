#include "image/ZoomResample.h"

#include "image/BicubicCache.h"
#include "image/IBufferObject.h"
#include "image/ParallelRows.h"
#include "util/NamedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace {

template<typename T>
struct Range {
    int lowest;
    int highest;
    T background;
};

constexpr Range<std::int16_t> signedRange{-32766, 32767, -32766};
constexpr Range<std::uint16_t> unsignedRange{0, 65535, 0};
constexpr Range<std::uint16_t> twelveBitRange{0, 4095, 0};
constexpr Range<std::uint8_t> byteRange{0, 255, 0};

// One pass over a block: the call's arguments and the part of the block
// that is written (rows [rowBegin, rowEnd), columns [columnBegin, columnEnd)).
template<typename T>
struct Block {
    const T* source;
    int sourceWidth;
    int sourceHeight;
    std::ptrdiff_t sourceStride;
    T* destination;
    int offsetX;
    int offsetY;
    int width;
    int height;
    std::ptrdiff_t destinationStride;
    int channels;
    int rowBegin = 0;
    int rowEnd = 0;
    int columnBegin = 0;
    int columnEnd = 0;

    const T* sourcePixel(int row, int column) const
    {
        return source + row * sourceStride + static_cast<std::ptrdiff_t>(column) * channels;
    }
    T* destinationPixel(int row, int column) const
    {
        return destination + row * destinationStride + static_cast<std::ptrdiff_t>(column) * channels;
    }
    std::size_t work() const
    {
        return static_cast<std::size_t>(rowEnd - rowBegin) * static_cast<std::size_t>(columnEnd - columnBegin) *
               static_cast<std::size_t>(channels);
    }
};

// The per-pixel loops are built twice, for AVX2 and for any x86-64, and the
// loader picks one for the processor. AVX2 brings wider registers only (no
// fused multiply-add), so both give the same values. Not in sanitizer
// builds: the loader runs the choosing code while it relocates the program,
// before a sanitizer's runtime is up, and the instrumented code crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define QX_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define QX_WIDE_LOOP
#endif

// A position truncated to a source index and held inside 0..last.
inline int clampIndex(float position, int last)
{
    if (!(position > 0.0f))
        return 0;
    if (position >= static_cast<float>(last))
        return last;
    return static_cast<int>(position);
}

// Scratch tables of one thread, kept between calls.
struct Scratch {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> weightStart;
    std::vector<float> weights;
    std::vector<float> fractions;
    std::vector<float> rowWeights;
    std::vector<float> sums;
    std::vector<float> coefficients;
    std::vector<float> rowValues;
    // The pair tables of the area average at zoom 1 and above.
    std::vector<int> pairRight;
    std::vector<float> pairLeftWeights;
    std::vector<float> pairRightWeights;
    // Four source rows of the bicubic zoom, with their border.
    std::vector<float> paddedRows;
    // The spread tables of the area average below zoom 1 and a row's sums.
    std::vector<int> spreadIndices;
    std::vector<float> spreadWeights;
    std::vector<float> spreadSums;
    std::vector<float> spreadTotals;
    std::vector<float> spreadTerm;
};

Scratch& scratch()
{
    static thread_local Scratch instance;
    return instance;
}

template<typename T>
thread_local std::vector<T> resampleBlock;

// --- zoom 1: the window copied -----------------------------------------------

template<typename T>
void copyWindow(const Block<T>& b)
{
    // Only the part of the window that lies in the source is read.
    const int columnBegin = std::max(0, -b.offsetX);
    const int columnEnd = std::min(b.width, b.sourceWidth - b.offsetX);
    const int rowBegin = std::max(0, -b.offsetY);
    const int rowEnd = std::min(b.height, b.sourceHeight - b.offsetY);
    if (columnBegin >= columnEnd || rowBegin >= rowEnd)
        return;
    const std::size_t bytes = static_cast<std::size_t>(columnEnd - columnBegin) * b.channels * sizeof(T);
    for (int i = rowBegin; i < rowEnd; ++i)
        std::memcpy(b.destinationPixel(i, columnBegin), b.sourcePixel(b.offsetY + i, b.offsetX + columnBegin), bytes);
}

// --- area average ------------------------------------------------------------

// The span [start, end) of one destination pixel, cut to 0..limit, as the
// first source index, the count and the overlap weight of each index.
inline int spanWeights(float start, float end, float limit, float* weights, int& first)
{
    start = std::max(start, 0.0f);
    end = std::min(end, limit);
    if (!(end > start)) {
        first = 0;
        return 0;
    }
    first = static_cast<int>(std::floor(start));
    const int last = static_cast<int>(std::ceil(end));
    for (int k = first; k < last; ++k)
        weights[k - first] = std::min(end, static_cast<float>(k + 1)) - std::max(start, static_cast<float>(k));
    return last - first;
}

// The columns of an area average: per destination column the first source
// index, the count and the weights.
struct AreaColumns {
    const int* first;
    const int* count;
    const int* weightStart;
    const float* weights;
};

// One destination row of the area average over rows [firstRow, firstRow +
// rows) with their weights.
template<typename T>
void areaAverageRow(const Block<T>& b, const AreaColumns& table, int i, int firstRow, int rows,
                    const float* rowWeights, float* sums, int lowest, int highest)
{
    for (int j = 0; j < b.columnEnd - b.columnBegin; ++j) {
        const int columnCount = table.count[j];
        if (columnCount == 0)
            continue;
        const float* columnWeights = &table.weights[table.weightStart[j]];
        std::fill(sums, sums + b.channels, 0.0f);
        float total = 0.0f;
        for (int r = 0; r < rows; ++r) {
            const T* p = b.sourcePixel(firstRow + r, table.first[j]);
            for (int c = 0; c < columnCount; ++c, p += b.channels) {
                const float w = columnWeights[c] * rowWeights[r];
                for (int k = 0; k < b.channels; ++k)
                    sums[k] += w * static_cast<float>(p[k]);
                total += w;
            }
        }
        if (total == 0.0f)
            continue;
        T* out = b.destinationPixel(i, b.columnBegin + j);
        for (int k = 0; k < b.channels; ++k) {
            const int v = static_cast<int>(sums[k] / total);
            out[k] = static_cast<T>(std::clamp(v, lowest, highest));
        }
    }
}

// Two source indices per destination column of a one-sample zoom, for the
// columns of [begin, end): the area average's spans that touch at most two
// source indices (zoom 1 and above) with both weights, the second 0 where
// the span touches one index (the columns outside [begin, end) touch none),
// and bilinear's neighbours.
struct PairColumns {
    const int* left;
    const int* right;
    const float* leftWeights;
    const float* rightWeights;
    int begin;
    int end;
};

constexpr float kLeastPairWeight = 1e-10f;

// Source rows as floats at the two indices of every pair column, the last
// two rows asked for kept (a zoom above 1 reads each source row for
// several destination rows).
template<typename T>
class GatheredRows {
public:
    GatheredRows(const Block<T>& block, const PairColumns& pairs, std::vector<float>& storage)
        : block_(block), pairs_(pairs), columns_(block.columnEnd - block.columnBegin)
    {
        storage.resize(static_cast<std::size_t>(columns_) * 4 + static_cast<std::size_t>(block.sourceWidth));
        slots_[0] = storage.data();
        slots_[1] = storage.data() + 2 * static_cast<std::ptrdiff_t>(columns_);
        values_ = storage.data() + 4 * static_cast<std::ptrdiff_t>(columns_);
    }

    // The left values of the source row, its right values columns() further;
    // keep is a row that stays gathered.
    const float* row(int sourceRow, int keep)
    {
        for (int k = 0; k < 2; ++k)
            if (rows_[k] == sourceRow)
                return slots_[k];
        const int k = rows_[0] == keep ? 1 : 0;
        gather(block_.sourcePixel(sourceRow, 0), slots_[k], slots_[k] + columns_);
        rows_[k] = sourceRow;
        return slots_[k];
    }
    int columns() const { return columns_; }

private:
    void gather(const T* __restrict source, float* __restrict left, float* __restrict right)
    {
        float* __restrict values = values_;
        for (int x = 0; x < block_.sourceWidth; ++x)
            values[x] = static_cast<float>(source[x]);
        const int* __restrict leftIndex = pairs_.left;
        const int* __restrict rightIndex = pairs_.right;
        for (int j = pairs_.begin, end = pairs_.end; j < end; ++j) {
            left[j] = values[leftIndex[j]];
            right[j] = values[rightIndex[j]];
        }
    }

    const Block<T>& block_;
    const PairColumns& pairs_;
    int columns_;
    float* slots_[2] = {nullptr, nullptr};
    int rows_[2] = {-1, -1};
    float* values_ = nullptr;
};

// One destination row from two gathered source rows, with the arithmetic
// and order of areaAverageRow (a padded zero weight adds nothing), so that
// it vectorises and gives the same values. The first weights of the row and
// of every column are at least kLeastPairWeight, so no pixel has a total
// weight of 0 (which areaAverageRow would leave unwritten).
template<typename T>
QX_WIDE_LOOP void areaPairRow(const float* __restrict p00, const float* __restrict p01, const float* __restrict p10,
                 const float* __restrict p11, const float* __restrict w0, const float* __restrict w1, float rw0,
                 float rw1, T* __restrict out, int begin, int end, int lowest, int highest)
{
    for (int j = begin; j < end; ++j) {
        const float a0 = w0[j] * rw0, a1 = w1[j] * rw0, b0 = w0[j] * rw1, b1 = w1[j] * rw1;
        float sum = 0.0f;
        sum += a0 * p00[j];
        sum += a1 * p01[j];
        sum += b0 * p10[j];
        sum += b1 * p11[j];
        float total = 0.0f;
        total += a0;
        total += a1;
        total += b0;
        total += b1;
        // total >= a0 > 0 (pairColumns and the caller see to that).
        const int v = static_cast<int>(sum / total);
        out[j] = static_cast<T>(std::clamp(v, lowest, highest));
    }
}

// The run [begin, end) of columns from the first to the last that touches
// the source.
void touchingRun(const AreaColumns& table, int columns, int& begin, int& end)
{
    begin = 0;
    while (begin < columns && table.count[begin] == 0)
        ++begin;
    end = columns;
    while (end > begin && table.count[end - 1] == 0)
        --end;
}

// Fills the pair tables from the column table; false when a span touches
// more than two indices or the columns that touch some are not one run.
bool pairColumns(const AreaColumns& table, int columns, Scratch& s, PairColumns& pairs)
{
    int begin = 0, end = 0;
    touchingRun(table, columns, begin, end);
    s.pairRight.resize(static_cast<std::size_t>(columns));
    s.pairLeftWeights.resize(static_cast<std::size_t>(columns));
    s.pairRightWeights.resize(static_cast<std::size_t>(columns));
    for (int j = begin; j < end; ++j) {
        const int n = table.count[j];
        const float* w = &table.weights[table.weightStart[j]];
        if (n < 1 || n > 2 || !(w[0] >= kLeastPairWeight))
            return false;
        s.pairRight[j] = n == 2 ? table.first[j] + 1 : table.first[j];
        s.pairLeftWeights[j] = w[0];
        s.pairRightWeights[j] = n == 2 ? w[1] : 0.0f;
    }
    pairs = {table.first, s.pairRight.data(), s.pairLeftWeights.data(), s.pairRightWeights.data(), begin, end};
    return true;
}

// The columns of a one-sample area average below zoom 1 as terms of the
// same number for every column of [begin, end): term c of column j reads
// source index indices[c × columns + j] with weight weights[c × columns + j],
// 0 past the column's own count (its index held inside the row). The first
// weight of every column is at least kLeastPairWeight.
struct SpreadColumns {
    const int* indices;
    const float* weights;
    int terms;
    int begin;
    int end;
};

// Fills the spread tables; false when the columns that touch the source are
// not one run, a first weight is too small or a span is very long.
bool spreadColumns(const AreaColumns& table, int columns, int sourceWidth, Scratch& s, SpreadColumns& spread)
{
    constexpr int kMostTerms = 16;
    int begin = 0, end = 0;
    touchingRun(table, columns, begin, end);
    int terms = 0;
    for (int j = begin; j < end; ++j) {
        const int n = table.count[j];
        if (n < 1 || n > kMostTerms || !(table.weights[table.weightStart[j]] >= kLeastPairWeight))
            return false;
        terms = std::max(terms, n);
    }
    const std::size_t cells = static_cast<std::size_t>(terms) * static_cast<std::size_t>(columns);
    s.spreadIndices.assign(cells, 0);
    s.spreadWeights.assign(cells, 0.0f);
    for (int j = begin; j < end; ++j)
        for (int c = 0; c < terms; ++c) {
            const std::size_t at = static_cast<std::size_t>(c) * columns + j;
            s.spreadIndices[at] = std::min(table.first[j] + c, sourceWidth - 1);
            s.spreadWeights[at] = c < table.count[j] ? table.weights[table.weightStart[j] + c] : 0.0f;
        }
    spread = {s.spreadIndices.data(), s.spreadWeights.data(), terms, begin, end};
    return true;
}

// Adds one term of every column of a spread row: the weight (column weight ×
// row weight) times the gathered value, and the weight to the total, as
// areaAverageRow adds them.
QX_WIDE_LOOP void addSpreadTerm(const float* __restrict values, const float* __restrict columnWeights, float rowWeight,
                                float* __restrict sums, float* __restrict totals, int begin, int end)
{
    for (int j = begin; j < end; ++j) {
        const float w = columnWeights[j] * rowWeight;
        sums[j] += w * values[j];
        totals[j] += w;
    }
}

template<typename T>
QX_WIDE_LOOP void finishSpreadRow(const float* __restrict sums, const float* __restrict totals, T* __restrict out,
                                  int begin, int end, int lowest, int highest)
{
    for (int j = begin; j < end; ++j) {
        const int v = static_cast<int>(sums[j] / totals[j]);
        out[j] = static_cast<T>(std::clamp(v, lowest, highest));
    }
}

// One destination row of the one-sample area average below zoom 1 over
// rows [firstRow, firstRow + rows) with their weights (the first at least
// kLeastPairWeight), the terms in areaAverageRow's order.
template<typename T>
void spreadRow(const Block<T>& b, const SpreadColumns& spread, int i, int firstRow, int rows, const float* rowWeights,
               Scratch& own, int lowest, int highest)
{
    const int columns = b.columnEnd - b.columnBegin;
    own.spreadSums.assign(static_cast<std::size_t>(columns), 0.0f);
    own.spreadTotals.assign(static_cast<std::size_t>(columns), 0.0f);
    own.spreadTerm.resize(static_cast<std::size_t>(columns));
    own.rowValues.resize(static_cast<std::size_t>(b.sourceWidth));
    float* __restrict values = own.rowValues.data();
    float* __restrict term = own.spreadTerm.data();
    for (int r = 0; r < rows; ++r) {
        const T* source = b.sourcePixel(firstRow + r, 0);
        for (int x = 0; x < b.sourceWidth; ++x)
            values[x] = static_cast<float>(source[x]);
        for (int c = 0; c < spread.terms; ++c) {
            const int* __restrict indices = spread.indices + static_cast<std::ptrdiff_t>(c) * columns;
            for (int j = spread.begin; j < spread.end; ++j)
                term[j] = values[indices[j]];
            addSpreadTerm(term, spread.weights + static_cast<std::ptrdiff_t>(c) * columns, rowWeights[r],
                          own.spreadSums.data(), own.spreadTotals.data(), spread.begin, spread.end);
        }
    }
    finishSpreadRow(own.spreadSums.data(), own.spreadTotals.data(), b.destinationPixel(i, b.columnBegin), spread.begin,
                    spread.end, lowest, highest);
}

template<typename T>
void areaAverage(const Block<T>& b, float z, int lowest, int highest)
{
    const int sx0 = static_cast<int>(std::floor(static_cast<float>(b.offsetX) / z + 0.5f));
    const int sy0 = static_cast<int>(std::floor(static_cast<float>(b.offsetY) / z + 0.5f));
    const float sourceWidth = static_cast<float>(b.sourceWidth);
    const float sourceHeight = static_cast<float>(b.sourceHeight);
    // The most source indices one span touches.
    const double spanLength = std::ceil(1.0 / static_cast<double>(z)) + 2.0;
    const int spanMax = static_cast<int>(std::min(spanLength, static_cast<double>(b.sourceWidth) + 1.0));
    const int rowSpanMax = static_cast<int>(std::min(spanLength, static_cast<double>(b.sourceHeight) + 1.0));

    Scratch& s = scratch();
    const int columns = b.columnEnd - b.columnBegin;
    s.first.resize(columns);
    s.count.resize(columns);
    s.weightStart.resize(columns);
    s.weights.resize(static_cast<std::size_t>(columns) * spanMax);
    for (int j = 0; j < columns; ++j) {
        const int column = b.columnBegin + j;
        const float start = static_cast<float>(sx0) + static_cast<float>(column) / z;
        const float end = static_cast<float>(sx0) + static_cast<float>(column + 1) / z;
        s.weightStart[j] = j * spanMax;
        s.count[j] = spanWeights(start, end, sourceWidth, &s.weights[s.weightStart[j]], s.first[j]);
    }
    const AreaColumns table{s.first.data(), s.count.data(), s.weightStart.data(), s.weights.data()};
    PairColumns pairs{};
    const bool paired = b.channels == 1 && z >= 1.0f && pairColumns(table, columns, s, pairs);
    SpreadColumns spread{};
    const bool spreads = b.channels == 1 && z < 1.0f && spreadColumns(table, columns, b.sourceWidth, s, spread);

    struct Context {
        const Block<T>& b;
        AreaColumns table;
        PairColumns pairs;
        bool paired;
        SpreadColumns spread;
        bool spreads;
        float z;
        int sy0;
        float sourceHeight;
        int rowSpanMax;
        int lowest;
        int highest;
    } context{b, table, pairs, paired, spread, spreads, z, sy0, sourceHeight, rowSpanMax, lowest, highest};

    util::parallelRows(b.rowEnd - b.rowBegin, b.work() * static_cast<std::size_t>(spanMax), [&context](int begin,
                                                                                                       int end) {
        const Block<T>& b = context.b;
        Scratch& own = scratch();
        own.sums.resize(static_cast<std::size_t>(b.channels));
        own.rowWeights.resize(static_cast<std::size_t>(context.rowSpanMax));
        float* sums = own.sums.data();
        float* rowWeights = own.rowWeights.data();
        std::optional<GatheredRows<T>> gathered;
        if (context.paired)
            gathered.emplace(b, context.pairs, own.rowValues);
        for (int i = b.rowBegin + begin; i < b.rowBegin + end; ++i) {
            const float start = static_cast<float>(context.sy0) + static_cast<float>(i) / context.z;
            const float stop = static_cast<float>(context.sy0) + static_cast<float>(i + 1) / context.z;
            int firstRow = 0;
            const int rows = spanWeights(start, stop, context.sourceHeight, rowWeights, firstRow);
            if (rows == 0)
                continue;
            if (context.spreads && rowWeights[0] >= kLeastPairWeight) {
                spreadRow(b, context.spread, i, firstRow, rows, rowWeights, own, context.lowest, context.highest);
                continue;
            }
            if (!context.paired || rows > 2 || !(rowWeights[0] >= kLeastPairWeight)) {
                areaAverageRow(b, context.table, i, firstRow, rows, rowWeights, sums, context.lowest, context.highest);
                continue;
            }
            const int columns = gathered->columns();
            const float* top = gathered->row(firstRow, rows == 2 ? firstRow + 1 : -1);
            const float* bottom = rows == 2 ? gathered->row(firstRow + 1, firstRow) : top;
            areaPairRow(top, top + columns, bottom, bottom + columns, context.pairs.leftWeights,
                        context.pairs.rightWeights, rowWeights[0], rows == 2 ? rowWeights[1] : 0.0f,
                        b.destinationPixel(i, b.columnBegin), context.pairs.begin, context.pairs.end,
                        context.lowest, context.highest);
        }
    });
}

// --- nearest neighbour ---------------------------------------------------------

template<typename T>
void nearest(const Block<T>& b, float z)
{
    if (b.sourceWidth < 2 || b.sourceHeight < 2)
        return;
    Scratch& s = scratch();
    const int columns = b.columnEnd - b.columnBegin;
    s.first.resize(columns);
    const float shiftX = static_cast<float>(b.offsetX) / z;
    for (int j = 0; j < columns; ++j)
        s.first[j] = clampIndex(static_cast<float>(b.columnBegin + j) / z + shiftX + 0.5f, b.sourceWidth - 1);
    const int* sourceColumns = s.first.data();
    const float shiftY = static_cast<float>(b.offsetY) / z;
    util::parallelRows(b.rowEnd - b.rowBegin, b.work(), [&](int begin, int end) {
        for (int i = b.rowBegin + begin; i < b.rowBegin + end; ++i) {
            const int row = clampIndex(static_cast<float>(i) / z + shiftY + 0.5f, b.sourceHeight - 1);
            const T* sourceRow = b.sourcePixel(row, 0);
            T* out = b.destinationPixel(i, b.columnBegin);
            if (b.channels == 1) {
                for (int j = 0; j < columns; ++j)
                    out[j] = sourceRow[sourceColumns[j]];
            } else {
                for (int j = 0; j < columns; ++j, out += b.channels)
                    std::memcpy(out, sourceRow + static_cast<std::ptrdiff_t>(sourceColumns[j]) * b.channels,
                                sizeof(T) * b.channels);
            }
        }
    });
}

// --- bilinear ------------------------------------------------------------------

// The source index and fraction of a position; the fraction is 0 at the last
// index and when it is 0.01 or less.
inline int bilinearIndex(float position, int count, float& fraction)
{
    const int index = clampIndex(position, count - 1);
    fraction = 0.0f;
    if (index + 1 < count && position > 0.0f) {
        const float f = position - static_cast<float>(index);
        if (f > 0.01)
            fraction = f;
    }
    return index;
}

// One row of the one-sample bilinear zoom from gathered source rows (the
// left and right neighbours of every column), branch-free so that it
// vectorises. The right neighbour is the column itself where the fraction is
// 0, so the upper value is exactly s00 there; a pixel whose two fractions are
// both 0 is the source value itself.
template<typename T, bool Vertical>
QX_WIDE_LOOP void bilinearRow(const float* __restrict topLeft, const float* __restrict topRight,
                              const float* __restrict bottomLeft, const float* __restrict bottomRight,
                              T* __restrict out, const float* __restrict fractions, int columns, float fy)
{
    for (int j = 0; j < columns; ++j) {
        const float fx = fractions[j];
        const float s00 = topLeft[j];
        const float s01 = topRight[j];
        const float upper = s00 + (s01 - s00) * fx;
        if constexpr (Vertical) {
            const float s10 = bottomLeft[j];
            const float s11 = bottomRight[j];
            const float lower = s10 + (s11 - s10) * fx;
            out[j] = static_cast<T>(static_cast<int>(upper + (lower - upper) * fy + 0.5f));
        } else {
            const T v = static_cast<T>(static_cast<int>(upper + 0.5f));
            out[j] = fx != 0.0f ? v : static_cast<T>(static_cast<int>(s00));
        }
    }
}

// The bilinear zoom of one sample per pixel; the column tables of s are
// filled.
template<typename T>
void bilinearOneChannel(const Block<T>& b, float z, Scratch& s)
{
    const int columns = b.columnEnd - b.columnBegin;
    s.count.resize(columns);
    for (int j = 0; j < columns; ++j)
        s.count[j] = s.fractions[j] != 0.0f ? s.first[j] + 1 : s.first[j];
    const PairColumns pairs{s.first.data(), s.count.data(), nullptr, nullptr, 0, columns};
    const float* fractions = s.fractions.data();
    const float shiftY = static_cast<float>(b.offsetY) / z;
    struct Context {
        const Block<T>* b;
        const PairColumns* pairs;
        const float* fractions;
        int columns;
        float z;
        float shiftY;
    } context{&b, &pairs, fractions, columns, z, shiftY};
    util::parallelRows(b.rowEnd - b.rowBegin, b.work(), [context](int begin, int end) {
        const Block<T>& b = *context.b;
        GatheredRows<T> gathered(b, *context.pairs, scratch().rowValues);
        const int columns = context.columns;
        for (int i = b.rowBegin + begin; i < b.rowBegin + end; ++i) {
            float fy = 0.0f;
            const int row = bilinearIndex(static_cast<float>(i) / context.z + context.shiftY, b.sourceHeight, fy);
            T* out = b.destinationPixel(i, b.columnBegin);
            const float* top = gathered.row(row, fy != 0.0f ? row + 1 : -1);
            if (fy != 0.0f) {
                const float* bottom = gathered.row(row + 1, row);
                bilinearRow<T, true>(top, top + columns, bottom, bottom + columns, out, context.fractions, columns,
                                     fy);
            } else {
                bilinearRow<T, false>(top, top + columns, top, top + columns, out, context.fractions, columns, fy);
            }
        }
    });
}

template<typename T>
void bilinear(const Block<T>& b, float z)
{
    if (b.sourceWidth < 2 || b.sourceHeight < 2)
        return;
    Scratch& s = scratch();
    const int columns = b.columnEnd - b.columnBegin;
    s.first.resize(columns);
    s.fractions.resize(columns);
    const float shiftX = static_cast<float>(b.offsetX) / z;
    for (int j = 0; j < columns; ++j)
        s.first[j] = bilinearIndex(static_cast<float>(b.columnBegin + j) / z + shiftX, b.sourceWidth, s.fractions[j]);
    const int* sourceColumns = s.first.data();
    const float* columnFractions = s.fractions.data();
    const float shiftY = static_cast<float>(b.offsetY) / z;
    const int channels = b.channels;
    if (channels == 1) {
        bilinearOneChannel(b, z, s);
        return;
    }
    util::parallelRows(b.rowEnd - b.rowBegin, b.work(), [&](int begin, int end) {
        for (int i = b.rowBegin + begin; i < b.rowBegin + end; ++i) {
            float fy = 0.0f;
            const int row = bilinearIndex(static_cast<float>(i) / z + shiftY, b.sourceHeight, fy);
            const T* top = b.sourcePixel(row, 0);
            const T* bottom = fy != 0.0f ? top + b.sourceStride : top;
            T* out = b.destinationPixel(i, b.columnBegin);
            for (int j = 0; j < columns; ++j) {
                const float fx = columnFractions[j];
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(sourceColumns[j]) * channels;
                for (int k = 0; k < channels; ++k, ++out) {
                    const float s00 = static_cast<float>(top[at + k]);
                    if (fx != 0.0f) {
                        const float s01 = static_cast<float>(top[at + channels + k]);
                        const float upper = s00 + (s01 - s00) * fx;
                        if (fy != 0.0f) {
                            const float s10 = static_cast<float>(bottom[at + k]);
                            const float s11 = static_cast<float>(bottom[at + channels + k]);
                            const float lower = s10 + (s11 - s10) * fx;
                            *out = static_cast<T>(static_cast<int>(upper + (lower - upper) * fy + 0.5f));
                        } else {
                            *out = static_cast<T>(static_cast<int>(upper + 0.5f));
                        }
                    } else if (fy != 0.0f) {
                        const float s10 = static_cast<float>(bottom[at + k]);
                        *out = static_cast<T>(static_cast<int>(s00 + (s10 - s00) * fy + 0.5f));
                    } else {
                        *out = top[at + k];
                    }
                }
            }
        }
    });
}

// --- bicubic -------------------------------------------------------------------

// One destination row of the bicubic zoom from the four row values of every
// column: the cubic down the columns at fy.
template<typename T>
QX_WIDE_LOOP void bicubicColumnRow(const float* __restrict q0, const float* __restrict q1, const float* __restrict q2,
                                   const float* __restrict q3, T* __restrict out, int columns, float fy, float fy2,
                                   float fy3, int lowest, int highest)
{
    for (int j = 0; j < columns; ++j) {
        float a[4];
        BicubicCache::cubicCoefficients(a, q0[j], q1[j], q2[j], q3[j]);
        out[j] = static_cast<T>(BicubicCache::finalValue(BicubicCache::cubicValue(a, fy, fy2, fy3), lowest, highest));
    }
}

// One sample per pixel: the same arithmetic as BicubicCache, arranged by
// rows. Destination rows that fall into the same source row of cells share
// the four row values of every column, so only the cubic down the column is
// evaluated again.
template<typename T>
void bicubicOneChannel(const Block<T>& b, double zoom, bool borderHigh, int lowest, int highest)
{
    Scratch& s = scratch();
    const int columns = b.columnEnd - b.columnBegin;
    s.first.resize(columns);
    s.fractions.resize(columns);
    for (int j = 0; j < columns; ++j) {
        const double sx = (b.offsetX + b.columnBegin + j) / zoom;
        s.first[j] = static_cast<int>(sx);
        s.fractions[j] = static_cast<float>(sx - s.first[j]);
    }
    const int* cellX = s.first.data();
    const float* fractionX = s.fractions.data();
    const int firstCell = cellX[0];
    const int cells = cellX[columns - 1] - firstCell + 1;
    const float border = static_cast<float>(borderHigh ? highest : lowest);

    util::parallelRows(b.rowEnd - b.rowBegin, b.work() * 8, [&](int begin, int end) {
        Scratch& own = scratch();
        own.coefficients.resize(static_cast<std::size_t>(cells) * 16);
        own.rowValues.resize(static_cast<std::size_t>(columns) * 4);
        const int span = cells + 3;
        own.paddedRows.resize(static_cast<std::size_t>(span) * 4);
        float* coefficients = own.coefficients.data();
        float* rowValues = own.rowValues.data();
        float* padded = own.paddedRows.data();
        bool filled = false;
        int cachedCellY = 0;
        for (int i = b.rowBegin + begin; i < b.rowBegin + end; ++i) {
            const double sy = (b.offsetY + i) / zoom;
            const int cellY = static_cast<int>(sy);
            const float fy = static_cast<float>(sy - cellY);
            if (!filled || cellY != cachedCellY) {
                // The four source rows at columns firstCell - 1 ..
                // firstCell + cells + 1, the border outside the source.
                for (int r = 0; r < 4; ++r) {
                    const int row = cellY - 1 + r;
                    float* line = padded + static_cast<std::ptrdiff_t>(r) * span;
                    const int inBegin = std::clamp(1 - firstCell, 0, span);
                    const int inEnd = row >= 0 && row < b.sourceHeight
                                          ? std::clamp(b.sourceWidth - firstCell + 1, inBegin, span)
                                          : inBegin;
                    std::fill(line, line + inBegin, border);
                    if (inEnd > inBegin) {
                        const T* from = b.sourcePixel(row, firstCell - 1 + inBegin);
                        for (int k = inBegin; k < inEnd; ++k)
                            line[k] = static_cast<float>(from[k - inBegin]);
                    }
                    std::fill(line + inEnd, line + span, border);
                }
                for (int c = 0; c < cells; ++c)
                    for (int r = 0; r < 4; ++r) {
                        const float* p = padded + static_cast<std::ptrdiff_t>(r) * span + c;
                        BicubicCache::cubicCoefficients(coefficients + c * 16 + r * 4, p[0], p[1], p[2], p[3]);
                    }
                for (int j = 0; j < columns; ++j) {
                    const float f = fractionX[j];
                    const float f2 = f * f;
                    const float f3 = f2 * f;
                    const float* a = coefficients + (cellX[j] - firstCell) * 16;
                    for (int r = 0; r < 4; ++r)
                        rowValues[r * columns + j] = BicubicCache::cubicValue(a + r * 4, f, f2, f3);
                }
                filled = true;
                cachedCellY = cellY;
            }
            const float fy2 = fy * fy;
            const float fy3 = fy2 * fy;
            const float* q0 = rowValues;
            const float* q1 = rowValues + columns;
            const float* q2 = rowValues + 2 * columns;
            const float* q3 = rowValues + 3 * columns;
            bicubicColumnRow(q0, q1, q2, q3, b.destinationPixel(i, b.columnBegin), columns, fy, fy2, fy3, lowest,
                             highest);
        }
    });
}

template<typename T>
void bicubic(const Block<T>& b, double zoom, bool borderHigh, int lowest, int highest)
{
    if (b.channels > BicubicCache::maxChannels)
        return;
    if (b.channels == 1) {
        bicubicOneChannel(b, zoom, borderHigh, lowest, highest);
        return;
    }
    const util::SampleBlock<const T> source{b.source, b.sourceWidth, b.sourceHeight, static_cast<int>(b.sourceStride),
                                            b.channels};
    util::parallelRows(b.rowEnd - b.rowBegin, b.work() * 8, [&](int begin, int end) {
        BicubicCache cache;
        for (int i = b.rowBegin + begin; i < b.rowBegin + end; ++i) {
            T* out = b.destinationPixel(i, b.columnBegin);
            for (int j = b.columnBegin; j < b.columnEnd; ++j, out += b.channels)
                cache.sample(out, source, b.offsetX + j, b.offsetY + i, zoom, borderHigh, lowest, highest);
        }
    });
}

// --- dispatch ------------------------------------------------------------------

template<typename T>
void runMode(const Block<T>& b, int mode, double zoom, bool borderHigh, const Range<T>& range)
{
    if (b.rowBegin >= b.rowEnd || b.columnBegin >= b.columnEnd)
        return;
    const float z = static_cast<float>(zoom);
    switch (mode) {
    case 0:
        areaAverage(b, z, range.lowest, range.highest);
        break;
    case 1:
        nearest(b, z);
        break;
    case 2:
    case 3:
        bilinear(b, z);
        break;
    default:
        bicubic(b, zoom, borderHigh, range.lowest, range.highest);
        break;
    }
}

template<typename T>
void fitted(Block<T> b, double zoom, bool borderHigh, const util::ZoomFit& fit, const Range<T>& range)
{
    const T fill = fit.fillAllBits ? static_cast<T>(~T(0)) : T(0);
    for (int i = 0; i < b.height; ++i) {
        T* row = b.destination + i * b.destinationStride;
        std::fill(row, row + b.destinationStride, fill);
    }
    const double sw = std::round(zoom * fit.imageWidth);
    const double sh = std::round(zoom * fit.imageHeight);
    const long long scaledWidth = std::isfinite(sw) ? static_cast<long long>(std::clamp(sw, -1e15, 1e15)) : 0;
    const long long scaledHeight = std::isfinite(sh) ? static_cast<long long>(std::clamp(sh, -1e15, 1e15)) : 0;
    const long long px = fit.panX < 0 || !std::isfinite(fit.panX) ? 0 : static_cast<long long>(std::min(fit.panX, 1e15));
    const long long py = fit.panY < 0 || !std::isfinite(fit.panY) ? 0 : static_cast<long long>(std::min(fit.panY, 1e15));
    const long long vw = fit.view ? fit.view[0] : 0;
    const long long vh = fit.view ? fit.view[1] : 0;
    const long long width = b.width;
    const long long height = b.height;
    long long skipLeft = 0;
    long long cutRight = 0;
    long long skipTop = 0;
    long long cutBottom = 0;
    if (static_cast<double>(vw) / static_cast<double>(vh) >= fit.imageWidth / fit.imageHeight) {
        const long long left = (vw - scaledWidth) / 2;
        skipLeft = std::max(0LL, left - px);
        if (left + scaledWidth - px - width >= 1)
            cutRight = 0;
        else if (vw - px - width < 1)
            cutRight = left;
        else
            cutRight = left + px + width - vw;
    } else {
        const long long top = (vh - scaledHeight) / 2;
        skipTop = std::max(0LL, top - py);
        if (top + scaledHeight - py - height > 0)
            cutBottom = 0;
        else if (vh - py - height > 0)
            cutBottom = top + py + height - vh;
        else
            cutBottom = top;
    }
    b.columnBegin = static_cast<int>(std::clamp(skipLeft, 0LL, width));
    b.columnEnd = static_cast<int>(std::clamp(width - cutRight, static_cast<long long>(b.columnBegin), width));
    b.rowBegin = static_cast<int>(std::clamp(skipTop, 0LL, height));
    b.rowEnd = static_cast<int>(std::clamp(height - cutBottom, static_cast<long long>(b.rowBegin), height));
    runMode(b, fit.subMode == 5 ? 4 : fit.subMode, zoom, borderHigh, range);
}

template<typename T>
bool zoomBlock(const util::Source<T>& source, const util::ZoomWindow<T>& destination,
               const util::ZoomSettings& settings, const Range<T>& range)
{
    const int channels = source.channels;
    const double zoom = settings.zoom;
    if (!source.data || !destination.data || source.width <= 0 || source.height <= 0 || destination.width <= 0 ||
        destination.height <= 0 || channels < 1 || !(zoom > 0.0) || !std::isfinite(zoom) ||
        source.stride < source.width * channels || destination.stride < destination.width * channels)
        return false;
    Block<T> b{source.data,        source.width,        source.height,    source.stride,
               destination.data,   destination.offsetX, destination.offsetY, destination.width,
               destination.height, destination.stride,  channels,         0,
               destination.height, 0,                   destination.width};
    const int mode = static_cast<int>(settings.mode);
    if (zoom == 1.0) {
        copyWindow(b);
        return true;
    }
    if (settings.mode == util::Interpolation::Fitted)
        fitted(b, zoom, settings.borderHigh, settings.fit, range);
    else
        runMode(b, mode, zoom, settings.borderHigh, range);
    return true;
}

template<typename T>
void placeBlock(const util::Source<T>& block, const util::SampleBlock<T>& destination, int x, int y, T background)
{
    const int channels = block.channels;
    const int blockWidth = block.width;
    const int blockHeight = block.height;
    const int destinationWidth = destination.width;
    const int destinationHeight = destination.height;
    if (!block.data || !destination.data || channels < 1 || x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 ||
        x + blockWidth > destinationWidth || y + blockHeight > destinationHeight)
        return;
    const std::size_t rowSamples = static_cast<std::size_t>(destinationWidth) * channels;
    const std::size_t left = static_cast<std::size_t>(x) * channels;
    const std::size_t middle = static_cast<std::size_t>(blockWidth) * channels;
    util::parallelRows(destinationHeight, rowSamples * destinationHeight, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            T* row = destination.data + rowSamples * i;
            if (i < y || i >= y + blockHeight) {
                std::fill(row, row + rowSamples, background);
                continue;
            }
            std::fill(row, row + left, background);
            std::memcpy(row + left, block.data + middle * (i - y), middle * sizeof(T));
            std::fill(row + left + middle, row + rowSamples, background);
        }
    });
}

template<typename T>
bool resample(const util::Source<T>& source, util::NamedBuffer* target, const util::ZoomPlacement& placement,
              int* origin, const Range<T>& range)
{
    const int channels = source.channels;
    const int targetWidth = placement.width;
    const int targetHeight = placement.height;
    const double zoom = placement.zoom;
    if (!source.data || !target || targetWidth <= 0 || targetHeight <= 0 || channels < 1 || !(zoom > 0.0) ||
        !std::isfinite(zoom) || !std::isfinite(placement.panX) || !std::isfinite(placement.panY))
        return false;
    const double zoomedWidth = source.width * zoom;
    const double zoomedHeight = source.height * zoom;
    const double leftEdge = std::round((targetWidth - zoomedWidth) * 0.5 + placement.panX);
    const double topEdge = std::round((targetHeight - zoomedHeight) * 0.5 + placement.panY);
    const double rightEdge = leftEdge + std::round(zoomedWidth);
    const double bottomEdge = topEdge + std::round(zoomedHeight);
    // Edges far outside the target are held at a distance that keeps the
    // integer arithmetic exact.
    constexpr double far = 1 << 30;
    const int left = static_cast<int>(std::clamp(leftEdge, -far, far));
    const int top = static_cast<int>(std::clamp(topEdge, -far, far));
    if (origin) {
        origin[0] = left;
        origin[1] = top;
    }
    const int visibleLeft = std::max(0, left);
    const int visibleTop = std::max(0, top);
    const int visibleRight = static_cast<int>(std::clamp(rightEdge, -far, static_cast<double>(targetWidth)));
    const int visibleBottom = static_cast<int>(std::clamp(bottomEdge, -far, static_cast<double>(targetHeight)));
    if (visibleRight <= visibleLeft || visibleBottom <= visibleTop)
        return false;
    const int visibleWidth = visibleRight - visibleLeft;
    const int visibleHeight = visibleBottom - visibleTop;

    std::size_t blockSamples = 0;
    std::size_t targetBytes = 0;
    if (!util::checkedProduct({static_cast<std::size_t>(visibleWidth), static_cast<std::size_t>(visibleHeight),
                                   static_cast<std::size_t>(channels)},
                                  blockSamples) ||
        !util::checkedProduct({static_cast<std::size_t>(targetWidth), static_cast<std::size_t>(targetHeight),
                                   static_cast<std::size_t>(channels), sizeof(T)},
                                  targetBytes))
        return false;
    std::vector<T>& block = resampleBlock<T>;
    block.resize(blockSamples);
    zoomBlock<T>(source,
                 {block.data(), visibleLeft - left, visibleTop - top, visibleWidth, visibleHeight,
                  visibleWidth * channels},
                 {zoom, placement.mode, false, {}}, range);
    if (!target->allocate(targetBytes, false))
        return false;
    placeBlock<T>({block.data(), visibleWidth, visibleHeight, visibleWidth * channels, channels},
                  {reinterpret_cast<T*>(target->data()), targetWidth, targetHeight, targetWidth * channels, channels},
                  visibleLeft, visibleTop, range.background);
    return true;
}

} // namespace

void util::zoom16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination,
                  const ZoomSettings& settings)
{
    zoomBlock(source, destination, settings, signedRange);
}

void util::zoom16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                   const ZoomSettings& settings)
{
    zoomBlock(source, destination, settings, unsignedRange);
}

void util::zoom12(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                  const ZoomSettings& settings)
{
    zoomBlock(source, destination, settings, twelveBitRange);
}

bool util::zoom8(const Source<std::uint8_t>& source, const ZoomWindow<std::uint8_t>& destination,
                 const ZoomSettings& settings)
{
    return zoomBlock(source, destination, settings, byteRange);
}

void util::zoomAreaAverage16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination,
                             float zoom)
{
    zoomBlock(source, destination, {zoom, Interpolation::AreaAverage}, signedRange);
}

void util::zoomAreaAverage16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                              float zoom, int highest)
{
    zoomBlock(source, destination, {zoom, Interpolation::AreaAverage},
              Range<std::uint16_t>{0, std::clamp(highest, 0, 65535), 0});
}

void util::zoomBilinear16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination,
                          float zoom)
{
    zoomBlock(source, destination, {zoom, Interpolation::Bilinear}, signedRange);
}

void util::zoomBilinear16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                           float zoom)
{
    zoomBlock(source, destination, {zoom, Interpolation::Bilinear}, unsignedRange);
}

void util::zoomFitted16(const Source<std::int16_t>& source, const ZoomWindow<std::int16_t>& destination, double zoom,
                        bool borderHigh, const ZoomFit& fit)
{
    zoomBlock(source, destination, {zoom, Interpolation::Fitted, borderHigh, fit}, signedRange);
}

void util::zoomFitted16u(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                         double zoom, bool borderHigh, const ZoomFit& fit)
{
    zoomBlock(source, destination, {zoom, Interpolation::Fitted, borderHigh, fit}, unsignedRange);
}

void util::zoomFitted12(const Source<std::uint16_t>& source, const ZoomWindow<std::uint16_t>& destination,
                        double zoom, bool borderHigh, const ZoomFit& fit)
{
    zoomBlock(source, destination, {zoom, Interpolation::Fitted, borderHigh, fit}, twelveBitRange);
}

bool util::resample8(const Source<std::uint8_t>& source, NamedBuffer* target, const ZoomPlacement& placement,
                     int* origin)
{
    return resample(source, target, placement, origin, byteRange);
}

bool util::resample16(const Source<std::int16_t>& source, NamedBuffer* target, const ZoomPlacement& placement,
                      int* origin)
{
    return resample(source, target, placement, origin, signedRange);
}

bool util::resample16u(const Source<std::uint16_t>& source, NamedBuffer* target, const ZoomPlacement& placement,
                       int* origin)
{
    return resample(source, target, placement, origin, unsignedRange);
}

void util::placeBlock8(const Source<std::uint8_t>& block, const SampleBlock<std::uint8_t>& destination, int x, int y)
{
    placeBlock(block, destination, x, y, byteRange.background);
}

void util::placeBlock16(const Source<std::int16_t>& block, const SampleBlock<std::int16_t>& destination, int x, int y)
{
    placeBlock(block, destination, x, y, signedRange.background);
}

void util::placeBlock16u(const Source<std::uint16_t>& block, const SampleBlock<std::uint16_t>& destination, int x,
                         int y)
{
    placeBlock(block, destination, x, y, unsignedRange.background);
}
