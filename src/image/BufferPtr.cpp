#include "image/BufferPtr.h"

#include "image/DataBuffer.h"
#include "image/MapBuffer.h"

#include <new>

namespace util {

template<typename T>
std::unique_ptr<IBufferObject> createBuffer(const std::string& name, std::size_t count)
{
    if (getBufferMode() == 2)
        return std::unique_ptr<IBufferObject>(new (std::nothrow) MapBuffer<T>(count));
    return std::unique_ptr<IBufferObject>(new (std::nothrow) DataBuffer<T>(name, count));
}

template<typename T>
std::unique_ptr<IBufferObject> copyBuffer(IBufferObject& source)
{
    std::unique_ptr<IBufferObject> copy = createBuffer<T>({}, 0);
    if (copy)
        copy->copyFrom(source);
    return copy;
}

template std::unique_ptr<IBufferObject> createBuffer<unsigned char>(const std::string&, std::size_t);
template std::unique_ptr<IBufferObject> createBuffer<short>(const std::string&, std::size_t);
template std::unique_ptr<IBufferObject> createBuffer<unsigned short>(const std::string&, std::size_t);
template std::unique_ptr<IBufferObject> copyBuffer<short>(IBufferObject&);
template std::unique_ptr<IBufferObject> copyBuffer<unsigned short>(IBufferObject&);
template std::unique_ptr<IBufferObject> copyBuffer<unsigned char>(IBufferObject&);

} // namespace util
