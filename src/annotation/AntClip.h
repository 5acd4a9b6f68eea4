#pragma once

// The annotation clipboard: copies of objects put there by one image and
// pasted onto another.

#include <memory>
#include <vector>

class AntObject;
class Logger;

class AntClip {
public:
    explicit AntClip(Logger* logger = nullptr);
    virtual ~AntClip();
    AntClip(const AntClip&) = delete;
    AntClip& operator=(const AntClip&) = delete;

    void setLogger(Logger* logger) { logger_ = logger; }
    Logger* getLogger() const { return logger_; }
    void clear();
    void put(const AntObject& object);
    int getCount() const { return static_cast<int>(objects_.size()); }
    const AntObject* getAt(int index) const;

private:
    Logger* logger_;
    std::vector<std::unique_ptr<AntObject>> objects_;
};
