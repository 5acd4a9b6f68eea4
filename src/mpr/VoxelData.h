#pragma once

// The volume a stack reslices from, so far what its users hold of it: the
// size of one plane, the offset of an image along the volume's axis, and
// the abort flag that a long reslicing loop tests
// between planes, set from another thread while the stack's background
// loading is being stopped.

#include <atomic>

class ImageInfo;
class dPain;

class VoxelData {
public:
    VoxelData(int planeWidth = 0, int planeHeight = 0) : width_(planeWidth), height_(planeHeight) {}
    virtual ~VoxelData() = default;
    VoxelData(const VoxelData&) = delete;
    VoxelData& operator=(const VoxelData&) = delete;

    void setAbort(bool abort) { abort_.store(abort, std::memory_order_release); }
    bool isAbort() const { return abort_.load(std::memory_order_acquire); }
    // Forgets the reconstructed planes.
    void clear() { width_ = height_ = 0; }
    int getPlaneWidth() const { return width_; }
    // The image's position along the volume's axis in voxels (0 until the
    // volume knows its slices).
    virtual double getSliceOffset(const ImageInfo* /*image*/) const { return 0; }
    int getPlaneHeight() const { return height_; }
    // The number of voxels along each axis (0 while unknown) and the edge
    // of one voxel in millimetres.
    virtual int getSizeX() const { return 0; }
    virtual int getSizeY() const { return 0; }
    virtual int getSizeZ() const { return 0; }
    virtual double getVoxelSpacing() const { return 1.0; }
    // The range of plane coordinates the volume covers on the plane; false
    // when the plane does not meet it.
    virtual bool getPlaneBounds(const dPain& /*plane*/, double& /*u0*/, double& /*v0*/, double& /*u1*/,
                                double& /*v1*/) const
    {
        return false;
    }

private:
    std::atomic<bool> abort_{false};
    int width_;
    int height_;
};
