#pragma once

// A running cine paused for a viewing drag and resumed after it: a movie
// stack plays in its pane (the other visible panes stop with it), other
// stacks page with the main frame's automatic paging.

class ImageModel;
class MHandlerHolder;

struct CinePause {
    // The video option is on and the stack's first displayed image is a
    // movie image of more than one frame.
    bool movie = false;
    bool wasPlaying = false;
    int rate = 0;
    bool forward = true;

    static bool isMovieStack(const ImageModel* model);
    // At the press: notes what plays, stops the other visible panes of a
    // movie and then this pane's timers.
    void pause(MHandlerHolder* holder, const ImageModel* model);
    // At the release: a movie pane resumes when it played and the drag
    // changed something, and the other visible panes follow it; the main
    // frame's paging restarts with [AUTOPAGING] RESTART after a change.
    void resume(MHandlerHolder* holder, bool changed, bool movieStillShown);
};
