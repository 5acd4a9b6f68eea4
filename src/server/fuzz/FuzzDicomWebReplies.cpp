// Feeds arbitrary bytes as QIDO-RS replies to the page readers and the
// thumbnail's base64 decoder: the first byte chooses the form (bit 0: XML)
// and the search (bits 1-2: studies, series of a study in only-series mode,
// instances of a series, the base64 decoder); the rest is the reply, for
// XML split into documents at each NUL byte.
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/DicomWebQido.h"
#include "util/VMkReadException.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool xml = data[0] & 1;
    const int search = (data[0] >> 1) & 3;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (search == 3) {
        const std::string decoded = DicomWebQido::decodeBase64(body);
        if (decoded.size() > (body.size() + 3) / 4 * 3)
            __builtin_trap();
        return 0;
    }
    DicomWebQido qido(nullptr, "http://127.0.0.1:1/q");
    DicomWebQido::Page page;
    page.json = !xml;
    if (xml) {
        std::size_t start = 0;
        for (std::size_t nul; (nul = body.find('\0', start)) != std::string::npos; start = nul + 1)
            page.parts.push_back(body.substr(start, nul - start));
        page.parts.push_back(body.substr(start));
    } else {
        page.parts.push_back(body);
    }
    StudyInfoList studies(true);
    StudyInfo study(StudyInfo::kSourceDicomWeb);
    auto* series = new SeriesInfo(&study, false);
    study.addChild(series);
    try {
        bool failed = false;
        if (search == 0)
            qido.readStudyPage(page, nullptr, studies);
        else if (search == 1)
            qido.readSeriesPage(page, study, nullptr, false, 0, true, failed);
        else
            qido.readInstancePage(page, study, *series, nullptr);
    } catch (const VMkReadException&) {
    } catch (const std::exception&) {
    }
    return 0;
}
