#include "ui/FileDialogHelper.h"
#include "ui/FolderBrowseHelper.h"

#include "TempDir.h"
#include "util/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

// Runs check on the dialog once it is up, then answers it.
void whenShown(std::function<void(QFileDialog&)> check)
{
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

QString q(const std::filesystem::path& p)
{
    return QString::fromStdString(p.string());
}

class FileDialogHelperTest : public TempDirTest {
protected:
    void SetUp() override { util::initMessageTable("en"); }
};

} // namespace

TEST_F(FileDialogHelperTest, AFolderOpensThereAFileIsPreselected)
{
    tmp.write("data/image.dcm", "x");
    QWidget owner;
    FileDialogHelper helper(&owner);
    whenShown([&](QFileDialog& d) {
        EXPECT_EQ(d.directory().absolutePath(), q(tmp / "data"));
        EXPECT_FALSE(owner.isEnabled());
        d.reject();
    });
    EXPECT_EQ(helper.show(0, "Open", nullptr, 0, (tmp / "data").string().c_str(), nullptr), FileDialogHelper::kCancel);
    EXPECT_TRUE(owner.isEnabled());

    whenShown([&](QFileDialog& d) {
        EXPECT_EQ(d.directory().absolutePath(), q(tmp / "data"));
        EXPECT_EQ(d.selectedFiles(), QStringList{q(tmp / "data/image.dcm")});
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    EXPECT_EQ(helper.show(0, "Open", "DICOM (*.dcm)|*.dcm|All files|*||", 1,
                          (tmp / "data/image.dcm").string().c_str(), nullptr),
              FileDialogHelper::kOk);
    EXPECT_EQ(helper.getPath(0), (tmp / "data/image.dcm").string());
    EXPECT_EQ(helper.errorCode, 0);
}

TEST_F(FileDialogHelperTest, CancelGivesTheCommonDialogError)
{
    FileDialogHelper helper(nullptr);
    whenShown([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(helper.show(2, "Save", nullptr, 0, "", "dcm"), FileDialogHelper::kCancel);
    EXPECT_EQ(helper.errorCode, 0);
    EXPECT_EQ(helper.errorMessage, util::getMessage(519));
    EXPECT_EQ(helper.errorMessage, "This is a common dialog error.");
    EXPECT_EQ(helper.getPath(0), "");
    EXPECT_THROW(helper.getPath(1), std::invalid_argument);
}

TEST_F(FileDialogHelperTest, SeveralFilesGiveTheirFolderAndOneEntryEach)
{
    tmp.write("series/1.dcm", "x");
    tmp.write("series/2.dcm", "x");
    FileDialogHelper helper(nullptr);
    whenShown([&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("\"1.dcm\" \"2.dcm\""));
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    EXPECT_EQ(helper.show(4, "Open", nullptr, 0, (tmp / "series").string().c_str(), nullptr), FileDialogHelper::kOk);
    EXPECT_EQ(helper.path, (tmp / "series").string() + "/");
    ASSERT_EQ(helper.getPaths().size(), 2u);
    EXPECT_EQ(helper.getPath(0), (tmp / "series/1.dcm").string());
    EXPECT_EQ(helper.getPath(1), (tmp / "series/2.dcm").string());
    EXPECT_THROW(helper.getPath(2), std::invalid_argument);
}

TEST_F(FileDialogHelperTest, TheCurrentDirectoryIsKept)
{
    tmp.write("elsewhere/f", "x");
    const QString before = QDir::currentPath();
    FileDialogHelper helper(nullptr);
    whenShown([&](QFileDialog& d) {
        QDir::setCurrent(q(tmp / "elsewhere"));
        d.setDirectory(q(tmp / "elsewhere"));
        d.reject();
    });
    helper.show(0, "Open", nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(FileDialogHelperTest, FiltersAndErrorTexts)
{
    EXPECT_EQ(FileDialogHelper::toQtFilter("DICOM (*.dcm)|*.dcm;*.dic|All|*.*||"),
              QStringLiteral("DICOM (*.dcm) (*.dcm *.dic);;All (*.*)"));
    EXPECT_EQ(FileDialogHelper::toQtFilter(nullptr), QString());
    EXPECT_EQ(FileDialogHelper::errorText(0x3002), "Invalid file name.");
    EXPECT_EQ(FileDialogHelper::errorText(0x0001), util::getMessage(504));
    EXPECT_EQ(FileDialogHelper::errorText(12345), util::getMessage(519));
}

TEST_F(FileDialogHelperTest, FolderChooserCancelKeepsTheInitialFolder)
{
    tmp.write("a/b/f", "x");
    FolderBrowseHelper helper(nullptr);
    whenShown([&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::Directory);
        EXPECT_EQ(d.directory().absolutePath(), q(tmp / "a"));
        d.reject();
    });
    EXPECT_EQ(helper.browse((tmp / "a").string().c_str(), "Folder", 0), FolderBrowseHelper::kCancel);
    EXPECT_EQ(helper.getPath(), (tmp / "a").string());

    whenShown([&](QFileDialog& d) {
        d.selectFile(q(tmp / "a/b"));
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    EXPECT_EQ(helper.browse((tmp / "a").string().c_str(), "Folder", 0), FolderBrowseHelper::kOk);
    EXPECT_EQ(helper.getPath(), (tmp / "a/b").string());
}
