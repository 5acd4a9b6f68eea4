#include "ServerDBTestSupport.h"

#include "model/AttachInfo.h"
#include "model/AttachInfoHandlers.h"
#include "model/AttachInfoList.h"
#include "model/LoginView.h"
#include "model/StudyInfo.h"
#include "util/VMkReadException.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <filesystem>

namespace {

class LevelLogin : public LoginView {
public:
    explicit LevelLogin(int level) : level_(level) {}
    std::string getUserId() const override { return "doc1"; }
    std::string getUserName() const override { return "Doctor One"; }
    int getUserLevel() const override { return level_; }
    std::vector<std::string> getFilterExclusions(const std::string&) const override { return {}; }

private:
    int level_;
};

std::string pictureBytes(const char* format, QColor colour)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::vector<std::string> attachRow(const std::string& number, const std::string& visibility)
{
    return {"1.2.3", number, "label " + number, ".pdf", "20240101", "x", "y", "100", visibility};
}

// A study of the server, UID 1.2.3.
struct ServerStudy : StudyInfo {
    explicit ServerStudy(VMkRequester* requester) : StudyInfo(kSourceServer)
    {
        setServer(requester);
        setValueString(12, "1.2.3");
    }
};

} // namespace

TEST(AttachVisibility, ByUserLevel)
{
    struct Case {
        const char* visibility;
        int level;
        bool seen;
    } cases[] = {
        {"", 1, true},          {"<general>", 1, false}, {"U:doc1", 1, false}, {"<general>", 3, true},
        {"U:doc1", 3, true},    {"U:other", 3, false},   {"U:other", 4, true}, {"<general>", 5, true},
        {"U:", 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttachInfoListHandler::isVisible(c.visibility, c.level, "U:doc1"), c.seen)
            << c.visibility << " " << c.level;
}

TEST_F(ServerDBTest, ServerAttachmentsByWhatTheUserSees)
{
    const std::string scenario = "{\"rules\":[{\"file\":\"SelectAttach.sql\",\"items\":" +
                                 itemRows({attachRow("1", ""), attachRow("2", "<general>"), attachRow("3", "U:doc1"),
                                           attachRow("4", "U:other")}) +
                                 "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerStudy study(requester.get());
    struct Case {
        int level;
        std::vector<std::string> numbers;
    } cases[] = {{1, {"1"}}, {3, {"1", "2", "3"}}, {4, {"1", "2", "3", "4"}}, {5, {"1", "2", "3", "4"}}};
    for (const auto& c : cases) {
        LevelLogin login(c.level);
        AttachInfoList list(true);
        ASSERT_TRUE(list.load(&study, &login));
        std::vector<std::string> numbers;
        for (int i = 0; i < list.getCount(); ++i)
            numbers.push_back(list.at(std::size_t(i))->getValue(1, 0));
        EXPECT_EQ(numbers, c.numbers) << c.level;
    }
    AttachInfoList guest(true);
    ASSERT_TRUE(guest.load(&study, nullptr));
    EXPECT_EQ(guest.getCount(), 1);
    EXPECT_EQ(server.requests().at(0).param("uid"), "1.2.3");

    StudyInfo unconnected(StudyInfo::kSourceServer);
    AttachInfoList none(true);
    EXPECT_THROW(none.load(&unconnected, nullptr), VMkReadException);
}

TEST_F(ServerDBTest, RenameAndRemoveWithAnErrorChangeNothing)
{
    const std::string scenario =
        "{\"rules\":[{\"file\":\"SelectAttach.sql\",\"items\":" + itemRows({attachRow("1", "")}) +
        "},{\"file\":\"RenameAttach.sql\",\"params\":{\"label\":\"bad\"},\"code\":255,\"error\":\"denied\"},"
        "{\"file\":\"RenameAttach.sql\",\"code\":0},"
        "{\"file\":\"DeleteAttach.sql\",\"code\":255,\"error\":\"denied\"}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerStudy study(requester.get());
    AttachInfoList list(true);
    ASSERT_TRUE(list.load(&study, nullptr));
    AttachInfo* item = list.at(0);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->rename("bad"));
    EXPECT_EQ(item->getValue(2, 0), "label 1");
    EXPECT_TRUE(item->rename("new 'label'"));
    EXPECT_EQ(item->getValue(2, 0), "new 'label'");
    EXPECT_FALSE(list.remove(item));
    EXPECT_EQ(list.getCount(), 1);
    const auto renames = requestsOf(server, "RenameAttach.sql");
    ASSERT_EQ(renames.size(), 2u);
    EXPECT_EQ(renames[1].param("label"), "new 'label'");
    EXPECT_EQ(renames[1].param("no"), "1");
    EXPECT_EQ(requestsOf(server, "DeleteAttach.sql").at(0).param("uid"), "1.2.3");
}

