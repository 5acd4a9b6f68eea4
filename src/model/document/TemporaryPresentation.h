#pragma once

// A snapshot of the whole reading state, kept in memory so that the display
// can be brought back: a display name and the state in the ini form of a
// saved reading state.

#include <cstddef>
#include <memory>
#include <string>

class IniFile;
class IniFileManager;

class TemporaryPresentation {
public:
    TemporaryPresentation();
    // A snapshot named name holding the state given in ini text.
    TemporaryPresentation(std::string name, const std::string& stateText);
    virtual ~TemporaryPresentation();
    TemporaryPresentation(const TemporaryPresentation&) = delete;
    TemporaryPresentation& operator=(const TemporaryPresentation&) = delete;

    // Drops the state held, starts an empty one under the name and hands it
    // to the caller to fill.
    IniFile* reset(const std::string& newName);
    // The state; null until reset.
    IniFile* state() const;
    // The size of the state's text (0 without one).
    std::size_t textSize() const;

    std::string name;

private:
    std::unique_ptr<IniFileManager> state_;
};
