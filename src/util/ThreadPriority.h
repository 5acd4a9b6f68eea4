#pragma once

// Thread priorities by the numbers the settings use: 1 above normal, 0
// normal, -1 below normal, -2 lowest, -15 idle. On Linux an ordinary
// program cannot raise a thread above normal, so "above" runs as normal;
// below normal and lowest raise the thread's nice value, idle makes it a
// SCHED_IDLE thread (as Qt's idle priority does).

namespace util {

inline constexpr int kPriorityAboveNormal = 1;
inline constexpr int kPriorityNormal = 0;
inline constexpr int kPriorityBelowNormal = -1;
inline constexpr int kPriorityLowest = -2;
inline constexpr int kPriorityIdle = -15;

// Applies the priority to the calling thread; false when the system refused.
bool setCurrentThreadPriority(int priority);

} // namespace util
