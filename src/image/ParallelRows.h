#pragma once

// Splits a loop over rows into bands run on a fixed set of worker threads
// that live for the whole process; the calling thread takes a band too. A
// call allocates nothing: the work is handed over as a function pointer and
// a context. Small loops run on the caller alone.

#include <cstddef>

namespace util {

using RowBandFunction = void (*)(void* context, int begin, int end);

// Runs function(context, begin, end) over bands covering [0, rows) and
// returns when all are done. work is the cost of the whole loop in samples;
// below a few hundred thousand the loop runs as one band on the caller.
// Calls from inside a band run on the caller alone.
void parallelRowBands(int rows, std::size_t work, RowBandFunction function, void* context);

// The same for any callable taking (int begin, int end).
template<typename F>
void parallelRows(int rows, std::size_t work, F&& body)
{
    parallelRowBands(
        rows, work, [](void* context, int begin, int end) { (*static_cast<F*>(context))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// Threads that parallelRowBands uses, the caller included.
int parallelThreadCount();

} // namespace util
