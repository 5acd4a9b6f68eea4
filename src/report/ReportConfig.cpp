#include "report/ReportConfig.h"

void ReportConfig::load(const IniFile* ini)
{
    kept_.read(ini, kSection);
}

void ReportConfig::save(IniFile* ini) const
{
    kept_.write(ini, kSection);
}
