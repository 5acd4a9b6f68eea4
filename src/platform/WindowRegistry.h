#pragma once

// The program's windows by number, for threads that must tell a window
// something: a worker posts a numbered message to a window id and never
// touches the window itself. A window registers itself and is taken out
// when it is destroyed (or earlier, by its Entry going away); a message to
// an id that is no longer registered goes nowhere. One id may be marked
// as the main window, which workers take over when they start.

#include <cstdint>
#include <memory>

class QObject;

class WindowRegistry {
public:
    // Registers a window (on its own thread) and answers its id, never 0.
    static int add(QObject* window);
    // Takes the id out; nothing for an unknown id. A post that runs at the
    // same time either reaches the window before it goes or finds nothing.
    static void remove(int id);
    // Posts a WindowMessageEvent from any thread; false when the id names
    // no registered window.
    static bool post(int id, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam,
                     std::shared_ptr<const void> attachment = {});
    // The window of an id, or null; on the window's own thread only.
    static QObject* find(int id);

    static void setMainWindow(int id);
    static int mainWindow();

    // Registration for the life of a member: add on construction, remove
    // on destruction.
    class Entry {
    public:
        explicit Entry(QObject* window) : id_(add(window)) {}
        ~Entry() { remove(id_); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        int id() const { return id_; }

    private:
        int id_;
    };
};
