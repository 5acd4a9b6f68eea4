// The settings the document reads at start-up: the remote nodes and how
// retrieved studies arrive, the judgement list and the patient ID length.
#include "TempDir.h"

#include "analysis/VorlaJudgeList.h"
#include "dicom/net/SCPInfoList.h"
#include "model/document/QXImageDoc.h"
#include "settings/IniFileMap.h"
#include "settings/localdb/LocalDB.h"
#include "util/AppContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

class StartupSettingsContext : public IAppContext {
public:
    IniFile* getIniFile(int kind) override
    {
        if (kind == 1)
            return startup.get();
        return kind == 0 ? common.get() : nullptr;
    }
    std::string getWorkFolder(const std::string& sub) override { return "/work/of/user/" + sub + "/"; }
    static std::unique_ptr<IniFileMap> parse(const std::string& text)
    {
        auto ini = std::make_unique<IniFileMap>();
        std::istringstream in(text);
        ini->parseFile(in);
        return ini;
    }
    std::unique_ptr<IniFileMap> startup;
    std::unique_ptr<IniFileMap> common;
};

class DocumentStartupTest : public ::testing::Test {
protected:
    void SetUp() override { util::setAppContext(&context); }
    void TearDown() override { util::setAppContext(nullptr); }
    StartupSettingsContext context;
};

} // namespace

TEST_F(DocumentStartupTest, RetrievalSettingsByCase)
{
    const std::string nodes = "[FINDSCP]\nSCP1=PACS/PACSAE/10.0.0.5/104\nSCP2=!OFF/X/h/1\nSCP3=THIRD/Y/h/2\n"
                              "[DIMSE_SCP]\nSCP1=P/AE/h/104/30000/query\nSCP2=short/AE/h\n";
    struct Case {
        const char* name;
        std::string dicom;  // the [DICOM] keys
        bool localNode;
        bool standalone;
        bool localDb;
        int mode;
        const char* transferAe;
        const char* tempPath;
        int wait;
    };
    const Case cases[] = {
        {"local, own folder", "Local=true\nTempPath=/data/in\nReceiveWait=500\n", true, true, false, 0, "QXVIEW",
         "/data/in/", 500},
        {"local, backslashes", "TempPath=D:\\in\\\n", true, true, false, 0, "QXVIEW", "D:/in/", 0},
        {"local, no folder: the work folder", "", true, true, false, 0, "QXVIEW", "/work/of/user/Temp/", 0},
        {"the wait is capped", "ReceiveWait=600000\n", true, true, false, 0, "QXVIEW", "/work/of/user/Temp/", 30000},
        {"a negative wait", "ReceiveWait=-5\n", true, true, false, 0, "QXVIEW", "/work/of/user/Temp/", 0},
        {"to ourselves with a database", "Local=false\nTransferAE=QXVIEW\n", true, true, true, 1, "QXVIEW", "", 0},
        {"to ourselves without", "Local=false\nTransferAE=QXVIEW\n", true, true, false, 2, "QXVIEW", "", 0},
        {"to the server's node", "Local=false\nTransferAE=SERVERAE\n", true, false, true, 2, "SERVERAE", "", 0},
        {"standalone, no AE", "Local=false\n", true, true, false, 1, "QXVIEW", "", 0},
        {"server flavour, no AE", "Local=false\n", true, false, false, 2, "FROM_SERVER", "", 0},
        {"node switched off", "Local=true\nTempPath=/data/in\nReceiveWait=500\n", false, true, false, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.startup = StartupSettingsContext::parse(nodes + "[DICOM]\n" + c.dicom);
        context.common = StartupSettingsContext::parse("[HOSPITAL_RULE]\nPID_LENGTH=10\n");
        QXImageDoc doc;
        SeriesLoadSettings settings;
        settings.localDicomNode = c.localNode;
        settings.standalone = c.standalone;
        settings.callingAeTitle = "QXVIEW";
        doc.setSeriesLoadSettings(settings);
        SeriesLoadServices services;
        services.serverAeTitle = [] { return std::string("FROM_SERVER"); };
        LocalDB store(nullptr, {}, nullptr);
        services.localDb = c.localDb ? &store : nullptr;
        doc.setSeriesLoadServices(services);
        doc.readStartupSettings();
        EXPECT_EQ(doc.retrieveMode, c.mode);
        EXPECT_EQ(doc.transferAe, c.transferAe);
        EXPECT_EQ(doc.tempPath, c.tempPath);
        EXPECT_EQ(doc.receiveWaitMs, c.wait);
        EXPECT_EQ(doc.pidLength, 10);
        EXPECT_EQ(doc.vorlaJudges, nullptr) << "the clinical-trial option is off";
        if (!c.localNode) {
            EXPECT_EQ(doc.scpList, nullptr);
            continue;
        }
        ASSERT_NE(doc.scpList, nullptr);
        ASSERT_EQ(doc.scpList->size(), 3) << "the query nodes but the one marked off, then the combined line";
        EXPECT_EQ(doc.scpList->at(0)->aeTitle, "PACSAE");
        EXPECT_EQ(doc.scpList->at(0)->host, "10.0.0.5");
        EXPECT_EQ(doc.scpList->at(0)->port, 104);
        EXPECT_TRUE(doc.scpList->at(0)->canQuery);
        EXPECT_EQ(doc.scpList->at(1)->name, "THIRD");
        EXPECT_TRUE(doc.scpList->at(2)->canQuery);
        EXPECT_FALSE(doc.scpList->at(2)->canStore);
    }
}

TEST_F(DocumentStartupTest, TheJudgementListNeedsItsOptionAndEverythingNeedsTheFiles)
{
    QXImageDoc doc;
    SeriesLoadSettings settings;
    settings.clinicalTrialOption = true;
    settings.localDicomNode = true;
    doc.setSeriesLoadSettings(settings);
    doc.readStartupSettings();
    EXPECT_NE(doc.vorlaJudges, nullptr);
    EXPECT_EQ(doc.scpList, nullptr) << "no start-up settings";
    EXPECT_EQ(doc.pidLength, 0);
}
