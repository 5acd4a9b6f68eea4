// The application object's start-up in this process, with its own program,
// data and runtime folders.

#include "app/MainFrame.h"
#include "app/QXImageApp.h"
#include "app/QXImageAppResources.h"
#include "view/imageview/QXImageView.h"
#include "app/base/AppNames.h"
#include "app/base/LoginInfo.h"
#include "model/StudyInfoList.h"
#include "platform/PathKey.h"
#include "platform/RuntimeFolder.h"
#include "util/Language.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"

#include "PeerProcess.h"
#include "TempDir.h"
#include "AppStartupFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {


TEST_F(AppStartupTest, ObjectStartsWithTheGivenSwitchesBeforeStartUp)
{
    QXImageApp app;
    EXPECT_EQ(app.getStandalone(), 1);
    EXPECT_EQ(app.getMediaViewer(), 1);
    for (int i = 0; i < QXImageApp::kOptionSwitchCount; ++i)
        EXPECT_EQ(app.optionSwitches[static_cast<std::size_t>(i)], (i == 42 || i == 46) ? 1 : 0) << i;
    EXPECT_EQ(app.perfusionOptions[1], 1);
    EXPECT_EQ(app.perfusionOptions[5], 1);
    EXPECT_EQ(app.perfusionOptions[0], 0);
    EXPECT_TRUE(app.lockWindowUpdate);
    EXPECT_TRUE(app.antClip && app.shutterClip && app.roiClip && app.localPrint);
    EXPECT_EQ(app.getMainFrame(), nullptr);
    // The fat-report texts keep the English wording.
    for (const std::string& text : app.fatReportFailureTexts)
        EXPECT_EQ(text, "Failed to create visceral fat CT study report.");
}

TEST_F(AppStartupTest, FullStartReachesTheReadyFrameAndExitUndoesIt)
{
    writeRecord();
    writeIni("[MODE]\nMERIDAL_BETA=false\nACTIVEIMEOFF=true\n[OPTION]\nDONTREMOVE_HIGHBIT_AELIST=AE1,AE2\n"
             "[MANUAL]\nURL=http://manual\n");
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance("")) << logText();
    EXPECT_EQ(app->lastStartupStep(), 50);
    ASSERT_NE(app->getMainFrame(), nullptr);
    EXPECT_TRUE(app->getMainFrame()->isReady());
    EXPECT_TRUE(app->getMainFrame()->isMaximized());
    EXPECT_TRUE(app->getMainFrame()->isVisible());
    ASSERT_NE(app->getMainFrame()->getImageView(), nullptr);
    EXPECT_FALSE(app->betaMode);
    EXPECT_EQ(app->optionSwitches[0], 1);
    EXPECT_EQ(app->keepHighBitAeTitles, (std::vector<std::string>{"AE1", "AE2"}));
    EXPECT_EQ(app->manualUrl, "http://manual");
    EXPECT_EQ(app->clipboardFormats[0].find("JRV_QXIMAGE_DND_COPY") != std::string::npos, true)
        << app->clipboardFormats[0];
    EXPECT_NE(app->clipboardFormats[3].find("JRV_QXIMAGE_DND_STEREO"), std::string::npos);
    EXPECT_EQ(app->readStatusBarWidth, 4);
    EXPECT_TRUE(app->readStatusOnScrollBar);
    EXPECT_EQ(app->getCacheFolder(), util::getCacheFolder());
    EXPECT_TRUE(fs::is_directory(app->getCacheFolder()));
    EXPECT_EQ(app->getResources()->cursors[0].shape(), Qt::SizeHorCursor);

    // Idle work destroys the windows queued for deletion.
    QPointer<QWidget> queued = new QWidget(app->getMainFrame()->getImageView());
    app->getMainFrame()->getImageView()->addGarbageWnd(queued);
    // (A real event loop: the idle work runs when it is about to wait.)
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (queued.isNull())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(queued.isNull());

    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(app->getMainFrame(), nullptr);
    EXPECT_NE(logText().find("ExitInstance PID["), std::string::npos);
}

TEST_F(AppStartupTest, NumbersParseInTheCLocaleForEveryLanguage)
{
    writeRecord();
    struct Case {
        const char* code;
        const char* locale;
    };
    for (const Case& c : {Case{"ja", "ja_JP.UTF-8"}, Case{"en", "en_US.UTF-8"}, Case{"id", "id_ID.UTF-8"},
                          Case{"th", "th_TH.UTF-8"}}) {
        SCOPED_TRACE(c.code);
        ::setenv("LANG", c.locale, 1);
        ::unsetenv("LC_ALL");
        writeIni(std::string("[MULTI LANGUAGE]\nLOCALE=") + c.code + "\n");
        if (std::string(c.code) != "ja")
            tmp.write(std::string("prog/lang/") + c.code + "/QXImageConfig.res", "title=QXImage\n");
        auto app = makeApp();
        ASSERT_TRUE(app->InitInstance("")) << logText();
        EXPECT_EQ(util::getLanguageCode(), c.code);
        EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
        double scanned = 0;
        EXPECT_EQ(std::sscanf("0.5", "%lf", &scanned), 1);
        EXPECT_EQ(scanned, 0.5);
        EXPECT_EQ(QString("0.5").toDouble(), 0.5);
        EXPECT_STREQ(std::localeconv()->decimal_point, ".");
        app->ExitInstance();
    }
    ::unsetenv("LANG");
}

