#pragma once

// A job or a callback bound to one operation of one object: run with a
// pointer argument, it gives a signed 32-bit result.

#include <cstdint>

class IInvoker {
public:
    virtual ~IInvoker() = default;
    virtual std::int32_t invoke(void* argument) = 0;
};
