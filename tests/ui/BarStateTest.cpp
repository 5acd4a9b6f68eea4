// A main window's tool-bar layout stored in the settings and applied again.

#include "ui/BarState.h"

#include "settings/IniFileManager.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace {

constexpr int kFirstId = 101;
constexpr int kBarCount = 6;

// A main window with the tool bars c101 .. c106 and one unnamed bar, all in
// the top area in that order: the frame's default layout.
struct Frame {
    QMainWindow window;
    QToolBar* bars[kBarCount] = {};
    QToolBar* unnamed = nullptr;

    Frame()
    {
        window.resize(700, 500);
        window.setCentralWidget(new QWidget);
        unnamed = new QToolBar(&window);
        unnamed->addAction("Other");
        window.addToolBar(Qt::TopToolBarArea, unnamed);
        for (int i = 0; i < kBarCount; ++i) {
            bars[i] = new QToolBar(&window);
            bars[i]->setObjectName(QString("c%1").arg(kFirstId + i));
            bars[i]->addAction(QString("A%1").arg(i));
            bars[i]->addAction(QString("B%1").arg(i));
            window.addToolBar(Qt::TopToolBarArea, bars[i]);
        }
        window.show();
        settle();
    }
    QToolBar* bar(int id) const { return bars[id - kFirstId]; }
    void settle()
    {
        QApplication::processEvents();
        window.layout()->activate();
        QApplication::processEvents();
    }
    void showAll()
    {
        for (QToolBar* b : bars)
            b->show();
        settle();
    }
};

// How a bar sits, seen from the window: its area, whether a row starts with
// it, hidden, floating, orientation, and its geometry (in the window while
// docked and shown, on the screen while floating).
using Placement = std::tuple<int, bool, bool, bool, int, QRect>;

std::map<int, Placement> describe(const Frame& f)
{
    std::map<int, Placement> out;
    for (int i = 0; i < kBarCount; ++i) {
        QToolBar* b = f.bars[i];
        QRect geometry;
        if (b->isFloating())
            geometry = QRect(b->pos(), b->size());
        else if (!b->isHidden())
            geometry = b->geometry();
        out[kFirstId + i] = Placement{int(f.window.toolBarArea(b)), f.window.toolBarBreak(b), b->isHidden(),
                                      b->isFloating(), int(b->orientation()), geometry};
    }
    return out;
}

// Top: (unnamed) 101 102 | 103; left: 104; bottom: 105, hidden; 106 floating
// at (300, 200), upright, from the right area.
void arrange(Frame& f)
{
    QMainWindow& w = f.window;
    w.addToolBar(Qt::TopToolBarArea, f.bar(101));
    w.addToolBar(Qt::TopToolBarArea, f.bar(102));
    w.addToolBarBreak(Qt::TopToolBarArea);
    w.addToolBar(Qt::TopToolBarArea, f.bar(103));
    w.addToolBar(Qt::LeftToolBarArea, f.bar(104));
    w.addToolBar(Qt::BottomToolBarArea, f.bar(105));
    f.bar(105)->hide();
    w.addToolBar(Qt::RightToolBarArea, f.bar(106));
    MFCUtil::floatToolBar(w, *f.bar(106), QPoint(300, 200));
    f.settle();
}

void parse(IniFileManager& ini, const std::string& text)
{
    ini.parseText(text.data(), static_cast<int>(text.size()));
}

} // namespace

TEST(BarStateTest, ToolBarIdsComeFromTheObjectName)
{
    const std::pair<const char*, int> cases[] = {
        {"c101", 101}, {"c65535", 0xFFFF}, {"c65536", 0}, {"c0", 0}, {"c", 0}, {"c12a", 0},
        {"x101", 0},   {"c-1", 0},         {"c+5", 0},    {"", 0},
    };
    for (const auto& [name, id] : cases) {
        QToolBar bar;
        bar.setObjectName(name);
        EXPECT_EQ(MFCUtil::toolBarId(bar), id) << name;
    }
}

TEST(BarStateTest, FloatingBarKeepsItsArea)
{
    Frame f;
    f.window.addToolBar(Qt::LeftToolBarArea, f.bar(104));
    MFCUtil::floatToolBar(f.window, *f.bar(104), QPoint(320, 240));
    f.settle();
    EXPECT_TRUE(f.bar(104)->isFloating());
    EXPECT_FALSE(f.bar(104)->isHidden());
    EXPECT_EQ(f.bar(104)->pos(), QPoint(320, 240));
    EXPECT_EQ(f.window.toolBarArea(f.bar(104)), Qt::LeftToolBarArea);
    // Docked again in its area.
    f.window.addToolBar(Qt::LeftToolBarArea, f.bar(104));
    EXPECT_FALSE(f.bar(104)->isFloating());
}

