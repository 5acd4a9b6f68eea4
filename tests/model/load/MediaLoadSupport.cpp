#include "MediaLoadSupport.h"

#include "TestSource.h"
#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "model/load/DicomFileLoadUtil.h"
#include "model/load/MediaLock.h"
#include "util/MessageIds.h"
#include "util/Messages.h"
#include "util/ProgressWorker.h"

#include <cstdlib>

ScriptedContext::ScriptedContext() = default;
ScriptedContext::~ScriptedContext() = default;

int ScriptedContext::showText(const std::string& text, int)
{
    texts.push_back(text);
    if (answers.empty())
        return kAnswerCancel;
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

int ScriptedContext::showMessage(int messageId, const std::string& arg)
{
    messageIds.push_back(messageId);
    return showText(util::getMessage(static_cast<std::uint32_t>(messageId)) + arg, kStyleOk);
}

bool ScriptedContext::runProgress(const std::shared_ptr<ProgressWorker>& job)
{
    for (int run : cancelRuns)
        if (run == runs)
            job->cancel();
    ++runs;
    return util::runProgressOnThread(job);
}

bool ScriptedContext::askPassword(const std::string& storedDigest, const std::string& hexDigits)
{
    ++passwordQuestions;
    MediaLock lock(storedDigest, hexDigits);
    while (!passwords.empty()) {
        const std::optional<std::string> typed = passwords.front();
        passwords.pop_front();
        if (!typed)
            return false;
        switch (lock.check(*typed)) {
        case MediaLock::Result::match: return true;
        case MediaLock::Result::mismatch: showMessage(msg::ThePasswordIsIncorrect_2738, {}); break;
        case MediaLock::Result::encodeFailed: showMessage(msg::FailedToEncode_2737, {}); break;
        }
    }
    return false;
}

void MediaTest::SetUp()
{
    util::initMessageTable("en");
    root = tmp / "medium";
    canary = tmp / "outside";
    ASSERT_TRUE(script("files '" + root.native() + "' '" + canary.native() + "'"));
    util::setAppContext(&context);
}

void MediaTest::TearDown()
{
    util::setAppContext(nullptr);
}

void MediaTest::load(LoadOutcome& out, const std::vector<std::string>& files, const std::vector<std::string>& folders,
                     const std::vector<std::string>* filter)
{
    DicomFileLoadUtil loader;
    for (const auto& f : files)
        loader.addFile(f);
    for (const auto& f : folders)
        loader.addFolder(f);
    if (filter)
        loader.setStudyUIDFilter(*filter, true);
    out.ok = loader.loadStudies(out.list, out.opened);
    out.firstStudyUID = loader.getFirstStudyUID();
}

bool MediaTest::script(const std::string& arguments) const
{
    const std::string command = std::string("/usr/bin/python3 ") + testSourceDir()
                              + "/tests/model/load/scripts/make_medium.py " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

void MediaTest::makeDicomDir() const
{
    const std::string command = "dcmmkdir +r +id '" + root.native() + "' -Pgp +D '" + (root / "DICOMDIR").native()
                              + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

int MediaTest::imageCount(const StudyInfoList& list) const
{
    int count = 0;
    for (StudyInfo* study : list.studies())
        for (int i = 0; i < study->getChildCount(); ++i)
            count += study->getSeries(i)->getImageCount();
    return count;
}

bool MediaTest::holdsCanary(const StudyInfoList& list) const
{
    for (StudyInfo* study : list.studies()) {
        if (study->getValue(12, 0) == "1.2.826.0.1.3680043.10.44.666")
            return true;
        for (int i = 0; i < study->getChildCount(); ++i)
            for (int j = 0; j < study->getSeries(i)->getImageCount(); ++j)
                if (study->getSeries(i)->getImage(j)->getDicomPath().find("CANARY") != std::string::npos)
                    return true;
    }
    return false;
}
