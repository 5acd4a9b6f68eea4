#pragma once

// A point in 3-D space with double coordinates, the value type of the
// annotation model. This is the small part that the settings layer stores
// and reads back; the annotation model grows it.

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

    bool operator==(const dPoint& other) const { return x == other.x && y == other.y && z == other.z; }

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
