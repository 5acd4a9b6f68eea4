#pragma once

// The volume a stack reslices from, so far what its users hold of it: the
// size of one plane, the offset of an image along the volume's axis, and
// the abort flag that a long reslicing loop tests
// between planes, set from another thread while the stack's background
// loading is being stopped; and what the oblique view asks of it: its size
// in voxels, the conversion between voxel and patient coordinates, the
// extent of a plane over the volume and the source point of a reconstructed
// point. The base answers "cannot" to each of those until the volume is
// built; the reconstruction supplies the real answers.

#include <atomic>

class dPain;
class dPoint;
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
    // The edge of one voxel in millimetres.
    virtual double getVoxelSpacing() const { return 1.0; }

    // The number of voxels along each axis (0 until the volume is built).
    virtual double getSizeX() const { return 0; }
    virtual double getSizeY() const { return 0; }
    virtual double getSizeZ() const { return 0; }
    // Voxel to patient coordinates and back; false when the volume cannot.
    virtual bool voxelToPatient(const dPoint& /*voxel*/, dPoint& /*patient*/) const { return false; }
    virtual bool patientToVoxel(const dPoint& /*patient*/, dPoint& /*voxel*/) const { return false; }
    // The range of plane coordinates u0..u1, v0..v1 that the volume's
    // corners cover on the plane; false when the volume cannot.
    virtual bool getPlaneBounds(const dPain& /*plane*/, double& /*u0*/, double& /*v0*/, double& /*u1*/,
                                double& /*v1*/) const
    {
        return false;
    }
    // The point (x, y) of the reconstructed image maps to (x, y) of the
    // source image at sourceIndex of the stack list, which the volume then
    // takes as its reference; false when it cannot.
    virtual bool mapToSource(const ImageInfo* /*reconstructed*/, double& /*x*/, double& /*y*/,
                             int& /*sourceIndex*/)
    {
        return false;
    }

private:
    std::atomic<bool> abort_{false};
    int width_;
    int height_;
};
