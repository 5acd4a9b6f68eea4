#include "app/base/KeyValueRecord.h"

#include "app/base/KeyValueFields.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kMaxField = 0xFFFF;

} // namespace

KeyValueRecord::KeyValueRecord(std::string name) : name_(std::move(name)) {}

void KeyValueRecord::setValue(bool flag, const std::string& key, const std::string& value)
{
    const auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& kv) { return kv->key == key; });
    if (it != values_.end()) {
        (*it)->flag = flag;
        (*it)->value = value;
        return;
    }
    values_.push_back(std::make_unique<KeyValue>(flag, key, value));
}

bool KeyValueRecord::fitsBlock() const
{
    if (name_.size() > kMaxField || text_.size() > kMaxField || values_.size() > kMaxField)
        return false;
    return std::all_of(values_.begin(), values_.end(),
                       [](const auto& kv) { return kv->key.size() <= kMaxField && kv->value.size() <= kMaxField; });
}

std::size_t KeyValueRecord::byteSize() const
{
    std::size_t bytes = KeyValueFields::textBytes(name_) + KeyValueFields::textBytes(text_) + 1;
    if (!values_.empty()) {
        bytes += KeyValueFields::kHeaderBytes;
        for (const auto& kv : values_)
            bytes += kv->byteSize();
    }
    return bytes;
}

void KeyValueRecord::write(std::vector<std::uint8_t>& out) const
{
    KeyValueFields::putText(out, kTagName, name_);
    KeyValueFields::putText(out, kTagText, text_);
    if (!values_.empty()) {
        KeyValueFields::putHeader(out, kTagValues, values_.size());
        for (const auto& kv : values_)
            kv->write(out);
    }
    out.push_back(kTagEnd);
}

std::size_t KeyValueRecord::read(const std::uint8_t* data, std::size_t size)
{
    return KeyValueFields::readFields(data, size, [&](std::uint8_t tag, std::size_t length, std::size_t pos) {
        switch (tag) {
        case kTagName:
        case kTagText:
            return KeyValueFields::readText(data, size, pos, length, tag == kTagName ? name_ : text_)
                       ? length
                       : KeyValueFields::kCutOff;
        case kTagValues: {
            // length counts the key-values that follow.
            std::size_t end = pos;
            for (std::size_t i = 0; i < length; ++i) {
                if (end >= size)
                    return KeyValueFields::kCutOff;
                auto kv = std::make_unique<KeyValue>();
                const std::size_t used = kv->read(data + end, size - end);
                values_.push_back(std::move(kv));
                if (used == 0)
                    return KeyValueFields::kCutOff;
                end += used;
            }
            return end - pos;
        }
        default:
            return std::size_t(0);
        }
    });
}
