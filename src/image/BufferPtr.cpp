#include "image/BufferPtr.h"

#include "image/DataBuffer.h"
#include "image/MapBuffer.h"

#include <new>

namespace util {

template<typename T>
IBufferObject* createBuffer(const std::string& name, std::size_t count)
{
    if (getBufferMode() == 2)
        return new (std::nothrow) MapBuffer<T>(count);
    return new (std::nothrow) DataBuffer<T>(name, count);
}

template<typename T>
IBufferObject* copyBuffer(IBufferObject& source)
{
    IBufferObject* copy = createBuffer<T>({}, 0);
    if (copy)
        copy->copyFrom(source);
    return copy;
}

template IBufferObject* createBuffer<unsigned char>(const std::string&, std::size_t);
template IBufferObject* createBuffer<short>(const std::string&, std::size_t);
template IBufferObject* createBuffer<unsigned short>(const std::string&, std::size_t);
template IBufferObject* copyBuffer<short>(IBufferObject&);
template IBufferObject* copyBuffer<unsigned short>(IBufferObject&);
template IBufferObject* copyBuffer<unsigned char>(IBufferObject&);

} // namespace util
