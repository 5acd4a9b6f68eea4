#pragma once

// The volume a stack reslices from, so far what its users hold of it: the
// size of one plane, the offset of an image along the volume's axis, and
// the abort flag that a long reslicing loop tests
// between planes, set from another thread while the stack's background
// loading is being stopped; and what the oblique view asks of it: its size
// in voxels, the conversion between voxel and patient coordinates, the
// extent of a plane over the volume and the source point of a reconstructed
// point; and what the view modes ask of it: the build from a stack's slices
// with its checks, the lists of reconstructed slices and rotation images,
// the conversion of an oblique plane and the plane kind of its reference
// image. The base answers "cannot" to each of those (its build fails with
// kCheckNotBuilt); the reconstruction supplies the real answers.

#include <atomic>
#include <string>
#include <vector>

class dPain;
class dPoint;
class ImageInfo;
struct RECT;

class VoxelData {
public:
    VoxelData(int planeWidth = 0, int planeHeight = 0) : width_(planeWidth), height_(planeHeight) {}
    virtual ~VoxelData() = default;
    VoxelData(const VoxelData&) = delete;
    VoxelData& operator=(const VoxelData&) = delete;

    void setAbort(bool abort) { abort_.store(abort, std::memory_order_release); }
    bool isAbort() const { return abort_.load(std::memory_order_acquire); }
    // Forgets the reconstructed planes, the reference image and the slices.
    virtual void clear() { width_ = height_ = 0; }

    // The check mask of a build: 0 fine, bits above 0xFFFF errors (the
    // volume is not usable), the others warnings.
    static constexpr unsigned kCheckErrorMask = 0xFFFF0000u;
    static constexpr unsigned kCheckNotBuilt = 0x10000u;
    // Builds the volume from the stack list's slices inside area (pixel
    // coordinates of the focus image; empty for the whole), with the
    // viewer's volume setting and the stack's volume option.
    virtual unsigned build(const std::vector<ImageInfo*>& /*slices*/, const RECT& /*area*/, int /*setting*/,
                           bool /*option*/)
    {
        return kCheckNotBuilt;
    }
    // The text of the checks in mask, one line each.
    virtual std::string getCheckMessage(unsigned mask) const
    {
        return mask & kCheckNotBuilt ? "No volume can be built from this series." : std::string();
    }
    // Appends new reconstructed images (the caller owns them): parallel
    // slices along axis 0 (axial), 1 (sagittal) or 2 (coronal), distance mm
    // apart, each a slab of the method and thickness; or images of the
    // volume turned about the horizontal (else the vertical) axis by step
    // degrees. False when the volume cannot.
    virtual bool makeSlices(std::vector<ImageInfo*>& /*list*/, int /*axis*/, double /*distance*/, int /*method*/,
                            double /*slab*/, bool /*option*/)
    {
        return false;
    }
    virtual bool makeRotations(std::vector<ImageInfo*>& /*list*/, bool /*horizontal*/, int /*step*/,
                               int /*method*/, bool /*option*/)
    {
        return false;
    }
    // Flags of convertPlane: the volume option on.
    static constexpr int kPlaneVolumeOption = 256;
    // An oblique plane in voxel coordinates turned into the plane its
    // images take (patient coordinates); false when the volume cannot.
    virtual bool convertPlane(dPain& /*plane*/, int /*flags*/) const { return false; }
    // The axis information of the slices along axis 0..2: the size in
    // pixels of the plane the slices' rotation turns about; false when the
    // volume cannot.
    virtual bool getAxisInfo(int /*axis*/, int /*size*/[2]) const { return false; }
    // The plane kind of the volume's reference image: 1 axial, 2 sagittal,
    // 3 coronal, 0 unknown.
    virtual int getReferencePlaneKind() const { return 0; }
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
