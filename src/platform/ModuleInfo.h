#pragma once

// Loaded libraries, version texts of files and the desktop's standard
// folders.

#include <string>

namespace util {

// One loaded library, null when none. The library stays loaded until free,
// also past the handle, as long as something may hold one of its addresses.
class LibraryHandle {
public:
    LibraryHandle() = default;
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;

    // Forgets the current handle and loads the library by name (a path, or a
    // name the dynamic loader looks up); false, with a null handle, on failure.
    bool load(const std::string& name);
    // The export's address; null when nothing is loaded or it is missing.
    void* getProc(const char* exportName) const;
    // Unloads the library and forgets the handle: 1 when it was unloaded,
    // 0 when nothing was loaded or the loader refused.
    int free();
    bool isLoaded() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// The description, product version and legal notice of a file.
struct VersionStrings {
    std::string description;
    std::string productVersion;
    std::string legalCopyright;
};

// The version texts of one of this program's own files, from the constants
// the build gives them ("QXImage", "0, 1, 0, 0" for version 0.1.0); files of
// other makers carry no such record here and give three empty texts.
VersionStrings readVersionStrings(const std::string& path);
// For a module of this process (the executable or a loaded library, named
// by its file name): readVersionStrings of its path; else empty texts.
VersionStrings getModuleVersion(const std::string& moduleName);
// "0.0.0.0" for a name ending exactly in ".ini"; else the product version
// without blanks and with "," turned into "."; empty when there is none.
std::string getFileVersionText(const std::string& path);

// Folder ids of the desktop, in the numbering the settings use.
enum SpecialFolder {
    kFolderDesktop = 0x0000,
    kFolderDocuments = 0x0005,
    kFolderDesktopDirectory = 0x0010,
    kFolderAppData = 0x001a,
    kFolderLocalAppData = 0x001c,
    kFolderInternetCache = 0x0020,
    kFolderPictures = 0x0027,
    kFolderProfile = 0x0028,
};

// The folder's path; false, leaving path unchanged, for an unknown id or a
// folder the desktop does not name.
bool getSpecialFolder(int folderId, std::string& path);

} // namespace util
