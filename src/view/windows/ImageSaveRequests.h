#pragma once

// Viewing corrections of a server study stored on the application server
// through its SQL templates: the study's reference image position for
// paging stacks of different studies together (the focus offset) and a
// calibrated pixel spacing of one image. Each returns true when the server
// took the request and tells the user of a failure itself.

#include <string>

class ImageInfo;
class StudyInfo;
class VMkRequester;

// Runs a server-side SQL template of no rows ("redevodi" with the
// parameter text); an exchange that fails, or a reply carrying the
// server's error text, shows the message with that text and gives false.
bool runServerTemplate(VMkRequester& requester, const std::string& params, int failureMessage);

// Stores the image's position as its study's focus offset; false (silently)
// without a server, false with message 2506 when the exchange fails.
bool saveFocusOffset(ImageInfo& image);
// Removes the study's focus offset; message 948 without a server, 2506
// when the exchange fails.
bool deleteFocusOffset(StudyInfo& study);
// Stores the image's pixel spacing; false (silently) without a server,
// false with message 2589 when the exchange fails.
bool savePixelSpacing(ImageInfo& image);
