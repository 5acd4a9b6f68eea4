// The tag viewer dialog on the offscreen platform: a saved file with nested
// sequences listed, following the document's notifications, the filter
// edit, the context menu's copy commands and the stored rectangle.
#include "TempDir.h"

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElementSQ.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/widgets/TagListCtrl.h"
#include "dicom/widgets/TagViewDlg.h"
#include "dicom/widgets/TagViewHost.h"
#include "settings/IniFileManager.h"
#include "ui/CCoolMenu.h"
#include "ui/base/Subject.h"
#include "util/Messages.h"
#include "util/WinTypes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Image : public TagViewImage {
public:
    SFDicomFile* getDicomFile() override { return attached.get(); }
    bool loadDicomFile() override
    {
        ++loads;
        attached = stored;
        return attached != nullptr;
    }
    bool isStudyBlanked() const override { return blanked; }

    SFDicomFile::Ptr attached, stored;
    bool blanked = false;
    int loads = 0;
};

class Document : public TagViewDocument {
public:
    Subject& getSubject() override { return subject; }
    TagViewImage* getFocusImage(int& index, int& count) override
    {
        index = focus;
        count = count_;
        return focusImage;
    }

    Subject subject;
    TagViewImage* focusImage = nullptr;
    int focus = 0;
    int count_ = 0;
};

class Frame : public TagViewFrame {
public:
    TagViewImage* getSelectedSeriesImage(int kind, int& index, int& count) override
    {
        index = 4;
        count = 9;
        return kind == 1 ? thumbnail : nullptr;
    }
    TagViewImage* thumbnail = nullptr;
};

class TagViewDlgTest : public TempDirTest {
protected:
    void SetUp() override
    {
        util::initMessageTable("en");
        dictionary.addTag(0x0008, 0x1115, "SQ", "Referenced Series Sequence");
        dictionary.addTag(0x0020, 0x000E, "UI", "Series Instance UID");
        dictionary.addTag(0x0010, 0x0010, "PN", "Patient's Name");
        dictionary.addTag(0x0002, 0x0010, "UI", "Transfer Syntax UID");

        // A file written and read again, so it has a meta group of its own.
        SFDicomFile::Ptr made = SFDicomFile::create(&dictionary);
        made->setString(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
        made->setString(0x0010, 0x0010, "PN", "Doe^John");
        SFElementSet* item = made->putSequence(0x0008, 0x1115)->addItem();
        item->setString(0x0020, 0x000E, "UI", "1.2.3");
        SFElementSQ* inner = item->putSequence(0x0008, 0x1115);
        inner->addItem()->setString(0x0020, 0x000E, "UI", "1.2.3.1");
        inner->addItem()->setString(0x0020, 0x000E, "UI", "1.2.3.2");
        made->setTransferSyntax(SyntaxInfo::kExplicitLittle, SyntaxInfo::kNone);
        ASSERT_TRUE(made->save(tmp / "nested.dcm", false));
        file = SFDicomFile::create(&dictionary);
        ASSERT_TRUE(file->loadFile(tmp / "nested.dcm", false, "", nullptr, nullptr));

        focused.attached = file;
        document.focusImage = &focused;
        document.focus = 1;
        document.count_ = 3;
    }

    static std::vector<std::string> column(const TagListCtrl& list, int c)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out.push_back(list.topLevelItem(i)->text(c).toStdString());
        return out;
    }

    CTagDic dictionary;
    SFDicomFile::Ptr file;
    Image focused;
    Document document;
    Frame frame;
    IniFileManager ini;
};

TEST_F(TagViewDlgTest, ListsTheFocusImageAndFollowsTheDocument)
{
    TagViewDlg dialog(nullptr, &document, TagViewDlg::kStack, &frame, &ini);
    EXPECT_TRUE(document.subject.isAttached(&dialog));
    ASSERT_TRUE(dialog.createDialog());
    dialog.showDialog();
    EXPECT_EQ(dialog.windowTitle(), "DICOM Tag (Stack 2/3)");
    const std::vector<std::string> tags = column(*dialog.getList(), 0);
    const std::vector<std::string> expected = {">0008,1115", ">>0020,000E", ">0008,1115", ">>0020,000E", ">0020,000E",
                                               "0010,0010"};
    ASSERT_GE(tags.size(), expected.size() + 2);
    EXPECT_EQ(tags.front(), "0002,0000");  // the meta group first
    EXPECT_EQ(std::vector<std::string>(tags.end() - static_cast<long>(expected.size()), tags.end()), expected);
    EXPECT_EQ(column(*dialog.getList(), 2).back(), "");
    EXPECT_EQ(column(*dialog.getList(), 4).rbegin()[2], "1.2.3.2");

    // A thumbnail selection: the series' thumbnail, loaded on demand.
    Image thumbnail;
    thumbnail.stored = file;
    frame.thumbnail = &thumbnail;
    document.subject.notify(166, 0);
    EXPECT_EQ(dialog.getSource(), TagViewDlg::kThumbnailList);
    EXPECT_EQ(dialog.windowTitle(), "DICOM Tag (Thumbnail 5/9)");
    EXPECT_EQ(thumbnail.loads, 1);
    EXPECT_EQ(dialog.getList()->topLevelItemCount(), static_cast<int>(tags.size()));

    // A blanked study shows nothing.
    thumbnail.blanked = true;
    document.subject.notify(167, 0);
    EXPECT_EQ(dialog.getList()->topLevelItemCount(), 0);

    // Back to the stack, which now has no image; 167 does not leave it.
    document.focusImage = nullptr;
    document.subject.notify(110, 0);
    EXPECT_EQ(dialog.windowTitle(), "DICOM Tag (Stack )");
    EXPECT_EQ(dialog.getList()->topLevelItemCount(), 0);
    document.subject.notify(167, 0);
    EXPECT_EQ(dialog.getSource(), TagViewDlg::kStack);
    document.subject.notify(233, TagViewDlg::kPalette);
    EXPECT_EQ(dialog.windowTitle(), "DICOM Tag (Palette )");
    document.subject.notify(999, 0);
    EXPECT_EQ(dialog.getSource(), TagViewDlg::kPalette);
}

