#include "settings/profile/DicomPrintDefList.h"

#include "settings/IniFile.h"
#include "util/Logger.h"

DicomPrintDefList::~DicomPrintDefList() = default;

void DicomPrintDefList::read(IniFile& file)
{
    defaultDef.read(file, "DICOMPRINT:0");
    int count = file.getInt("DICOMPRINT", "COUNT", 0, 0, 0);
    if (count > kMaxDefinitions) {
        if (Logger* logger = IniFile::logger())
            logger->write(Logger::kWarning, "[DICOMPRINT] COUNT=" + std::to_string(count) + " is cut to " +
                                                std::to_string(kMaxDefinitions) + " printer definitions");
        count = kMaxDefinitions;
    }
    for (int i = 1; i <= count; ++i) {
        auto def = std::make_unique<DicomPrintDef>();
        def->read(file, "DICOMPRINT:" + std::to_string(i));
        defs.push_back(std::move(def));
    }
}
