#include "image/IBufferObject.h"

#include "settings/IniFile.h"
#include "util/FileUtil.h"
#include "util/SystemUtil.h"

#include <atomic>
#include <limits>

namespace util {

namespace {

std::atomic<std::size_t> bufferSizeLimit{std::size_t(16) << 30};

} // namespace

bool checkedProduct(std::initializer_list<std::size_t> factors, std::size_t& product)
{
    std::size_t result = 1;
    for (std::size_t factor : factors) {
        if (factor != 0 && result > std::numeric_limits<std::size_t>::max() / factor)
            return false;
        result *= factor;
    }
    product = result;
    return true;
}

bool checkedBufferBytes(std::size_t count, std::size_t elementSize, std::size_t& bytes)
{
    std::size_t product = 0;
    if (!checkedProduct({count, elementSize}, product) || product > getBufferSizeLimit())
        return false;
    bytes = product;
    return true;
}

std::size_t getBufferSizeLimit() { return bufferSizeLimit.load(); }
void setBufferSizeLimit(std::size_t bytes) { bufferSizeLimit.store(bytes); }

// The start-up stores the mode and the folder with the other process-wide
// values; these are the names the buffer code reads them by.
void setBufferMode(int mode) { setTempFileMode(mode); }
int getBufferMode() { return getTempFileMode(); }
void setTempFolder(const std::string& folder) { setCacheFolder(folder.c_str()); }
std::string getTempFolder() { return getCacheFolder(); }

bool setupBufferStorage(const std::string& workFolder, const IniFile* startupSettings)
{
    const std::string cache = FileUtil::addBackslash(workFolder) + "Cache";
    if (FileUtil::getPathType(cache) != 2)
        FileUtil::removeFolder(cache.c_str());
    const bool made = FileUtil::makeFolder(cache, 0700);
    setTempFolder(made ? cache : std::string());
    const bool mapped = !startupSettings || startupSettings->getBool("CACHE", "TEMPFILE_EXIST32", true);
    setBufferMode(mapped && made ? 2 : 1);
    return made;
}

} // namespace util
