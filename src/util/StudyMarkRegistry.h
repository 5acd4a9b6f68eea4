#pragma once

// The process-wide registry of study marks: each definition carries its bit
// value, and a study's mark bits (a decimal text) hold a definition when
// they share a bit with it. Empty until the study pool fills it.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class StudyMarkRegistry {
public:
    struct Definition {
        int bit = 0;
        std::string name;
    };

    // Created on first use.
    static StudyMarkRegistry& instance();

    void add(Definition definition);
    void clear();
    std::vector<Definition> definitions() const;
    // True when the mark bits are not 0 and share a bit with the definition.
    static bool contains(std::string_view markBits, const Definition& definition);

private:
    StudyMarkRegistry() = default;
    mutable std::mutex mutex_;
    std::vector<Definition> definitions_;
};
