#include "analysis/VAVavivurireze.h"

#include <algorithm>
#include <cstring>
#include <thread>

void VAVavivurireze::setBehaviour(Behaviour behaviour)
{
    std::lock_guard lock(mutex_);
    behaviour_ = std::move(behaviour);
}

VAVavivurireze::Series VAVavivurireze::copyOf(const RegistrationSeries& s)
{
    auto text = [](const char* p) { return std::string(p ? p : ""); };
    Series out;
    out.modality = text(s.modality);
    out.studyDate = text(s.studyDate);
    out.acquisitionTime = text(s.acquisitionTime);
    out.seriesNumber = text(s.seriesNumber);
    out.instanceNumber = text(s.instanceNumber);
    out.frameOfReference = text(s.frameOfReference);
    out.rows = s.rows;
    out.columns = s.columns;
    out.bitsAllocated = s.bitsAllocated;
    out.pixelRepresentation = s.pixelRepresentation;
    out.imageCount = s.imageCount;
    out.pixelSpacingX = s.pixelSpacingX;
    out.pixelSpacingY = s.pixelSpacingY;
    out.sliceInterval = s.sliceInterval;
    const std::size_t n = s.imageCount;
    if (n == 0 || !s.slopes || !s.intercepts || !s.sliceThicknesses || !s.positions || !s.orientations || !s.pixels)
        return out;
    out.slopes.assign(s.slopes, s.slopes + n);
    out.intercepts.assign(s.intercepts, s.intercepts + n);
    out.sliceThicknesses.assign(s.sliceThicknesses, s.sliceThicknesses + n);
    for (std::size_t i = 0; i < n; ++i) {
        out.positions.push_back(text(s.positions[i]));
        out.orientations.push_back(text(s.orientations[i]));
        out.pixels.push_back(s.pixels[i]);
    }
    return out;
}

int VAVavivurireze::setSource(const RegistrationSeries& series)
{
    std::lock_guard lock(mutex_);
    ++setCalls_;
    // A new registration begins with its source.
    cancelled_ = false;
    source_ = copyOf(series);
    if (behaviour_.refuseSource) {
        lastError_ = behaviour_.refusalText;
        return 0;
    }
    return 1;
}

int VAVavivurireze::setTarget(const RegistrationSeries& series)
{
    std::lock_guard lock(mutex_);
    ++setCalls_;
    target_ = copyOf(series);
    if (behaviour_.refuseTarget) {
        lastError_ = behaviour_.refusalText;
        return 0;
    }
    return 1;
}

int VAVavivurireze::compute(std::string& text)
{
    Behaviour b;
    {
        std::lock_guard lock(mutex_);
        b = behaviour_;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::time_point cancelledAt{};
    bool cancelSeen = false;
    while (Clock::now() - start < b.runTime) {
        if (!cancelSeen && cancelled_.load()) {
            cancelSeen = true;
            cancelledAt = Clock::now();
        }
        if (cancelSeen && b.cancelLatency.count() >= 0 && Clock::now() - cancelledAt >= b.cancelLatency)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    text = b.resultText;
    std::lock_guard lock(mutex_);
    if (b.resultCode != 0)
        lastError_ = b.resultText;
    return b.resultCode;
}

void VAVavivurireze::cancel()
{
    cancelled_ = true;
}

void VAVavivurireze::getLastError(char* buffer, std::size_t size) const
{
    if (!buffer || size == 0)
        return;
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(size - 1, lastError_.size());
    std::memcpy(buffer, lastError_.data(), n);
    buffer[n] = '\0';
}

VAVavivurireze::Series VAVavivurireze::getSource() const
{
    std::lock_guard lock(mutex_);
    return source_;
}

VAVavivurireze::Series VAVavivurireze::getTarget() const
{
    std::lock_guard lock(mutex_);
    return target_;
}

int VAVavivurireze::setCallCount() const
{
    std::lock_guard lock(mutex_);
    return setCalls_;
}
