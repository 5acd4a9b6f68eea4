#pragma once

// The one interface behind every block of pixel or sample data: stored
// values, renderings, decoder output, counts. Callers reach the bytes only
// between lock() and unlock(), as a rule through util::BufferPtr.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class IniFile;

namespace util {

class IBufferObject {
public:
    // How the storage is held; copies between kinds go through the bytes.
    enum class Kind { Memory, MappedFile };

    IBufferObject() = default;
    IBufferObject(const IBufferObject&) = delete;
    IBufferObject& operator=(const IBufferObject&) = delete;
    virtual ~IBufferObject() = default;

    // Makes data() valid until the matching unlock(); calls nest.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Bytes held (element count times element size); 0 without storage.
    virtual std::size_t size() const = 0;
    // Storage for count elements; 0 releases it. False, and no storage, when
    // the size overflows, passes the buffer size limit or cannot be had.
    virtual bool allocate(std::size_t count) = 0;
    // Becomes an independent copy of the other's bytes. False when the
    // element sizes differ or the storage cannot be had.
    virtual bool copyFrom(IBufferObject& other) = 0;
    // Uses the other's storage where the kinds allow it (memory buffers keep
    // a reference of their own, so the storage outlives the other buffer);
    // otherwise the same as copyFrom.
    virtual bool attach(IBufferObject& other) = 0;
    // Sets the valid mark of the storage, where the storage has one.
    virtual void setValid(bool valid) = 0;
    // The first byte; null without storage (and for a mapped file while it
    // is not locked).
    virtual void* data() const = 0;

    virtual Kind kind() const = 0;
    virtual std::size_t elementSize() const = 0;
};

// count × elementSize in bytes, false when it overflows or exceeds the
// buffer size limit.
bool checkedBufferBytes(std::size_t count, std::size_t elementSize, std::size_t& bytes);
// The product of the factors (rows, columns, samples, frames ...), false when
// it overflows size_t. Data from files is multiplied only through it.
bool checkedProduct(std::initializer_list<std::size_t> factors, std::size_t& product);

// The largest buffer in bytes that may be allocated (16 GiB unless set).
std::size_t getBufferSizeLimit();
void setBufferSizeLimit(std::size_t bytes);

// The storage mode of new image buffers: 2 temporary mapped files, any other
// value memory; 0 until the start-up sets it.
void setBufferMode(int mode);
int getBufferMode();
// The folder of the temporary mapped files; empty: the system's temporary
// folder.
void setTempFolder(const std::string& folder);
std::string getTempFolder();
// The start-up's part: the work folder's "Cache" sub-folder is emptied and
// becomes the temporary folder; [CACHE] "TEMPFILE_EXIST32" of the start-up
// settings (default true) selects mapped files (2), else memory (1). False
// when the folder cannot be made (the buffers then stay in memory).
bool setupBufferStorage(const std::string& workFolder, const IniFile* startupSettings);

} // namespace util
