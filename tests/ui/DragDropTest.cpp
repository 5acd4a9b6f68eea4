#include "ui/CDropSource.h"
#include "ui/DragDrop.h"

#include "TempDir.h"
#include "settings/IniFileManager.h"
#include "util/Logger.h"
#include "util/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

using MFCUtil::DragPayloadMap;

namespace {

constexpr const char* kFormat = "QXImageSeries";

// What another viewer receives: the bytes of the format, nothing else.
std::unique_ptr<QMimeData> transferred(const QMimeData& source)
{
    auto copy = std::make_unique<QMimeData>();
    for (const QString& type : source.formats())
        copy->setData(type, source.data(type));
    return copy;
}

QString mime()
{
    return QString::fromStdString(MFCUtil::dragFormatMimeType(kFormat));
}

} // namespace

TEST(DragDropTest, PayloadSurvivesATransferBetweenViewers)
{
    const DragPayloadMap map = {{"APPC", "NORM"}, {"SRID", "12"}, {"PATH", "a|b;c \xE6\x97\xA5"}};
    QMimeData data;
    data.setText(QStringLiteral("stale"));
    ASSERT_TRUE(MFCUtil::fillDragPayload(data, kFormat, map));
    // Only the one format is offered, followed by its zero byte.
    EXPECT_EQ(data.formats(), QStringList{mime()});
    EXPECT_TRUE(data.data(mime()).endsWith('\0'));

    const auto received = transferred(data);
    const std::string text = MFCUtil::readDragText(*received, kFormat);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(MFCUtil::parseDragPayload(text), map);
    EXPECT_EQ(MFCUtil::readDragText(*received, "OtherFormat"), "");
}

TEST(DragDropTest, HostilePayloadsFromOtherProgramsAreRefused)
{
    struct Case {
        QByteArray bytes;
        DragPayloadMap expected;
    };
    const Case cases[] = {
        {QByteArray("APPC|4|NORM;SRID|9|12;", 22), {{"APPC", "NORM"}}},  // count beyond the data
        {QByteArray("APPC|4|NO"), {}},                                   // truncated, no terminator
        {QByteArray("APPC|4|NORM;\0SRID|2|12;", 23), {{"APPC", "NORM"}}}, // text ends at the zero byte
        {QByteArray("APPC|-4|NORM;"), {}},
        {QByteArray(), {}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setData(mime(), c.bytes);
        EXPECT_EQ(MFCUtil::parseDragPayload(MFCUtil::readDragText(data, kFormat)), c.expected)
            << c.bytes.toStdString();
    }
}

TEST(DragDropTest, AMapThatCannotTravelLeavesTheDataEmpty)
{
    QMimeData data;
    data.setText(QStringLiteral("stale"));
    EXPECT_FALSE(MFCUtil::fillDragPayload(data, kFormat, {{"A|B", "x"}}));
    EXPECT_TRUE(data.formats().isEmpty());
}

TEST(DragDropTest, FileDragOffersTheFormatsOfItsMode)
{
    const std::string path = "/data/\xE7\x94\xBB\xE5\x83\x8F.dcm";
    struct Case {
        int mode;
        bool urls;
        bool text;
        std::string names;
    };
    const Case cases[] = {
        {1, true, false, "CF_HDROP"},
        {2, false, true, "CF_TEXT"},
        {3, true, true, "CF_HDROP, CF_TEXT"},
        {0, false, false, ""},
        {7, false, false, ""},
    };
    for (const auto& c : cases) {
        std::string names = "stale";
        std::unique_ptr<QMimeData> data(MFCUtil::makeFileDragData(nullptr, c.mode, path, &names));
        ASSERT_TRUE(data);
        EXPECT_EQ(names, c.names) << c.mode;
        EXPECT_EQ(data->hasUrls(), c.urls) << c.mode;
        EXPECT_EQ(data->hasFormat(QStringLiteral("text/plain")), c.text) << c.mode;
        if (c.urls) {
            ASSERT_EQ(data->urls().size(), 1);
            EXPECT_EQ(data->urls().front().toLocalFile().toStdString(), path);
        }
        if (c.text) {
            EXPECT_EQ(data->text().toStdString(), path);
        }
    }
}

TEST_F(TempDirTest, FileDragIsLoggedAndCancelledByEscape)
{
    util::initMessageTable("en");
    const std::string file = tmp.write("image.dcm", "DICM").string();
    {
        Logger logger(Logger::kDebug, tmp.path().string().c_str(), "drag", 0);
        QWidget source;
        source.show();
        QTimer::singleShot(50, [] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &escape);
        });
        IniFileManager settings;
        ASSERT_TRUE(settings.setInt("DND_OUTPUT", "MODE", 3));
        EXPECT_TRUE(MFCUtil::dragOutFile(&logger, &settings, file, &source));
    }
    Logger reader(Logger::kDebug, tmp.path().string().c_str(), "drag", 0);
    const std::string log = TempDir::read(reader.dayFilePath(Logger::today()));
    EXPECT_NE(log.find("Started drag-and-drop ([PATH]: " + file + ", [CLIPFORMAT]: CF_HDROP, CF_TEXT)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Finished drag-and-drop ([DROPEFFECT]: 0)"), std::string::npos) << log;
    // The file stays where it is.
    EXPECT_EQ(TempDir::read(file), "DICM");
}

TEST(DragDropTest, ModeComesFromTheSettings)
{
    EXPECT_EQ(MFCUtil::dragOutMode(nullptr), MFCUtil::kDragOutFileList);
    IniFileManager settings;
    EXPECT_EQ(MFCUtil::dragOutMode(&settings), MFCUtil::kDragOutFileList);
    ASSERT_TRUE(settings.setInt("DND_OUTPUT", "MODE", 0));
    EXPECT_EQ(MFCUtil::dragOutMode(&settings), 0);
    ASSERT_TRUE(settings.setInt("DND_OUTPUT", "MODE", 2));
    EXPECT_EQ(MFCUtil::dragOutMode(&settings), MFCUtil::kDragOutText);
}

TEST(DragDropTest, DropSourceDecisions)
{
    struct Case {
        bool escape;
        Qt::MouseButtons buttons;
        CDropSource::Decision expected;
    };
    const Case cases[] = {
        {true, Qt::LeftButton, CDropSource::kCancel},
        {false, Qt::LeftButton | Qt::RightButton, CDropSource::kCancel},
        {false, Qt::LeftButton, CDropSource::kContinue},
        {false, Qt::RightButton, CDropSource::kContinue},
        {false, Qt::NoButton, CDropSource::kDrop},
        {false, Qt::MiddleButton, CDropSource::kDrop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDropSource::QueryContinueDrag(c.escape, c.buttons), c.expected);
    EXPECT_FALSE(CDropSource::GiveFeedback());
}
