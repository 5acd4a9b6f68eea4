#pragma once

// The fixed chain of a pane's mouse tools, built once when the pane window
// is created: 32 active tools in their dispatch order and the passive
// sliding plane tilt, which sees every message before them.

class MHandlerHolder;
class MHGlass;

// Adds every tool to the holder; the magnifier tool, which the pane keeps.
MHGlass* buildToolChain(MHandlerHolder& holder);
