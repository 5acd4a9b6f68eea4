#pragma once

// The wait cursor of a server request: shown for the guard's life when it
// is made on the user-interface thread, nothing on any other thread (the
// storage watcher's reads) or without an application.

class ServerWaitCursor {
public:
    ServerWaitCursor();
    ~ServerWaitCursor();
    ServerWaitCursor(const ServerWaitCursor&) = delete;
    ServerWaitCursor& operator=(const ServerWaitCursor&) = delete;

    bool shown() const { return pushed_; }

private:
    bool pushed_ = false;
};
