#pragma once

// A point or vector in 3-D space with double coordinates: image positions
// and orientations, reslice planes, cursor positions and the annotation
// model's points.

class dPoint {
public:
    dPoint() = default;
    dPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
    dPoint(const dPoint&) = default;
    dPoint& operator=(const dPoint&) = default;
    virtual ~dPoint() = default;

    // Each stores one coordinate and tells whether its value changed.
    bool setX(double value) { return assign(x, value); }
    bool setY(double value) { return assign(y, value); }
    bool setZ(double value) { return assign(z, value); }
    // All three; true when any differed (exact comparison).
    bool set(double px, double py, double pz)
    {
        bool changed = setX(px);
        changed |= setY(py);
        changed |= setZ(pz);
        return changed;
    }

    bool operator==(const dPoint& other) const { return x == other.x && y == other.y && z == other.z; }

    dPoint minus(const dPoint& other) const { return {x - other.x, y - other.y, z - other.z}; }
    dPoint negated() const { return {-x, -y, -z}; }
    double dot(const dPoint& other) const { return x * other.x + y * other.y + z * other.z; }
    dPoint cross(const dPoint& other) const
    {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    double length() const;
    double distanceTo(const dPoint& other) const;
    double distanceTo(double px, double py, double pz) const;
    // Divided by its length when that is above 0; a zero vector stays.
    dPoint& normalize();
    // Bounds inclusive.
    bool isInsideBox(int xmin, int xmax, int ymin, int ymax, int zmin, int zmax) const;
    // Turns the point about the axis through the coordinate origin by the
    // angle in degrees (pi taken as 3.141592653), clockwise when looking from
    // the axis' tip toward the origin: (1, 0, 0) by 90 about (0, 0, 1) gives
    // (0, -1, 0). The axis must not be zero.
    dPoint& rotateAroundAxis(double degrees, const dPoint& axis);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

private:
    static bool assign(double& field, double value)
    {
        bool changed = !(field == value);
        field = value;
        return changed;
    }
};
