#pragma once

// The keys of one settings section kept as read, in order, and written back
// unchanged: what a settings object that does not read its keys yet holds,
// so that a settings file keeps them through a load and a save. A filter
// keeps only the keys that are the object's own in a shared section.

#include <string>
#include <utility>
#include <vector>

class IniFile;

class KeptSection {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    using Filter = bool (*)(const std::string& key);

    // Replaces the kept keys by the section's (those the filter accepts,
    // all without one); a null file or a missing section keeps none.
    void read(const IniFile* ini, const std::string& section, Filter own = nullptr);
    // Writes every kept key into the section (nothing for a null file).
    void write(IniFile* ini, const std::string& section) const;

    const Entries& entries() const { return entries_; }

private:
    Entries entries_;
};
