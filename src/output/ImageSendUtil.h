#pragma once

// Sending images to other systems. So far only the hospital rule: the
// leading institution text that the common settings name is taken off a
// patient ID before the ID leaves the viewer.

#include <string>

class ImageSendUtil {
public:
    // Removes from the front of id the first entry of [HOSPITAL_RULE]
    // INVALID_HOSPITAL ("/"-separated, read from the common settings on
    // every call) that id begins with; an empty entry matches at once and
    // removes nothing. Without settings or a match id stays as it is.
    static void applyHospitalRule(std::string& id);
};
