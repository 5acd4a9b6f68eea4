#pragma once

// A display state kept for the previous and next display commands: a name
// and the state written in the ini form of a saved reading state.

#include <string>

class TemporaryPresentation {
public:
    TemporaryPresentation() = default;
    TemporaryPresentation(std::string name, std::string state) : name(std::move(name)), state(std::move(state)) {}

    std::string name;
    std::string state;
};
