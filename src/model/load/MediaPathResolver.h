#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Resolves the paths that a medium names (DICOMDIR references, media index
// rows, the probes for the medium's own files) against the medium's root.
//
// A reference is bytes as stored: "\" counts as "/". Each component is taken
// as it stands when it exists; otherwise it is looked up in its folder with
// ASCII letters in any case and without a trailing ";1" on either side (as an
// ISO 9660 disc shows its names when mounted with Linux defaults); of several
// such entries the first in byte order wins. Absolute references (also
// "C:..." and "\\server\..."), ".." components, NUL bytes and results whose
// canonical form (symlinks resolved) lies outside the root are refused.
//
// The resolver caches folder listings and is not thread-safe; one resolver
// serves one reader on one thread.
class MediaPathResolver {
public:
    enum class Status { Found, Missing, Refused };
    struct Result {
        Status status = Status::Missing;
        // Found: the canonical path of the entry, inside the root.
        std::filesystem::path path;
        // Missing or Refused: why, for the log.
        std::string reason;
        bool found() const { return status == Status::Found; }
    };

    // The root is made canonical; a root that does not exist resolves
    // nothing.
    explicit MediaPathResolver(const std::filesystem::path& root);
    ~MediaPathResolver();
    MediaPathResolver(MediaPathResolver&&) noexcept;
    MediaPathResolver& operator=(MediaPathResolver&&) noexcept;
    MediaPathResolver(const MediaPathResolver&) = delete;
    MediaPathResolver& operator=(const MediaPathResolver&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // A reference relative to the root, confined to it.
    Result resolve(std::string_view reference) const;

    // A path given by a file from outside (a target list), not confined:
    // absolute as it stands, relative against base; "." and ".." are taken
    // lexically; missing components are looked up as in resolve(). Found
    // gives the path of the entry (not made canonical).
    static Result lookUp(std::string_view reference, const std::filesystem::path& base);

    // Whether a file name is the given medium file name ("DICOMDIR",
    // "index.qxx") or, with an extension (".tgt"), ends with it, ASCII
    // letters in any case and a trailing ";1" ignored.
    static bool isMediaName(std::string_view fileName, std::string_view expected);
    static bool hasMediaExtension(std::string_view fileName, std::string_view extension);

    // The name as compared: ASCII letters lower-cased, a trailing ";1"
    // (and the "." that ISO 9660 puts before it on names without an
    // extension) removed.
    static std::string foldName(std::string_view name);

    // Folder listings by folder, kept for the resolver's life.
    struct Cache;

private:
    std::filesystem::path root_;
    std::unique_ptr<Cache> cache_;
};
