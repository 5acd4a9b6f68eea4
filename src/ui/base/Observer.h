#pragma once

#include <cstdint>

class Subject;

// Receives the notifications of the subjects it is attached to. An observer
// does not detach itself when destroyed: it must detach from every subject
// first, or have been told by message 1 that the subject is gone.
class Observer {
public:
    virtual ~Observer() = default;

    // Called synchronously by Subject::notify. The code is the subject's own;
    // code 1 means the subject is being destroyed (param 0): drop every
    // pointer to it and never detach from it afterwards.
    virtual void update(Subject* subject, std::int32_t message, std::intptr_t param) = 0;
};
