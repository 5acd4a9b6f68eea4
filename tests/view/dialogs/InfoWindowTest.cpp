#include "DialogScene.h"

#include "ui/base/Subject.h"
#include "view/dialogs/InfoWindow.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace dialogs_test;

TEST(InfoWindowTest, ItemNamesBetweenPercentSignsBecomeTheOverlaysValues)
{
    DialogScene s;
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%PATIENTID%\n%patientname%", "12345\r\n山田 太郎"},
        {"ID %PATIENTID% 100%", "ID 12345 100%"},
        {"%STUDY_DATE% %STUDY_TIME%", " "},
        {"%%x", "x"},
        {"%SERIES_NUMBER%:%IMAGE_NUMBER%", "1:1"},
        {"a\r\nb\nc", "a\r\nb\r\nc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InfoWindow::buildText(&s.doc, c.format), c.text) << c.format;
}

TEST(InfoWindowTest, AValueHoldingAnItemNameIsShownAsItIs)
{
    DialogScene s;
    s.study->setValue(112, "%PATIENTID%");
    EXPECT_EQ(InfoWindow::buildText(&s.doc, "%PATIENTNAME%/%PATIENTID%"), "%PATIENTID%/12345");
}

TEST(InfoWindowTest, NoFocusImageGivesAnEmptyText)
{
    DialogScene s;
    s.active()->setImages({}, false);
    EXPECT_EQ(InfoWindow::buildText(&s.doc, "%PATIENTID%"), "");
    EXPECT_EQ(InfoWindow::buildText(nullptr, "%PATIENTID%"), "");
}

TEST(InfoWindowTest, TheWindowFollowsTheDocumentAndTheSettingsChange)
{
    DialogScene s;
    Subject application;
    s.conf.infoWindowFormat = "%IMAGE_NUMBER%";
    s.conf.infoWindowBgColor = makeColorRef(0, 0, 0);
    InfoWindow window(&s.parent, &s.doc, &application);
    window.showDialog();
    EXPECT_EQ(window.textEdit()->toPlainText().toStdString(), "1");
    s.active()->setFocusIndex(3);
    s.doc.notify(event::FocusChanged, 0);
    EXPECT_EQ(window.textEdit()->toPlainText().toStdString(), "4");

    s.conf.infoWindowBgColor = makeColorRef(0, 0, 128);
    s.conf.infoWindowTextColor = makeColorRef(255, 255, 0);
    EXPECT_EQ(window.background(), QColor(Qt::black));
    application.notify(InfoWindow::kSettingsChanged, 0);
    EXPECT_EQ(window.background(), QColor(0, 0, 128));
    EXPECT_EQ(window.textEdit()->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(window.textEdit()->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_TRUE(window.textFont().bold());
}

TEST(InfoWindowTest, ItemNamesAreMatchedWithoutCase)
{
    EXPECT_EQ(InfoWindow::itemKind("spinelabel"), 101);
    EXPECT_EQ(InfoWindow::itemKind("Frame_Time"), 72);
    EXPECT_EQ(InfoWindow::itemKind("STUDY_DATE"), -1);
    EXPECT_EQ(InfoWindow::itemKind(""), -1);
}