TEST_F(ServerDBTest, ServerThumbnailsDrawFittedAndABadPictureIsAskedAgain)
{
    const std::string png = pictureBytes("PNG", Qt::red);
    const std::string bmp = pictureBytes("BMP", Qt::blue);
    ASSERT_TRUE(bmp.starts_with("BM"));
    const std::string scenario =
        "{\"rules\":[{\"command\":\"getAttThum\",\"params\":{\"number\":\"1\"},\"items\":" + itemRows({{png}}) +
        "},{\"command\":\"getAttThum\",\"params\":{\"number\":\"2\"},\"items\":" + itemRows({{bmp}}) +
        "},{\"command\":\"getAttThum\",\"items\":" + itemRows({{"not a picture"}}) + "}]}";
    LoopbackServer server(tmp.path(), scenario);
    ASSERT_TRUE(server.started());
    auto requester = mainAt(server);
    ServerStudy study(requester.get());
    struct Case {
        const char* number;
        QColor colour;
    } cases[] = {{"1", Qt::red}, {"2", Qt::blue}};
    for (const auto& c : cases) {
        AttachInfo item(&study);
        item.setValueString(1, c.number);
        QImage canvas(100, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            ASSERT_TRUE(item.drawThumbnail(painter, QRect(0, 0, 100, 100)));
        }
        // 40x20 fitted into 100x100: 100x50, centred from y 25 to 74.
        EXPECT_EQ(canvas.pixelColor(50, 50), c.colour) << c.number;
        EXPECT_EQ(canvas.pixelColor(50, 20), QColor(Qt::white)) << c.number;
        EXPECT_EQ(canvas.pixelColor(50, 80), QColor(Qt::white)) << c.number;
        EXPECT_EQ(canvas.pixelColor(1, 26), c.colour) << c.number;
    }
    AttachInfo bad(&study);
    bad.setValueString(1, "3");
    QImage canvas(10, 10, QImage::Format_RGB32);
    QPainter painter(&canvas);
    EXPECT_FALSE(bad.drawThumbnail(painter, QRect(0, 0, 10, 10)));
    EXPECT_FALSE(bad.drawThumbnail(painter, QRect(0, 0, 10, 10)));
    painter.end();
    const auto asked = server.requests();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3].param("studyIUID"), "1.2.3");
    EXPECT_EQ(asked[3].param("number"), "3");
}

TEST_F(ServerDBTest, MediaIndexNamesStayInsideTheFolder)
{
    const auto folder = tmp.path() / "media" / "attach";
    tmp.write("media/attach/12.scan.pdf", "12345");
    tmp.write("media/attach/Plain", "ab");
    tmp.write("media/secret.txt", "no");
    tmp.write("media/attach/INDEX.INI", "[1.2.3]\n1=12.scan.pdf\n1:LABEL=Scan\n2=../secret.txt\n3=" +
                                            (tmp.path() / "media" / "secret.txt").string() +
                                            "\n4=plain\n5=link\n7=never\n");
    std::filesystem::create_symlink(tmp.path() / "media" / "secret.txt", folder / "link");
    StudyInfo study(StudyInfo::kSourceMedia);
    study.setValueString(12, "1.2.3");
    study.setAttachFolder(folder.string() + "/");
    AttachInfoList list(true);
    ASSERT_TRUE(list.load(&study, nullptr));
    ASSERT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.at(0)->getValue(0, 0), "1.2.3");
    EXPECT_EQ(list.at(0)->getValue(1, 0), "12");
    EXPECT_EQ(list.at(0)->getValue(3, 0), ".scan.pdf");
    EXPECT_EQ(list.at(0)->getValue(2, 0), "Scan");
    EXPECT_EQ(list.at(0)->getValue(7, 0), "5");
    EXPECT_EQ(list.at(1)->getValue(1, 0), "plain");
    EXPECT_EQ(list.at(1)->getValue(3, 0), "");
    EXPECT_EQ(list.at(1)->getValue(7, 0), "2");
    // Removing from a media study touches no storage.
    AttachInfo* first = list.at(0);
    EXPECT_TRUE(list.remove(first));
    delete first;
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "12.scan.pdf"));

    // Key 2 missing: only the first is read.
    tmp.write("media/two/index.ini", "[1.2.3]\n1=a.pdf\n3=c.pdf\n");
    tmp.write("media/two/a.pdf", "a");
    tmp.write("media/two/c.pdf", "c");
    study.setAttachFolder((tmp.path() / "media" / "two").string());
    ASSERT_TRUE(list.load(&study, nullptr));
    EXPECT_EQ(list.getCount(), 1);

    study.setAttachFolder((tmp.path() / "nothing").string());
    EXPECT_FALSE(list.load(&study, nullptr));
    EXPECT_EQ(list.getCount(), 0);
}

TEST_F(ServerDBTest, CloneCopiesColumnsForTheNewStudy)
{
    StudyInfo study(StudyInfo::kSourceMedia);
    StudyInfo other(StudyInfo::kSourceMedia);
    AttachInfoList list(true);
    auto* item = new AttachInfo(&study);
    for (int i = 0; i < AttachInfo::kColumnCount; ++i)
        item->setValueString(i, "v" + std::to_string(i));
    list.add(item);
    auto copy = list.clone(&other);
    ASSERT_EQ(copy->getCount(), 1);
    EXPECT_EQ(copy->at(0)->getStudy(), &other);
    EXPECT_EQ(copy->at(0)->getValue(8, 0), "v8");
    EXPECT_TRUE(copy->ownsItems());
}
