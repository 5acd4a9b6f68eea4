// The study panels above the view when a study is shown: the patient's
// lines, the patient's studies, and the shown study's series as
// thumbnails drawn from their images.
#include "ShowScene.h"

#include "view/panels/PatientInfoView.h"
#include "view/panels/PersonalHistoryView.h"
#include "view/panels/SeriesThumbList.h"
#include "view/panels/ThumListView.h"

#include <QImage>
#include <QListWidget>

#include <set>

#include <gtest/gtest.h>

using show_test::ShowScene;

namespace {

std::vector<std::string> linesOf(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

TEST(StudyPanelsTest, ShowingAStudyFillsThePatientTheHistoryAndTheSeriesThumbnails)
{
    ShowScene s(true);
    ASSERT_NE(s.view, nullptr);
    ASSERT_NE(s.frame.getThumView(), nullptr);
    s.frame.resize(1000, 800);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s.open({"a:ct", "b:ct", "b:ct:2"}));
    // The shown study's series, one cell each.
    SeriesThumbList* thumbs = s.frame.getThumView()->getThumbList();
    const StudyInfo* shown = thumbs->getStudy();
    ASSERT_TRUE(shown == s.study(0) || shown == s.study(1));
    const int count = shown->getChildCount();
    ASSERT_EQ(count, shown == s.study(0) ? 1 : 2);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(thumbs->getSeriesAt(i), shown->getSeries(i));
    EXPECT_EQ(thumbs->getSeriesAt(count), nullptr);

    const std::vector<std::string> patient = linesOf(s.frame.getPatientInfoView()->getListWnd());
    ASSERT_GE(patient.size(), 2u) << ::testing::PrintToString(patient);
    EXPECT_EQ(patient[0], "SHOW101");
    EXPECT_EQ(patient[1], "Show Test");

    const QListWidget* history = s.frame.getHistoryView()->getListWnd();
    const std::vector<std::string> studies = linesOf(history);
    ASSERT_EQ(studies.size(), 2u);
    std::set<std::string> dates;
    for (const std::string& line : studies)
        dates.insert(line.substr(0, 10));
    EXPECT_EQ(dates.size(), 2u) << studies[0] << " / " << studies[1];

    // Each cell shows its series' first image: the gradient runs down the
    // cell, many grey levels, brighter at the bottom than at the top.
    thumbs->repaint();
    const QImage strip = thumbs->grab().toImage();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const QRect cell = thumbs->getItemRect(i);
        ASSERT_FALSE(cell.isEmpty());
        std::set<int> greys;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            greys.insert(qGray(strip.pixel(cell.center().x(), y)));
        EXPECT_GT(greys.size(), 20u) << "no image in the cell";
        EXPECT_GT(qGray(strip.pixel(cell.center().x(), cell.top() + cell.height() * 3 / 4)),
                  qGray(strip.pixel(cell.center().x(), cell.top() + cell.height() / 4)));
    }
    // Showing the other study shows its series.
    StudyInfo* other = s.study(0) == shown ? s.study(1) : s.study(0);
    s.frame.showStudy(s.patient(), other, false, "", "", "");
    EXPECT_EQ(thumbs->getStudy(), other);
    EXPECT_EQ(thumbs->getSeriesAt(0), other->getSeries(0));
    EXPECT_EQ(thumbs->getSeriesAt(other->getChildCount()), nullptr);
}

} // namespace
