#include "TestSource.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The nearest folder above the running executable that holds this file's
// folder.
std::string findFromExecutable()
{
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (; !ec && !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "tests/support/TestSource.h", ec))
            return dir.string();
        if (dir == dir.root_path())
            break;
    }
    return ".";
}

}  // namespace

const char* testSourceDir()
{
    static const std::string dir = [] {
        const char* set = std::getenv("QX_TEST_SOURCE_DIR");
        return set && *set ? std::string(set) : findFromExecutable();
    }();
    return dir.c_str();
}
