#pragma once

// A block of memory shared by name between the processes of this user: the
// file "<name>.shm" in the runtime folder, 0600, mapped shared. The writer
// makes the file under a temporary name, sizes and locks it (an exclusive
// flock held while the writer lives) and renames it into place, so it never
// opens an object someone else made; its end removes the file. A reader
// takes the block only when it is a regular file of this user closed to
// others, of the full size, and its writer still lives.

#include <cstddef>
#include <cstdint>
#include <string>

class NamedSharedMemory {
public:
    NamedSharedMemory() = default;
    ~NamedSharedMemory();
    NamedSharedMemory(const NamedSharedMemory&) = delete;
    NamedSharedMemory& operator=(const NamedSharedMemory&) = delete;

    // Makes a new zeroed block of size bytes under the name, replacing one of
    // the name that may be there; this object is its writer. False (with
    // errorText()) when the name is unusable, the runtime folder unsafe or a
    // system call fails.
    bool create(const std::string& name, std::size_t size);
    // Maps the block of a live writer; false when there is none or it is not
    // safe to take (see above). At most size bytes are mapped; a shorter
    // block is absent.
    bool open(const std::string& name, std::size_t size, bool writable);
    // Unmaps; a writer also removes its file (when it is still its own).
    void close();

    bool isOpen() const { return bytes != nullptr; }
    bool isWriter() const { return writer; }
    // The bytes; writableData() is null for a block opened read-only.
    const std::uint8_t* data() const { return bytes; }
    std::uint8_t* writableData() { return writable ? bytes : nullptr; }
    std::size_t size() const { return length; }

    // The byte at offset, read and set in place atomically; 0 and false out
    // of range or on a read-only block (setByte).
    std::uint8_t loadByte(std::size_t offset) const;
    bool storeByte(std::size_t offset, std::uint8_t value);

    const std::string& errorText() const { return error; }
    // The file of a name in the runtime folder; empty when the name or the
    // folder is unusable.
    static std::string pathOf(const std::string& name);

private:
    bool fail(const std::string& what);

    int fd = -1;
    std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    bool writer = false;
    bool writable = false;
    std::string path;
    std::string error;
};
