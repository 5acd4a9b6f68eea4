#pragma once

// The movie-server client of one image: the connection through which an
// outside movie player shows a cine loop in a pane. This edition has no
// movie server: the transport answers 0 to every request, so every query is
// false or 0 and every command fails, and callers take their image paths.

#include <string>

class ImageInfo;
class QIcon;
struct RECT;

// The playback graph command: the movie is drawn into the rectangle of the
// pane, read from the request address; the notification callback gets the
// movie server's notifications (kind, then six values) and answers whether
// it handled them.
struct tagCmdNewGraph {
    using Notify = bool (*)(void* context, int kind, void* dc, const void* rect, int value, ImageInfo* image,
                            const void* decorations, int flags);
    int reserved1 = 0;
    int reserved2 = 0;
    int reserved3 = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::string address;
    std::string sopInstanceUid;
    void* context = nullptr;  // the stack
    Notify notify = nullptr;
    int reserved4 = 0;
};

class VideoClient {
public:
    // Whether movie-server clients are used at all: [SERVER]
    // ENABLE_VIDEOCLIENT of the start-up settings, default on.
    static bool isEnabled();

    VideoClient() = default;
    VideoClient(const VideoClient&) = delete;
    VideoClient& operator=(const VideoClient&) = delete;
    virtual ~VideoClient() = default;

    // The probe made before any video command: whether the movie is attached.
    virtual bool command1();
    bool command5();
    bool command12();
    bool command14();
    bool isRendering();
    // The movie's current play position (frame).
    virtual int getFrame();
    // Whether the movie player draws the pane's contents itself (then it
    // draws the pane's grips too); never in this edition.
    virtual bool drawsRemotely() { return false; }
    // The grip the player should show: kind 1 to 4 with its icon and pane
    // rectangle, or kind 0 (no icon, no rectangle) for none. Nothing to tell
    // in this edition.
    virtual void setGripIconState(int kind, const QIcon* icon, const RECT* rect)
    {
        (void)kind, (void)icon, (void)rect;
    }
    bool getWWWL(double& width, double& level);
    bool setWWWL(double width, double level);
    bool reverseColor(bool on);
    bool setFilterType(int kind);
    // Lets go of the window; on success the main window is activated again.
    bool detach();
    void* getAttachedWnd() const { return nullptr; }
    bool close();
    // Releases the connection before deletion.
    void release();
    // Asks the movie server to build the playback graph; false on failure.
    bool newGraph(const tagCmdNewGraph& command);

private:
    // The one transport call: the answer of the movie server.
    static int request(int command);
};

// The key of a stack's client map: the image's SOP Instance UID.
struct VideoClientKey {
    std::string sopInstanceUid;
    bool operator<(const VideoClientKey& other) const { return sopInstanceUid < other.sopInstanceUid; }
    bool operator==(const VideoClientKey& other) const = default;
};
