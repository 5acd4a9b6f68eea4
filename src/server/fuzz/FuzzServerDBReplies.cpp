// Feeds arbitrary bytes to the reply handlers of the server database reads:
// the first byte chooses the handler (study rows, thin-slice UIDs,
// attachment rows, landmarks and stereo pairs, the four annotation handlers)
// or, for 8 and above, makes the rest the "index.ini" of a medium's
// attachment folder and the scene index of a study.
#include "model/AttachInfoHandlers.h"
#include "model/AttachInfoList.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/LandmarkInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/StudyScene.h"
#include "model/StudySceneList.h"
#include "server/AnnotationResultHandlers.h"
#include "server/ServerQueryHandlers.h"
#include "server/StudyResultHandler.h"
#include "settings/IniFileManager.h"
#include "util/MemVMkStream.h"
#include "util/VMkReadException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

template<typename Record>
void clearOwned(std::vector<Record*>& items)
{
    for (auto* p : items)
        delete p;
    items.clear();
}

void parse(VMkHandler& handler, const std::uint8_t* data, std::size_t size)
{
    MemVMkStream stream;
    stream.attach(data, size);
    try {
        handler.parse(stream);
    } catch (const VMkReadException&) {
    }
}

const std::filesystem::path& mediaFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qxfuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : ".");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int choice = data[0];
    data += 1;
    size -= 1;
    StudyInfo study(StudyInfo::kSourceMedia);
    study.setValueString(12, "1.2.3");
    switch (choice) {
    case 0: {
        StudyInfoList list(true);
        StudyResultHandler handler(&list, nullptr);
        parse(handler, data, size);
        StudyUIDResultHandler uids(&list);
        parse(uids, data, size);
        break;
    }
    case 1: {
        AttachInfoList list(true);
        AttachInfoListHandler handler(list, study, nullptr);
        parse(handler, data, size);
        break;
    }
    case 2: {
        std::vector<std::unique_ptr<LandmarkInfo>> out;
        LandmarkDataHandler handler(out);
        parse(handler, data, size);
        // Stereo pairs over a small series.
        auto* series = new SeriesInfo(&study, false);
        for (const char* uid : {"c0", "c1", "c2"}) {
            auto* image = new ImageInfo(&study, false, false);
            image->setAttr(ImageAttr::SopInstanceUid, uid);
            series->addImage(image);
        }
        study.addChild(series);
        StereoResultHandler stereo(study);
        parse(stereo, data, size);
        break;
    }
    case 3: {
        std::vector<AnnotationData*> out;
        AnnotationResultHandler handler(out);
        parse(handler, data, size);
        clearOwned(out);
        break;
    }
    case 4: {
        std::vector<AnnotationExData*> out;
        AnnotationExResultHandler handler(out);
        parse(handler, data, size);
        clearOwned(out);
        break;
    }
    case 5: {
        std::vector<AnnotationUserData*> out;
        AnnotationUserResultHandler handler(out);
        parse(handler, data, size);
        clearOwned(out);
        break;
    }
    case 6: {
        std::vector<CtrAutoMeasurementData*> out;
        CtrAutoMeasResultHandler handler(out);
        parse(handler, data, size);
        clearOwned(out);
        break;
    }
    case 7: {
        StudyInfo target(StudyInfo::kSourceServer);
        StudyResultHandler handler(&target, nullptr);
        parse(handler, data, size);
        break;
    }
    default: {
        const auto& folder = mediaFolder();
        {
            std::ofstream index(folder / "index.ini", std::ios::binary | std::ios::trunc);
            index.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        study.setAttachFolder(folder.string() + "/");
        AttachInfoList list(true);
        list.load(&study, nullptr);
        // The same text as the scene index the server's profile store gives.
        IniFileManager scenes;
        if (scenes.parseText(reinterpret_cast<const char*>(data), static_cast<int>(size))) {
            const int count = scenes.getInt("LIST", "COUNT", 0, 0, StudySceneList::kMaxScenes);
            for (int i = 0; i < count; ++i) {
                StudyScene scene;
                scene.readFromIni(scenes, i);
                (void)scene.getFileName();
                (void)scene.getDisplayText();
            }
        }
        break;
    }
    }
    return 0;
}