TEST(BarStateTest, SavedLayoutComesBackInAFreshWindow)
{
    auto first = std::make_unique<Frame>();
    arrange(*first);
    IniFileManager ini;
    ASSERT_TRUE(MFCUtil::saveBarState(ini, &first->window, "Main"));

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(ini.getInt("Main-Summary", "ScreenCX", 0, 0, 0), screen.width());
    EXPECT_EQ(ini.getInt("Main-Summary", "ScreenCY", 0, 0, 0), screen.height());
    EXPECT_EQ(ini.getInt("Main-Summary", "Bars", 0, 0, 0), 4 + kBarCount);  // four dock bars in use
    EXPECT_EQ(ini.getString("Main-Bar0", "BarID", ""), std::to_string(CDockState::kDockBarTop));

    Frame second;
    ASSERT_NE(describe(second), describe(*first));
    ASSERT_TRUE(MFCUtil::loadBarState(ini, &second.window, "Main"));
    second.settle();
    EXPECT_EQ(describe(second), describe(*first));
    // The unnamed bar keeps its place in front of the named ones.
    EXPECT_EQ(second.window.toolBarArea(second.unnamed), Qt::TopToolBarArea);
    EXPECT_EQ(second.unnamed->geometry().topLeft(), first->unnamed->geometry().topLeft());

    // The hidden bar has its place in the row too.
    first->bar(105)->show();
    second.bar(105)->show();
    first->settle();
    second.settle();
    EXPECT_EQ(describe(second), describe(*first));

    // Saved again unchanged, the layout reads the same.
    IniFileManager again;
    MFCUtil::saveBarState(again, &second.window, "Main");
    MFCUtil::saveBarState(ini, &first->window, "Main");
    EXPECT_EQ(again.toText(), ini.toText());
}

TEST(BarStateTest, HostileStoredLayoutLoadsSafely)
{
    Frame f;
    IniFileManager ini;
    parse(ini, "[P-Summary]\nBars=2147483647\nScreenCX=-5\nScreenCY=99999999\n"
               "[P-Bar0]\nBarID=59420\nBars=2147483647\nBar#0=0\nBar#1=777\nBar#2=103\nBar#3=0\nBar#4=65638\n"
               "Bar#5=-1\nBar#6=103\n"
               "[P-Bar1]\nBarID=102\nFloating=1\nXPos=99999\nYPos=-99999\n"
               "[P-Bar2]\nBarID=555\nXPos=1\n"
               "[P-Bar3]\nBarID=101\nVisible=banana\nHorz=\n"
               "[P-Bar5]\nBarID=104\nVisible=0\n");
    ASSERT_TRUE(MFCUtil::loadBarState(ini, &f.window, "P"));
    f.settle();

    EXPECT_EQ(f.window.toolBarArea(f.bar(103)), Qt::LeftToolBarArea);
    EXPECT_EQ(f.window.toolBarArea(f.bar(102)), Qt::LeftToolBarArea);
    EXPECT_TRUE(f.window.toolBarBreak(f.bar(102)));
    EXPECT_TRUE(f.bar(102)->isFloating());
    EXPECT_NE(QGuiApplication::screenAt(f.bar(102)->pos()), nullptr);
    EXPECT_FALSE(f.bar(101)->isHidden());
    EXPECT_TRUE(f.bar(104)->isHidden());
    for (int id : {101, 105, 106})
        EXPECT_EQ(f.window.toolBarArea(f.bar(id)), Qt::TopToolBarArea) << id;
}

TEST(BarStateTest, NothingStoredLeavesTheLayout)
{
    Frame f;
    arrange(f);
    const auto before = describe(f);
    IniFileManager ini;
    parse(ini, "[Other-Summary]\nBars=1\n[Other-Bar0]\nBarID=59420\nBars=3\nBar#0=0\nBar#1=101\nBar#2=0\n");
    ASSERT_TRUE(MFCUtil::loadBarState(ini, &f.window, "Main"));
    f.settle();
    EXPECT_EQ(describe(f), before);
    EXPECT_FALSE(MFCUtil::loadBarState(ini, nullptr, "Main"));
    EXPECT_FALSE(MFCUtil::saveBarState(ini, nullptr, "Main"));
}
