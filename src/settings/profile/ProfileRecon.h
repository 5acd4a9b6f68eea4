#pragma once

// The reconstruction part of a display profile: the thick-slab projection a
// matching stack starts with (method, slab thickness and distance, each with
// five presets for the Slab1..Slab5 commands and a flag for values in
// pixels), the feet-first flip, a second method and an angle.

#include <array>
#include <memory>
#include <string>

class IniFile;

class ProfileRecon {
public:
    static constexpr int kPresetCount = 5;
    // Projection methods (MPVR_METHOD; VRM_METHOD knows 1 to 3).
    enum Method { methodNone = 0, methodMip = 1, methodMinip = 2, methodAverage = 3 };

    ProfileRecon() = default;
    ProfileRecon(const ProfileRecon&) = default;
    ProfileRecon& operator=(const ProfileRecon&) = default;
    virtual ~ProfileRecon();

    std::unique_ptr<ProfileRecon> clone() const;
    void copy(const ProfileRecon& other);
    void read(bool isDefault, const IniFile& ini, const std::string& section);
    void write(bool isDefault, IniFile& ini, const std::string& section) const;

    friend bool operator==(const ProfileRecon&, const ProfileRecon&) = default;

    bool exists = false;                                                      // EXIST
    int method = methodNone;                                                  // MPVR_METHOD
    double slab = 3;                                                          // SLAB
    bool slabPixel = false;                                                   // SLAB in pixels ("p")
    std::array<double, kPresetCount> slabEntries{20, 10, 7, 3, 1};            // SLAB_ENTRY:1..5
    std::array<bool, kPresetCount> slabEntryPixels{};                         // their pixel flags
    double distance = 3;                                                      // DISTANCE
    bool distancePixel = false;                                               // DISTANCE in pixels
    std::array<double, kPresetCount> distanceEntries{20, 10, 7, 3, 1};        // DISTANCE_ENTRY:1..5
    std::array<bool, kPresetCount> distanceEntryPixels{};                     // their pixel flags
    bool feetFirstFlip = false;                                               // MPVR_FEETFIRST_FLIP
    int vrmMethod = methodMip;                                                // VRM_METHOD
    int degree = 15;                                                          // DEGREE
};
