#pragma once

// The registration record of a stack: the first field (1 when made), the
// shift, the angle and the state of the partner's alignment.

struct RegistrationShift {
    int first = 1;
    double shiftX = 0;
    double shiftY = 0;
    double angle = 0;
    int state = 0;
};