TEST_F(TagViewDlgTest, FiltersAndCopiesTagMeaningAndValue)
{
    TagViewDlg dialog(nullptr, &document, TagViewDlg::kStack, &frame, &ini);
    ASSERT_TRUE(dialog.createDialog());
    dialog.showDialog();
    EXPECT_EQ(dialog.getFilterEdit()->objectName(), "c2887");
    EXPECT_EQ(dialog.getList()->objectName(), "c4545");
    QTest::keyClicks(dialog.getFilterEdit(), "1.2.3.");
    EXPECT_EQ(column(*dialog.getList(), 0), (std::vector<std::string>{">>0020,000E", ">>0020,000E"}));
    dialog.getList()->setCurrentItem(dialog.getList()->topLevelItem(1));

    const std::unique_ptr<QMenu> menu = dialog.createContextMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    const struct {
        int command;
        const char* text;
        const char* copied;
    } expected[] = {
        {33043, "タグをコピー (&T)", ">>0020,000E"},
        {33034, "意味をコピー (&M)", "Series Instance UID"},
        {33045, "値をコピー (&V)", "1.2.3.2"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].command);
        EXPECT_EQ(CCoolMenu::commandIdOf(actions[i]), expected[i].command);
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(expected[i].text));
        QApplication::clipboard()->clear();
        actions[i]->trigger();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected[i].copied);
    }
    dialog.getFilterEdit()->clear();
    EXPECT_GT(dialog.getList()->topLevelItemCount(), 6);
    dialog.getList()->clearSelection();
    EXPECT_FALSE(dialog.executeCommand(TagViewDlg::kCopyValueCommand));
}

TEST_F(TagViewDlgTest, RestoresItsRectangleAndColumnWidths)
{
    {
        TagViewDlg dialog(nullptr, &document, TagViewDlg::kStack, &frame, &ini);
        ASSERT_TRUE(dialog.createDialog());
        dialog.showDialog();
        const QRect list = dialog.getList()->geometry();
        const int rightGap = dialog.rect().right() - list.right(), bottomGap = dialog.rect().bottom() - list.bottom();
        dialog.setGeometry(QRect(40, 50, 420, 380));
        dialog.getList()->setColumnWidth(TagListCtrl::kColumnMeaning, 150);
        dialog.getList()->setColumnWidth(TagListCtrl::kColumnValue, 260);
        // The list follows the dialog's size.
        EXPECT_EQ(dialog.rect().right() - dialog.getList()->geometry().right(), rightGap);
        EXPECT_EQ(dialog.rect().bottom() - dialog.getList()->geometry().bottom(), bottomGap);
        dialog.close();
    }
    EXPECT_EQ(ini.getRect("QXImage", "TAGVIEW", RECT{}), (RECT{40, 50, 460, 430}));
    EXPECT_EQ(ini.getValue("TAGVIEW", "WIDTH:MEAN", ""), "150");
    {
        TagViewDlg dialog(nullptr, &document, TagViewDlg::kStack, &frame, &ini);
        ASSERT_TRUE(dialog.createDialog());
        EXPECT_EQ(dialog.geometry(), QRect(40, 50, 420, 380));
        EXPECT_EQ(dialog.getList()->columnWidth(TagListCtrl::kColumnMeaning), 150);
        EXPECT_EQ(dialog.getList()->columnWidth(TagListCtrl::kColumnValue), 260);
    }
    // A rectangle on a screen that has gone is not applied.
    ini.setRect("QXImage", "TAGVIEW", RECT{30000, 30000, 30400, 30300});
    TagViewDlg dialog(nullptr, &document, TagViewDlg::kStack, &frame, &ini);
    ASSERT_TRUE(dialog.createDialog());
    EXPECT_LT(dialog.geometry().left(), 30000);
}

TEST_F(TagViewDlgTest, OutlivesItsDocument)
{
    auto owned = std::make_unique<Document>();
    owned->focusImage = &focused;
    owned->count_ = 1;
    TagViewDlg dialog(nullptr, owned.get(), TagViewDlg::kStack, nullptr, nullptr);
    ASSERT_TRUE(dialog.createDialog());
    dialog.showDialog();
    EXPECT_GT(dialog.getList()->topLevelItemCount(), 0);
    owned.reset();
    EXPECT_EQ(dialog.getList()->topLevelItemCount(), 0);
    dialog.refresh();
    EXPECT_EQ(dialog.windowTitle(), "DICOM Tag (Stack )");
}

} // namespace
