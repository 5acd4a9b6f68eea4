// The annotations of an image record in their ini form: the annotation and
// shutter containers and the perfusion ROIs written into sections
// "ANT:%d" and "PAROI:%d" under the counts of "ANNOTATION" and
// "PERFUSIONANALYSIS_ROITATION", and read back. The record does not know
// where the text goes; callers hand it the ini and store or fetch it.
//
// Counts come from files on media and from other programs: a count only
// says how far the numbering goes, and only the sections the ini holds are
// read, so a side file claiming a huge count loads in the time its own size
// takes.

#include "model/ImageInfo.h"

#include "analysis/PerfusionAnalysisROItation.h"
#include "annotation/Annotation.h"
#include "annotation/AntObject.h"
#include "annotation/AntParam.h"
#include "settings/IniFileManager.h"

#include <algorithm>
#include <charconv>

namespace {

const char kAnnotationSection[] = "ANNOTATION";
const char kRoiSection[] = "PERFUSIONANALYSIS_ROITATION";
const char kCenterLineSection[] = "ANT:CENTERLINE";

std::string numberedSection(const char* prefix, int n)
{
    return std::string(prefix) + std::to_string(n);
}

// The numbers 1 to count of the sections "<prefix><number>" the ini holds,
// in increasing order.
std::vector<int> presentSections(const IniFile& ini, const char* prefix, int count)
{
    std::vector<int> numbers;
    if (count <= 0)
        return numbers;
    std::vector<std::string> names;
    ini.getSectionNames(names, prefix);
    const std::size_t skip = std::char_traits<char>::length(prefix);
    for (const std::string& name : names) {
        if (name.size() <= skip || name.compare(0, skip, prefix) != 0)
            continue;
        int n = 0;
        const char* first = name.data() + skip;
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, n);
        if (error != std::errc() || end != last || *first == '+' || *first == '-' || n < 1 || n > count)
            continue;
        if (std::to_string(n) != std::string(first, last))
            continue;  // "ANT:01" is not the section of object 1
        numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

bool isSpineLabel(const std::string& type)
{
    return type == "spine" || type == "spine2";
}

bool containerChanged(const Annotation* container)
{
    return container && (container->isModified() || !container->removedObjects().empty());
}

bool passesFilter(const std::string& author, const std::string& filter)
{
    return filter.empty() || author == filter;
}

} // namespace

bool ImageInfo::resetAnnotations()
{
    if (annotation)
        annotation->resetKeepingVois();
    if (shutterAnnotation)
        shutterAnnotation->resetKeepingVois();
    return annotation || shutterAnnotation;
}

bool ImageInfo::saveAnnotations(IniFile& ini, bool cratioOnly, int spineMode, const std::string& userFilter,
                                std::vector<AntObject*>* ratios)
{
    if (annotation) {
        const int n = annotation->getCount();
        if (cratioOnly) {
            int ratioCount = 0;
            for (int i = 0; i < n; ++i) {
                const AntObject* object = annotation->getAt(i);
                if (object->getTypeName() == "cratio" || object->isLoaded())
                    ++ratioCount;
            }
            ini.setInt(kAnnotationSection, "COUNT", ratioCount);
        } else {
            if (AntCenterLine* line = annotation->getCenterLine(false)) {
                ini.setBool(kAnnotationSection, "CENTERLINE", true);
                line->save(ini, kCenterLineSection);
            }
            ini.setInt(kAnnotationSection, "COUNT", n);
        }
        int k = 0;
        for (int i = 0; i < n; ++i) {
            AntObject* object = annotation->getAt(i);
            const std::string& type = object->getTypeName();
            const bool spine = isSpineLabel(type);
            if ((spineMode == 1 && spine) || (spineMode == 2 && !spine))
                continue;
            if (!spine && !passesFilter(object->getAuthor(), userFilter))
                continue;
            if (type == "voi_sphere")
                continue;
            if (cratioOnly && type != "cratio" && !object->isLoaded())
                continue;
            const std::string section = numberedSection("ANT:", ++k);
            ini.setValue(section, "TYPE", type);
            object->save(ini, section);
            if (type == "cratio" && ratios)
                ratios->push_back(object);
        }
        ini.setInt(kAnnotationSection, "COUNT", k);
    }
    if (perfusionROI) {
        const int m = perfusionROI->getCount();
        ini.setInt(kRoiSection, "COUNT", m);
        for (int j = 1; j <= m; ++j) {
            const PerfusionAnalysisROItation::Keys* roi = perfusionROI->getAt(j - 1);
            if (!passesFilter(PerfusionAnalysisROItation::authorOf(*roi), userFilter))
                continue;
            const std::string section = numberedSection("PAROI:", j);
            ini.setValue(section, "ROITYPE", PerfusionAnalysisROItation::typeOf(*roi));
            perfusionROI->saveRoi(j - 1, ini, section);
        }
    }
    const bool roisChanged = perfusionROI && (perfusionROI->isModified() || !perfusionROI->removedRois().empty());
    return containerChanged(annotation.get()) || roisChanged;
}

bool ImageInfo::saveShutters(IniFile& ini, const std::string& userFilter)
{
    if (!shutterAnnotation)
        return false;
    const int n = shutterAnnotation->getCount();
    ini.setInt(kAnnotationSection, "COUNT", n);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const AntObject* object = shutterAnnotation->getAt(i);
        if (!passesFilter(object->getAuthor(), userFilter))
            continue;
        const std::string section = numberedSection("ANT:", ++k);
        ini.setValue(section, "TYPE", object->getTypeName());
        object->save(ini, section);
    }
    ini.setInt(kAnnotationSection, "COUNT", k);
    return containerChanged(shutterAnnotation.get());
}

