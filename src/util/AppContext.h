#pragma once

// What the libraries below the application reach of the application
// object: its services through one small interface that the application
// implements. A null context means no logger, and progress jobs run on a
// plain thread.

#include <memory>

class Logger;
class ProgressWorker;

class IAppContext {
public:
    virtual ~IAppContext();

    // The process log; null when the process writes none.
    virtual Logger* getLogger() { return nullptr; }

    // Runs a progress job to its end and answers its result: the viewer
    // shows the progress dialog (the user may interrupt), tools and tests
    // run the job on a plain thread and wait for it.
    virtual bool runProgress(const std::shared_ptr<ProgressWorker>& job);
};

namespace util {

IAppContext* appContext();
// Not owned; null takes the context away.
void setAppContext(IAppContext* context);

// The context's logger, or null without a context.
Logger* appLogger();
// The context's progress run, or a plain thread without a context.
bool runProgress(const std::shared_ptr<ProgressWorker>& job);
// Runs the job on a thread of its own and waits for its end.
bool runProgressOnThread(const std::shared_ptr<ProgressWorker>& job);

} // namespace util
