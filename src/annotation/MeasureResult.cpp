#include "annotation/MeasureResult.h"

void MeasureResult::saveValues(IniFile& ini, const std::string& section) const
{
    (void)ini, (void)section;
}

void MeasureResult::loadValues(const IniFile& ini, const std::string& section)
{
    (void)ini, (void)section;
}
