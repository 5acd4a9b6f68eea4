#include "view/tools/MHWrapWindow.h"

MHWrapWindow::~MHWrapWindow() = default;
