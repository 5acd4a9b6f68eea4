#pragma once

// The log the image view writes its debug lines to: the application's,
// else the process's; null when neither exists.

#include "util/AppContext.h"
#include "util/Logger.h"

#include <sstream>
#include <string>
#include <thread>

namespace view_log {

inline Logger* logger()
{
    if (Logger* app = util::appLogger())
        return app;
    return Logger::processLogger();
}

// The current thread's id in hexadecimal.
inline std::string threadId()
{
    std::ostringstream out;
    out << std::hex << std::this_thread::get_id();
    return out.str();
}

} // namespace view_log
