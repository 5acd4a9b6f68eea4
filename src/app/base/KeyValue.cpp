#include "app/base/KeyValue.h"

#include "app/base/KeyValueFields.h"

#include <utility>

KeyValue::KeyValue(bool flag, std::string key, std::string value)
    : flag(flag), key(std::move(key)), value(std::move(value))
{
}

std::size_t KeyValue::byteSize() const
{
    return (flag ? KeyValueFields::kHeaderBytes + 1 : 0) + KeyValueFields::textBytes(key) +
           KeyValueFields::textBytes(value) + 1;
}

void KeyValue::write(std::vector<std::uint8_t>& out) const
{
    if (flag) {
        KeyValueFields::putHeader(out, kTagFlag, 1);
        out.push_back(1);
    }
    KeyValueFields::putText(out, kTagKey, key);
    KeyValueFields::putText(out, kTagValue, value);
    out.push_back(kTagEnd);
}

std::size_t KeyValue::read(const std::uint8_t* data, std::size_t size)
{
    return KeyValueFields::readFields(data, size, [&](std::uint8_t tag, std::size_t length, std::size_t pos) {
        switch (tag) {
        case kTagFlag:
            if (size - pos < length)
                return KeyValueFields::kCutOff;
            if (length == 1)
                flag = data[pos] == 1;
            return length;
        case kTagKey:
        case kTagValue:
            return KeyValueFields::readText(data, size, pos, length, tag == kTagKey ? key : value)
                       ? length
                       : KeyValueFields::kCutOff;
        default:
            return std::size_t(0);
        }
    });
}
