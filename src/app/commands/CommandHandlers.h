#pragma once

// The main frame's command routing table: for a command id (or a range of
// ids) the operation that runs it and the one that tells whether it is
// available, checked, and what its caption is now. A single id added later
// wins over a range that holds it; among ranges the one added last wins.

#include <functional>
#include <string>
#include <vector>

class CommandHandlers {
public:
    // What an update handler tells of a command; it starts enabled,
    // unchecked and without a caption of its own.
    struct State {
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
        std::string text;  // empty: the caption stays
    };
    using Exec = std::function<void(int commandId)>;
    using Update = std::function<void(int commandId, State& state)>;

    void add(int commandId, Exec exec, Update update = {});
    // Every id from first to last, both included; nothing when last < first.
    void addRange(int first, int last, Exec exec, Update update = {});

    bool hasHandler(int commandId) const { return find(commandId) != nullptr; }
    // Runs the command's handler; false when it has none.
    bool execute(int commandId) const;
    // Fills the state through the command's update handler; false when the
    // command has no handler (the state is then left as it was). A handler
    // without an update leaves the default state.
    bool update(int commandId, State& state) const;

private:
    struct Entry {
        int first;
        int last;
        Exec exec;
        Update update;
    };
    const Entry* find(int commandId) const;

    std::vector<Entry> singles_;
    std::vector<Entry> ranges_;
};
