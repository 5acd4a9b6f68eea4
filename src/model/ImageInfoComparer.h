#pragma once

// Chains the three-way comparisons of image records into one order: study,
// series (when grouping by series), the image group (mammography views and
// frames of one object), then up to two sort keys. Key codes: 0 instance
// number, 1 slice location, 2 position along the plane normal, 3 image time,
// 4 creation date and time; a negative code sorts by its absolute value
// descending, and a descending primary key also reverses the study, series
// and group order. Sort lists with it through ImageInfoList::sortBy.

class ImageInfo;

class ImageInfoComparer {
public:
    ImageInfoComparer() = default;
    virtual ~ImageInfoComparer() = default;

    // Negative when a comes before b, positive after, 0 equal.
    int compare(const ImageInfo& a, const ImageInfo& b) const;

    int primaryKey = 0;
    // Used only when it differs from primaryKey.
    int secondaryKey = 0;
    bool groupBySeries = true;
    // Direction of the position key for axial, sagittal and coronal images.
    bool descendingZ = false;
    bool descendingX = false;
    bool descendingY = false;
};
