#pragma once

// The main frame's registration: its registration object, the computation
// that a worker thread runs on it and the result the computation left,
// and the failure box of a registration. Shared with the worker, so that
// a computation that outlives its caller still finds its object.

#include <memory>
#include <mutex>
#include <string>

class VAVavivurireze;

class RegistrationController {
public:
    struct Result {
        int code = -1;  // 0 success; -1 not computed
        std::string text;
    };

    explicit RegistrationController(std::shared_ptr<VAVavivurireze> object);
    ~RegistrationController();
    RegistrationController(const RegistrationController&) = delete;
    RegistrationController& operator=(const RegistrationController&) = delete;

    VAVavivurireze* getObject() const { return object_.get(); }
    // Runs the object's computation and keeps its code and text; true for
    // code 0. Worker thread.
    bool compute();
    Result getResult() const;
    // Message 2610 with the cause.
    static void showFailure(const std::string& cause);

private:
    std::shared_ptr<VAVavivurireze> object_;
    mutable std::mutex mutex_;
    Result result_;
};
