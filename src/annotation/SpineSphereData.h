#pragma once

// The data of one vertebra of a spine label: its point in patient space
// (mm) and the sphere drawn around it. Shared between the annotation that
// made it and the label sets that copy the labels.

#include "util/dPoint.h"

struct SpineSphereData {
    SpineSphereData() = default;
    explicit SpineSphereData(const dPoint& at) : point(at) {}
    virtual ~SpineSphereData() = default;
    dPoint point{0, 0, 0};
    double radius = 0;
};
