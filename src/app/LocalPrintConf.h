#pragma once

// The local print settings. So far there are none to read or write: the
// start-up and exit steps succeed without work until printing is built.

namespace LocalPrintConf {

// Reads the local print settings; true.
bool initial();
// Writes them back at exit; nothing to write.
void saveLocalPrintINI();

} // namespace LocalPrintConf
