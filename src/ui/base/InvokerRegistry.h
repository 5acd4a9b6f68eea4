#pragma once

// Handles for invokers, so that a message carrying a handle can run an
// operation of an object that may be gone by the time the message arrives.
// Handles are increasing numbers that are never given out twice, so a late
// message never reaches a newer object. The registry owns what is registered
// in it. User-interface thread only.

#include <cstdint>

class IInvoker;

using HINVOKER = std::uint64_t;

namespace util {

// The new handle of invoker (owned from now on); 0, and nothing stored, for a
// null invoker.
HINVOKER registerInvoker(IInvoker* invoker);
// The invoker of a handle, or null when it is not registered.
IInvoker* findInvoker(HINVOKER handle);
// Removes the handle and deletes its invoker; an unknown handle is ignored.
void releaseInvoker(HINVOKER handle);
// The result of the handle's invoker run with argument, or -1 when the handle
// is not registered (the answer of the invoker message).
std::int32_t runInvoker(HINVOKER handle, void* argument);

} // namespace util
