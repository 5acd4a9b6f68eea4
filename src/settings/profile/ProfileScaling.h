#pragma once

// The scaling part of a display profile: how a matching image is sized in
// its pane (type and rate in percent), its three interpolation modes, the
// polynomial scale, the image cache size and the aspect flag of expansion,
// plus the display factor the viewer applies at run time to the real-size
// type.

#include <memory>
#include <string>

class IniFile;

class ProfileScaling {
public:
    // Scaling types (ScalingType).
    enum Type { scaleMag = 0, scaleFit = 1, scaleReal = 2, scaleWidth = 3, scaleHeight = 4, scaleIn = 5 };
    // Interpolation modes (REDUCE-, EXPAND- and EXTRAINTERPORATEMODE).
    enum Interpolation { interpolateBalance = 0, interpolateNone = 1, interpolateLinear = 2, interpolateCubic = 3,
                         interpolatePoly = 4 };

    ProfileScaling() = default;
    ProfileScaling(const ProfileScaling&) = default;
    ProfileScaling& operator=(const ProfileScaling&) = default;
    virtual ~ProfileScaling();

    // Copies carry the display factor.
    std::unique_ptr<ProfileScaling> clone() const;
    void copy(const ProfileScaling& other);
    // Leaves the display factor as it was.
    void read(bool isDefault, const IniFile& ini, const std::string& section);
    // Stores the rate as read, never the applied one.
    void write(bool isDefault, IniFile& ini, const std::string& section) const;
    // Copies EXIST, ScalingType, ScalingRate, the three interpolation modes,
    // PolynonmalScale and CacheImageBytes where the source value is not empty.
    static void copyKeys(IniFile& destination, const IniFile& source, const std::string& section);

    // Keeps the viewer's display factor for the real-size type (a factor
    // that is not finite is ignored).
    void applyDisplayFactor(double factor);
    // The rate the image is shown at, in percent: for the real-size type with
    // a display factor, the stored rate times the factor rounded half away
    // from zero (saturated); otherwise the stored rate.
    int appliedScalingRate() const;

    friend bool operator==(const ProfileScaling&, const ProfileScaling&) = default;

    bool exists = false;                             // EXIST
    int scalingType = scaleFit;                      // ScalingType
    int scalingRate = 100;                           // ScalingRate: percent, as stored
    int reduceInterpolateMode = interpolateNone;     // REDUCEINTERPORATEMODE
    int expandInterpolateMode = interpolateNone;     // EXPANDINTERPORATEMODE
    int extraInterpolateMode = interpolateNone;      // EXTRAINTERPORATEMODE
    int polynomialScale = 100;                       // PolynonmalScale: percent
    int cacheImageBytes = 0;                         // CacheImageBytes
    double displayFactor = 0;                        // the display factor last applied (0: none)
    bool expandAspect = true;                        // ExpandAspect
};
