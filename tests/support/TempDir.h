#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A private temporary folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes (creating folders) a file below the folder and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
    // The whole content of a file, or an empty text when it cannot be read.
    static std::string read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};

// The whole content of a file as bytes, or nothing when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file);

// A test fixture with its own temporary folder.
class TempDirTest : public ::testing::Test {
protected:
    TempDir tmp;
};