bool ImageInfo::saveAnnotationFile(const std::string& path)
{
    if (!annotation || annotation->getCount() == 0)
        return false;
    IniFileManager ini;
    const int n = annotation->getCount();
    ini.setInt(kAnnotationSection, "COUNT", n);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const AntObject* object = annotation->getAt(i);
        if (object->getTypeName() == "voi_sphere")
            continue;
        const std::string section = numberedSection("ANT:", ++k);
        ini.setValue(section, "TYPE", object->getTypeName());
        object->save(ini, section);
    }
    ini.setInt(kAnnotationSection, "COUNT", k);
    return ini.save(path.c_str(), 0, 1000);
}

void ImageInfo::loadAnnotations(const IniFile& ini)
{
    if (!annotation) {
        const int n = ini.getInt(kAnnotationSection, "COUNT", 0, 0, 0);
        if (n > 0) {
            Annotation* container = getAnnotation(true);
            if (ini.getBool(kAnnotationSection, "CENTERLINE", false))
                container->getCenterLine(true)->load(ini, kCenterLineSection);
            const bool checkType = isUltrasoundOrSecondaryCapture();
            for (int i : presentSections(ini, "ANT:", n)) {
                const std::string section = numberedSection("ANT:", i);
                if (checkType && !acceptsAnnotationType(ini.getValue(section, "TYPE", "")))
                    continue;
                container->loadObject(ini, section, ini.getValue(section, "USERID", ""));
            }
        }
    }
    if (!perfusionROI) {
        const int m = ini.getInt(kRoiSection, "COUNT", 0, 0, 0);
        if (m > 0) {
            PerfusionAnalysisROItation* rois = getPerfusionROI(true);
            for (int j : presentSections(ini, "PAROI:", m)) {
                const std::string section = numberedSection("PAROI:", j);
                rois->loadFromIni(ini, section, this, ini.getValue(section, "USERID", ""));
            }
        }
    }
}

bool ImageInfo::addUserAnnotations(std::vector<AnnotationRow>& rows)
{
    Annotation* container = getAnnotation(true);
    PerfusionAnalysisROItation* rois = getPerfusionROI(true);
    for (AnnotationRow& row : rows) {
        if (!row.ini)
            continue;
        const IniFile& ini = *row.ini;
        const int n = ini.getInt(kAnnotationSection, "COUNT", 0, 0, 0);
        if (n > 0) {
            if (ini.getBool(kAnnotationSection, "CENTERLINE", false))
                container->getCenterLine(true)->load(ini, kCenterLineSection);
            for (int i : presentSections(ini, "ANT:", n)) {
                AntObject* object = container->loadObject(ini, numberedSection("ANT:", i), row.userId);
                if (!object)
                    continue;
                // The row says whose annotations these are.
                object->setAuthor(row.userId);
                if (object->getTypeName() == "voi_sphere")
                    object->attachImage(this);
            }
        }
        const int m = ini.getInt(kRoiSection, "COUNT", 0, 0, 0);
        for (int j : presentSections(ini, "PAROI:", m))
            rois->loadFromIni(ini, numberedSection("PAROI:", j), this, row.userId);
    }
    rows.clear();
    return true;
}

void ImageInfo::addSpineLabels(std::vector<AnnotationRow>& rows)
{
    Annotation* container = getAnnotation(true);
    for (AnnotationRow& row : rows)
        if (row.ini)
            container->loadObject(*row.ini, "SPINE", row.userId);
    rows.clear();
}

void ImageInfo::addShutters(std::vector<AnnotationRow>& rows)
{
    Annotation* container = getShutterAnnotation(true);
    for (AnnotationRow& row : rows)
        if (row.ini)
            container->loadShutter(*row.ini, "ANT:1", row.userId);
    rows.clear();
}

bool ImageInfo::addCRatios(std::vector<AnnotationRow>& rows, const AntParam& param)
{
    Annotation* container = getAnnotation(true);
    for (AnnotationRow& row : rows) {
        if (!row.ini)
            continue;
        IniFile& ini = *row.ini;
        ini.setInt("ANT:1", "CRATIO_TYPE", param.ratioKind);
        ini.setValue("ANT:1", "USERID", param.user);
        if (row.storedRatio) {
            if (ini.getInt(kAnnotationSection, "COUNT", 0, 0, 0) == 1) {
                AntObject* ratio = container->loadCRatio(ini, "ANT:1", param);
                if (ratio && ratio->getTypeName() == "cratio")
                    ratio->attachImage(this);
            }
        } else {
            ini.setValue("ANT:1", "TYPE", "cratio");
            if (AntObject* ratio = container->loadCRatio(ini, "ANT:1", param)) {
                // A new ratio on this image's chest geometry, drawn in green
                // (0xDC00: red 0, green 220, blue 0).
                ratio->attachImage(this);
                ratio->setKey("COLOR", "0,220,0");
                ratio->setKey("CHEST_LEFT", IniFile::formatDouble(param.chestLeft));
                ratio->setKey("CHEST_RIGHT", IniFile::formatDouble(param.chestRight));
                ratio->setKey("HEART_LEFT", IniFile::formatDouble(param.heartLeft));
                ratio->setKey("HEART_RIGHT", IniFile::formatDouble(param.heartRight));
                ratio->setKey("BASELINE", IniFile::formatDouble(param.baseline));
            }
        }
    }
    rows.clear();
    return true;
}