TEST_F(AppStartupTest, EnglishWithoutItsLanguageDataFallsBackToJapanese)
{
    writeRecord();
    writeIni("[MULTI LANGUAGE]\nLOCALE=en\n");
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance(""));
    EXPECT_NE(logText().find("Resource handle error"), std::string::npos) << logText();
    EXPECT_EQ(util::getLanguageIndex(), 0u);
    EXPECT_EQ(app->getLanguageLibrary(), nullptr);
    EXPECT_EQ(util::getMessage(2023), "QXClient.exeから起動してください。");
    app->ExitInstance();
}

TEST_F(AppStartupTest, CloseRequestDuringStartUpIsRepeatedWhenReady)
{
    writeRecord();
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance(""));
    MainFrame* frame = app->getMainFrame();
    // A frame that is not ready remembers the request.
    frame->setReady(false);
    frame->onCloseReq(1);
    EXPECT_TRUE(frame->reclose());
    EXPECT_TRUE(frame->closeRequested());
    EXPECT_EQ(frame->closeRequestWParam(), 1);
    EXPECT_TRUE(frame->isVisible());
    frame->setReady(true);
    frame->onCloseReq(frame->closeRequestWParam());
    EXPECT_TRUE(app->checkWindowRectsAtExit);
    EXPECT_FALSE(app->deletePreviousValueIniAtExit);
    EXPECT_FALSE(frame->isVisible());
    app->ExitInstance();
}

TEST_F(AppStartupTest, AboutWithoutTheVersionPlugInShowsTheBuiltInBox)
{
    writeRecord();
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance(""));
    QString shown;
    QTimer::singleShot(100, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->metaObject()->className();
            box->close();
        }
    });
    app->onAppAbout();
    EXPECT_EQ(shown, "CAboutDlg");
    app->ExitInstance();
}

TEST_F(AppStartupTest, StartUpRequestOpensOnlyAPathWithItsKey)
{
    const fs::path dump = tmp.write("dump.txt", "(0008,0016) UI =SecondaryCaptureImageStorage\n"
                                                "(0008,0018) UI [1.2.3.7.1]\n(0010,0010) PN [Key^Test]\n"
                                                "(0020,000d) UI [1.2.3.7]\n(0020,000e) UI [1.2.3.7.2]\n(0020,0013) IS [1]\n");
    fs::create_directories(tmp / "study/dicom");
    const PeerResult made = runPeerProcess("dump2dcm", {"+te", dump.string(), (tmp / "study/dicom/a.dcm").string()});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    writeRecord();
    const std::string folder = (tmp / "study").string();
    struct Case {
        std::string key;
        bool opens;
    };
    for (const Case& c : {Case{"0123456789abcdef0123456789abcdef", false}, Case{util::makePathKey(folder), true}}) {
        SCOPED_TRACE(c.key);
        auto app = makeApp();
        ASSERT_TRUE(app->InitInstance("/File " + folder + " /PathKey " + c.key));
        StudyInfoList* opened = app->getMainFrame()->getOpenedStudies();
        if (c.opens) {
            ASSERT_NE(opened, nullptr) << logText();
            EXPECT_EQ(opened->size(), 1u);
        } else {
            EXPECT_EQ(opened, nullptr);
            EXPECT_NE(logText().find("wrong path key for " + folder), std::string::npos);
        }
        app->ExitInstance();
    }
}

TEST_F(AppStartupTest, SavedMainRectangleIsTheRestorePlaceOfTheMaximisedWindow)
{
    writeRecord();
    fs::create_directories(work);
    std::ofstream(work / "QXImage_local.ini") << "[QXImage]\nRECT:MAIN=10,20,810,620\n";
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance(""));
    EXPECT_TRUE(app->getMainFrame()->isMaximized());
    EXPECT_EQ(app->getMainFrame()->normalGeometry(), QRect(10, 20, 800, 600));
    app->ExitInstance();
}

TEST_F(AppStartupTest, WebListFilesOfTheTemporaryFolderGoAtStartUp)
{
    writeRecord();
    fs::create_directories(work / "Temp/weblist/keep");
    std::ofstream(work / "Temp/weblist/page.html") << "x";
    std::ofstream(work / "Temp/beside.txt") << "x";
    auto app = makeApp();
    ASSERT_TRUE(app->InitInstance(""));
    EXPECT_FALSE(fs::exists(work / "Temp/weblist/page.html"));
    EXPECT_TRUE(fs::is_directory(work / "Temp/weblist/keep"));
    EXPECT_TRUE(fs::exists(work / "Temp/beside.txt"));
    app->ExitInstance();
}

TEST_F(AppStartupTest, SopClassQuestions)
{
    EXPECT_TRUE(QXImageApp::isMRSopClass("1.2.840.10008.5.1.4.1.1.4"));
    EXPECT_TRUE(QXImageApp::isMRSopClass("1.2.840.10008.5.1.4.1.1.4.3"));
    EXPECT_FALSE(QXImageApp::isMRSopClass("1.2.840.10008.5.1.4.1.1.4.4"));
    EXPECT_FALSE(QXImageApp::isMRSopClass("1.2.840.10008.5.1.4.1.1.4 "));
}

} // namespace
