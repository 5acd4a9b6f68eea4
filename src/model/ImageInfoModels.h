#pragma once

// The interfaces an image record reaches its surroundings through: the
// stack model that shows it, the stack model's volume side, the volume that
// produced a reslice, and the record's deferred tasks. They are implemented
// by the stack model, the volume and the deferred-task runner.

#include "model/ImageInfo.h"

#include <memory>

class MeasureVOI;
struct MeasureFusionImageContext;

class ImageInfo::IImageModel {
public:
    virtual ~IImageModel() = default;
    // The measuring context of the image's fused image, for an index (0 or
    // more): the image in its own plane, whatever the stack shows.
    virtual bool getMeasureFusionImageContext(ImageInfo* image, MeasureFusionImageContext* context, int index) = 0;
    // The same in the stack's current view (a negative index of the
    // record's query).
    virtual bool fillFusionMeasureContext(ImageInfo* image, MeasureFusionImageContext* context) = 0;
};

// The stack's side of the volume-of-interest spheres drawn across its
// slices: each sphere is kept under the key its annotation gives.
class ImageInfo::IVolumeModel {
public:
    virtual ~IVolumeModel() = default;
    // Measures the images inside the sphere of the key, placed on the image
    // as a rectangle in view pixels at the scale; false without the sphere
    // or when nothing can be measured.
    virtual bool measureSphereVolume(int key, ImageInfo* image, const RECT& rect, double scale, int peakKind,
                                     MeasureVOI* measurement) = 0;
    // The sphere's section with the image's plane (see ImageModel).
    virtual bool getSphereSection(int key, ImageInfo* image, RECT& outerRect, RECT& innerRect, double& distance,
                                  bool& inViewMode, const dPoint& centre, const RECT& sourceRect, double scale) = 0;
    // The sphere's text becomes the measurement's display text.
    virtual void setSphereText(int key, MeasureVOI* measurement) = 0;
    virtual void removeSphere(int key) = 0;
    // Tells the stack's window that a volume measurement changed (any
    // thread).
    virtual void postVolumeChanged(int value) = 0;
};

class ImageInfo::IVoxelData {
public:
    virtual ~IVoxelData() = default;
    // The size of the reslice content as shown at the rotation; false when
    // there is none.
    virtual bool getContentSize(int& width, int& height, int rotation) const = 0;
    // The size of the volume's reslice plane in its current view mode; false
    // when the volume's stack is not in that mode.
    virtual bool getViewSize(int& width, int& height, int rotation) const = 0;
};

// The deferred tasks of one record: requests that wait until its image is
// loaded. Bound to its record for the record's whole life. The request is
// read and changed under the record's lock, so the loading thread may run
// it while the user interface sets windows (ImageInfoTasks.cpp).
class ImageInfo::AsyncTasks {
public:
    explicit AsyncTasks(ImageInfo* owner);
    virtual ~AsyncTasks();
    AsyncTasks(const AsyncTasks&) = delete;
    AsyncTasks& operator=(const AsyncTasks&) = delete;
    ImageInfo* getOwner() const { return owner; }

    // A window in percent of the value range: applied at once when the
    // image is loaded (or its size is stored), else kept, replacing an
    // earlier request, until runPending.
    bool setWindowByPercent(double lowPercent, double highPercent, bool linked);
    // Applies and forgets the kept request; nothing without one.
    void runPending();
    bool hasPending() const;

private:
    friend class ImageInfo;
    struct PercentRequest {
        double low;
        double high;
        bool linked;
    };
    static constexpr int kPercentWindow = 1;
    // The record's lock is held by the caller.
    void clearPending();

    ImageInfo* owner;
    int pendingFlags = 0;
    std::unique_ptr<PercentRequest> request;
};
