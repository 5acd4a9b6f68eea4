#include "util/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace util {

bool setCurrentThreadPriority(int priority)
{
    const pid_t tid = gettid();
    if (priority <= kPriorityIdle) {
        sched_param param{};
        param.sched_priority = 0;
        return pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0;
    }
    int nice = 0;
    if (priority <= kPriorityLowest)
        nice = 10;
    else if (priority <= kPriorityBelowNormal)
        nice = 5;
    if (nice == 0)
        return true;  // normal, and above normal, which Linux gives no ordinary program
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

} // namespace util
