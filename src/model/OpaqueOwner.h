#pragma once

// Owns an object of a class that this layer only forward-declares (a class
// of a higher library, such as the mammography view parameters): whoever
// hands the object over knows its type and supplies how it is deleted and
// copied, so the owner can delete and duplicate it without seeing it.

#include <utility>

template<typename T>
class OpaqueOwner {
public:
    OpaqueOwner() = default;
    ~OpaqueOwner() { reset(); }
    OpaqueOwner(const OpaqueOwner&) = delete;
    OpaqueOwner& operator=(const OpaqueOwner&) = delete;

    // Takes the object; U must be complete where this is called.
    template<typename U = T>
    void reset(U* object)
    {
        reset();
        if (!object)
            return;
        object_ = object;
        delete_ = [](T* p) { delete static_cast<U*>(p); };
        copy_ = [](const T* p) -> T* { return new U(*static_cast<const U*>(p)); };
    }
    void reset()
    {
        if (object_)
            delete_(object_);
        object_ = nullptr;
    }
    // A new copy of the other's object (or nothing when it has none).
    void copyFrom(const OpaqueOwner& other)
    {
        if (&other == this)
            return;
        reset();
        if (other.object_) {
            object_ = other.copy_(other.object_);
            delete_ = other.delete_;
            copy_ = other.copy_;
        }
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
    void (*delete_)(T*) = nullptr;
    T* (*copy_)(const T*) = nullptr;
};
