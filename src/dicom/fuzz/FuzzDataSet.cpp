// Feeds arbitrary bytes to the data-set parser in each VR form and byte
// order, then writes what was read back out.
#include "dicom/SFElementSet.h"
#include "dicom/SFError.h"
#include "util/MemVMkStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int form = data[0] % 3;  // 0 implicit LE, 1 explicit LE, 2 explicit BE
    MemVMkStream stream(form == 2);
    stream.attach(data + 1, size - 1);
    SFElementSet set;
    SFErrorList errors;
    set.parse(nullptr, &stream, form != 0, 0xFFFFFFFF, (data[0] & 0x80) != 0, nullptr, &errors);
    for (int explicitVR = 0; explicitVR < 2; ++explicitVR) {
        MemVMkStream out(false);
        set.write(&out, explicitVR, explicitVR == 1, true);
        if (out.size() != set.getEncodedLength(explicitVR, explicitVR == 1, true))
            __builtin_trap();
    }
    return 0;
}
