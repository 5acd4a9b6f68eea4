#pragma once

// The search for series similar to a stack's, which the layouts and series
// matching offer. Until that search is built it is never enabled, so its
// commands stay unavailable.

class StackSimilarSeries {
public:
    StackSimilarSeries() = delete;

    // Whether the search is switched on for this site.
    static bool isEnabled() { return false; }
};
