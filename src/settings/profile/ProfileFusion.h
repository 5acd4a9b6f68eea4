#pragma once

// The fusion part of a display profile: the fusion type two fused stacks
// start with, a colour LUT name and a blend rate for each group of fusion
// types (flat, density, plus, limit, subfuse, sub, abs), and the
// synchronisation and measurement flags of the fused display.

#include <memory>
#include <string>
#include <utility>

class IniFile;

class ProfileFusion {
public:
    // Fusion types, shared with the stack's fusion state and the fusion
    // commands. 7 to 9 have no word and use the density entry.
    enum Type {
        fusionFlat = 0, fusionDensity = 1, fusionPlus = 2, fusionLimitUp = 3, fusionLimitDown = 4,
        fusionSubFuseP = 5, fusionSubFuseM = 6, fusionSub = 10, fusionAbs = 11
    };

    ProfileFusion() = default;
    ProfileFusion(const ProfileFusion&) = default;
    ProfileFusion& operator=(const ProfileFusion&) = default;
    virtual ~ProfileFusion();

    std::unique_ptr<ProfileFusion> clone() const;
    void copy(const ProfileFusion& other);
    void read(bool isDefault, const IniFile& ini, const std::string& section);
    void write(bool isDefault, IniFile& ini, const std::string& section) const;

    // The LUT name and the rate of the entry a fusion type uses (any number).
    std::string getLut(int fusionType) const;
    int getRate(int fusionType) const;

    friend bool operator==(const ProfileFusion&, const ProfileFusion&) = default;

    bool exists = false;                       // EXIST
    int type = fusionDensity;                  // TYPE
    std::string initLut;                       // INITLUT: the flat entry
    int flatRate = 50;                         // FLAT_RATE
    std::string densityLut;                    // DENSITY_LUT
    int densityRate = 50;                      // DENSITY_RATE
    std::string plusLut;                       // PLUS_LUT
    int plusRate = 50;                         // PLUS_RATE
    std::string limitLut;                      // LIMIT_LUT: types 3 and 4
    int limitRate = 50;                        // LIMIT_RATE
    std::string subfuseLut;                    // SUBFUSE_LUT: types 5 and 6
    int subfuseRate = 50;                      // SUBFUSE_RATE
    std::string subLut;                        // SUB_LUT
    int subRate = 50;                          // SUB_RATE
    std::string absLut;                        // ABS_LUT
    int absRate = 50;                          // ABS_RATE
    bool syncSize = false;                     // SYNC_SIZE
    bool syncSlice = false;                    // SYNC_SLICE
    bool syncPosition = false;                 // SYNC_POSITION
    bool fusionMprSyncImagePosition = false;   // FUSIONMPRSYNCIMAGEPOSITION
    bool measuringFusionImage = false;         // MEASURING_FUSIONIMAGE

private:
    // The LUT and rate members of the entry the type uses.
    std::pair<const std::string*, const int*> entryOf(int fusionType) const;
};
