#pragma once

// The root of the source checkout, where tests find their checked-in data
// and peer scripts. CTest hands it to every test in testSourceDir(); a
// test executable started by hand finds it from its own place (a build
// folder inside the checkout). Kept out of the compile so that objects do
// not depend on where the checkout lies.
const char* testSourceDir();
