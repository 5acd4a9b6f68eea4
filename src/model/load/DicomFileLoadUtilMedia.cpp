// The loader's readers of the system's own media index and of target lists.

#include "model/load/DicomFileLoadUtil.h"

#include "model/StudyInfoList.h"
#include "model/load/MediaIndexReader.h"
#include "model/load/TargetListReader.h"

bool DicomFileLoadUtil::readMediaIndex(const std::string& indexPath, const std::string& mediaFolder)
{
    MediaIndexReader reader(*targetList);
    reader.setStreamCache(streamCache);
    reader.setTagDic(dictionary());
    return reader.read(indexPath, mediaFolder, firstStudyUID);
}

bool DicomFileLoadUtil::openTGT(const std::string& path)
{
    TargetListReader reader(*targetList, [this](const std::vector<std::string>& paths, StudyInfoList& into) {
        StudyInfoList* const saved = targetList;
        targetList = &into;
        loadList = paths;
        const bool ok = runLoadList(false);
        targetList = saved;
        // The local list's series go with it; their instance sets must not
        // outlive them.
        seriesInstances.clear();
        return ok;
    });
    if (uidSearchMode)
        reader.setUidSearch([this](StudyInfoList& into, const std::vector<std::string>& uids) {
            return searchStudyUIDList(&into, &uids, false);
        });
    return reader.open(path, firstStudyUID);
}
