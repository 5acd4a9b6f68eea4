#pragma once

// The system profiles: how a study with movies is split into sub-series,
// chosen by the study's modality and the AE title it came from. A key is a
// name (upper-case letters, digits, blanks, "_") with an optional ":" and
// "|"-separated values; the profiles come from [PROFILE] LIST and the
// sections "PROFILE:<entry>:SUBSERIES", with a default entry from
// PROFILE:DEFAULT:SUBSERIES.

#include <map>
#include <string>

class IniFile;

class SystemProfile {
public:
    // SPLITMOVIEMETHOD codes.
    enum SplitMovieMethod {
        kNoSplit = 0,
        kSplitLikeStillImages = 1,
        kSplitEachImage = 10,
        kSplitBySopInstanceUid = 11,
        kSplitMoviesApartSeriesOrder = 20,
        kSplitMoviesApartStillImagesFirst = 21,
        kSplitMoviesApartMoviesFirst = 22,
    };
    // The message number of a method's label; 0 for a code that applies no method.
    static int splitMovieMethodMessage(int method);

    class Key {
    public:
        Key() = default;
        Key(std::string name, std::string values) : name(std::move(name)), values(std::move(values)) {}
        virtual ~Key() = default;
        Key(const Key&) = default;
        Key& operator=(const Key&) = default;

        // True when the whole UTF-8 text matches the key grammar; then name
        // and values are set. A null, empty or non-matching text leaves the
        // key unchanged.
        bool parse(const char* text);
        // The name, and ":" with the values when there are values.
        std::string toString() const;

        friend bool operator==(const Key& a, const Key& b) { return a.name == b.name && a.values == b.values; }
        friend bool operator<(const Key& a, const Key& b)
        {
            return a.name != b.name ? a.name < b.name : a.values < b.values;
        }

        std::string name;
        // As written, "|" separators included.
        std::string values;
    };

    class Subseries {
    public:
        virtual ~Subseries() = default;
        // SPLITMOVIEMETHOD of section "PROFILE:<entry>:SUBSERIES" (0 when missing).
        void read(IniFile& file, const std::string& entry);

        int splitMovieMethod = kNoSplit;
    };

    class Profile {
    public:
        virtual ~Profile() = default;
        // The key text of the entry, or "<Default>" for the default entry.
        std::string name;
        Subseries subseries;
    };

    SystemProfile();

    // Replaces the entries by those of [PROFILE] LIST; items that do not fit
    // the key grammar (the display profiles share the list) are skipped.
    void readProfiles(IniFile& file);
    // The entry of the key; else the entry of its name without values; else
    // the default entry.
    Profile& findProfile(const Key& key);
    const Profile& defaultEntry() const { return defaultProfile; }
    const std::map<Key, Profile>& entries() const { return map; }

private:
    std::map<Key, Profile> map;
    Profile defaultProfile;
};
