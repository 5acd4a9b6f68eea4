#pragma once

// The registration object that aligns a target series to a source series:
// both are described (geometry, pixel format and per-image arrays), then
// the computation runs on a worker thread and may be cancelled from the
// window thread while it runs. No registration engine ships with this
// program: the object records what it was given and answers with the
// run time, result code and error text it was set up with, so that the
// callers can be driven through every outcome.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A series as handed to the object; every pointer stays valid for the call
// only, and every array has imageCount entries.
struct RegistrationSeries {
    const char* modality = "";
    const char* studyDate = "";
    const char* acquisitionTime = "";
    const char* seriesNumber = "";
    const char* instanceNumber = "";
    const char* frameOfReference = "";
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitsAllocated = 0;
    std::uint16_t pixelRepresentation = 0;
    const float* slopes = nullptr;
    const float* intercepts = nullptr;
    float pixelSpacingX = 0;
    float pixelSpacingY = 0;
    float sliceInterval = 0;
    std::uint16_t imageCount = 0;
    const float* sliceThicknesses = nullptr;
    const char* const* positions = nullptr;
    const char* const* orientations = nullptr;
    const void* const* pixels = nullptr;
};

class VAVavivurireze {
public:
    // What the object keeps of a description (copied during the call).
    struct Series {
        std::string modality, studyDate, acquisitionTime, seriesNumber, instanceNumber, frameOfReference;
        int rows = 0, columns = 0, bitsAllocated = 0, pixelRepresentation = 0, imageCount = 0;
        float pixelSpacingX = 0, pixelSpacingY = 0, sliceInterval = 0;
        std::vector<float> slopes, intercepts, sliceThicknesses;
        std::vector<std::string> positions, orientations;
        std::vector<const void*> pixels;
    };
    // How the computation behaves.
    struct Behaviour {
        std::chrono::milliseconds runTime{0};
        // How long the computation goes on after a cancel (negative: it
        // runs to its end).
        std::chrono::milliseconds cancelLatency{0};
        int resultCode = 1;
        std::string resultText = "no registration engine is installed";
        // Refusals of setSource and setTarget, with the error text.
        bool refuseSource = false;
        bool refuseTarget = false;
        std::string refusalText;
    };

    VAVavivurireze() = default;
    virtual ~VAVavivurireze() = default;
    VAVavivurireze(const VAVavivurireze&) = delete;
    VAVavivurireze& operator=(const VAVavivurireze&) = delete;

    void setBehaviour(Behaviour behaviour);
    // Nonzero when the series is accepted.
    virtual int setSource(const RegistrationSeries& series);
    virtual int setTarget(const RegistrationSeries& series);
    // Runs the computation (worker thread): the result code (0 success)
    // and its text.
    virtual int compute(std::string& text);
    // Asks a running computation to stop; from any thread.
    virtual void cancel();
    // The last error as a terminated text of at most size bytes.
    virtual void getLastError(char* buffer, std::size_t size) const;

    Series getSource() const;
    Series getTarget() const;
    int setCallCount() const;
    bool wasCancelled() const { return cancelled_.load(); }

private:
    static Series copyOf(const RegistrationSeries& series);

    mutable std::mutex mutex_;
    Behaviour behaviour_;
    Series source_, target_;
    std::string lastError_;
    int setCalls_ = 0;
    std::atomic<bool> cancelled_{false};
};
