// The import of the older settings layout into a fresh viewer ini. The
// table of copies is written from the import's own tables, in their order.

#include "QXImageConfTestHost.h"

#include "settings/profile/ProfileList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One destination key of the viewer ini, the old key it comes from ('S' the
// start-up ini, 'P' the previous-value ini, 0 none), the old value and what
// the viewer ini then holds.
struct ImportRow {
    std::string section;
    std::string key;
    char from;
    std::string fromSection;
    std::string fromKey;
    std::string value;
    std::string expected;
};

ImportRow copied(const char* section, const char* key, char from, const char* fromSection, const char* fromKey)
{
    const std::string value = std::string("v:") + fromSection + "/" + fromKey;
    return ImportRow{section, key, from, fromSection, fromKey, value, value};
}

// Every old key set, with its expected destination, in the import's order.
std::vector<ImportRow> importRows()
{
    std::vector<ImportRow> rows = {
        copied("OPTION", "DEFAULTDIVIDE", 'S', "MONITOR", "DEFAULTDIVIDE"),
        copied("HISTORYLIST", "HISTORY_POSITION", 'S', "PersonalHistoryList", "POSITION"),
        copied("HISTORYLIST", "HISTORY_HEIGHT", 'S', "PersonalHistoryList", "HEIGHT"),
        copied("ZURUROZUVOREV", "CHARTISTCOLOR", 'S', "VIEWING_OPTION", "CHARTISTCOLOR"),
        copied("ZURUROZUVOREV", "CHARTISTWIDTH", 'S', "VIEWING_OPTION", "CHARTISTWIDTH"),
        copied("ZURUROZUVOREV", "FOCUS_FRAMECOLOR", 'S', "VIEWING_OPTION", "FOCUS_FRAMECOLOR"),
        copied("ZURUROZUVOREV", "FOCUS_FRAMEWIDTH", 'S', "VIEWING_OPTION", "FOCUS_FRAMEWIDTH"),
        copied("ZURUROZUVOREV", "SELECT_FRAMECOLOR", 'S', "VIEWING_OPTION", "SELECT_FRAMECOLOR"),
        copied("ZURUROZUVOREV", "SELECT_FRAMEWIDTH", 'S', "VIEWING_OPTION", "SELECT_FRAMEWIDTH"),
        copied("ZURUROZUVOREV", "FUSION_FRAMECOLOR", 'S', "FUSION", "FUSION_FRAMECOLOR"),
        {"", "", 'S', "VIEWING_OPTION", "USE_REFLINECOLOR", "true", ""},
        copied("ZURUROZUVOREV", "FOCUS_REFLINECOLOR", 'S', "VIEWING_OPTION", "FOCUS_REFLINECOLOR"),
        copied("ZURUROZUVOREV", "SELECT_REFLINECOLOR", 'S', "VIEWING_OPTION", "SELECT_REFLINECOLOR"),
        copied("ZURUROZUVOREV", "FUSION_REFLINECOLOR", 'S', "FUSION", "FUSION_REFLINECOLOR"),
        copied("PATIENTINFO", "VIEWMODE", 'S', "PATIENTINFO", "VIEWMODE"),
        copied("PATIENTINFO", "FONT", 'S', "PATIENTINFO", "FONT"),
        copied("HISTORYLIST", "HISTORYLISTFONT", 'S', "PersonalHistoryList", "RESULTLIST_FONT"),
        copied("THUMBNAIL", "FONT", 'S', "PersonalHistoryList", "THUMBNAIL_OVERLAY_FONT"),
        copied("THUMBNAIL", "COLOR", 'S', "PersonalHistoryList", "THUMBOVERLAY_COLOR"),
        copied("THUMBNAIL", "DRAWTYPE", 'S', "PersonalHistoryList", "THUMBOVERLAY_DRAWTYPE"),
        copied("OVERLAY", "FONT", 'S', "OVERLAY", "Font:BaseFont"),
        copied("OVERLAY", "COLOR", 'S', "OVERLAY", "Color"),
        copied("OVERLAY", "DRAWTYPE", 'S', "OVERLAY", "DrawType"),
        copied("OVERLAY", "JUDGETYPE", 'S', "OVERLAY", "JudgeType"),
        {"OVERLAY", "FONTLIST", 'S', "OVERLAY", "Font:List", " 5x, 2", " 5x, 2"},
        copied("OVERLAY", "FONT5", 'S', "OVERLAY", "Font:5"),
        copied("OVERLAY", "FONT2", 'S', "OVERLAY", "Font:2"),
        copied("OVERLAY", "SCALE_HORZ", 'S', "OVERLAY", "ScaleLengthPerWidth"),
        copied("OVERLAY", "SCALE_VERT", 'S', "OVERLAY", "ScaleLengthPerHeight"),
        {"STUDYMARKS", "MARK:2", 'S', "STUDYMARKS", "MARK:2", "  急性期  ", "急性期"},
        {"STUDYMARKS", "COLOR2", 'S', "STUDYMARKS", "COLOR:2", "1, 2,3", "1,2,3"},
        {"STUDYMARKS", "DEFAULT", 0, "", "", "", "false"},
        copied("LAYOUT", "PAGINGBAR_WIDTH", 'S', "MONITOR", "PAGINGBAR_WIDTH"),
        copied("LAYOUT", "THUMBHEIGHT", 'S', "VIEWING_OPTION", "THUMBHEIGHT"),
        copied("LAYOUT", "WWWLAREAWIDTH", 'S', "VIEWING_OPTION", "WWWLAREAWIDTH"),
        copied("OPTION", "MULTISELMODERELEASE", 'S', "VIEWING_OPTION", "MULTISELMODERELEASE"),
        copied("OPTION", "DRAGMARGIN", 'S', "VIEWING_OPTION", "DRAGMARGIN"),
        copied("OPTION", "KENSINMODE", 'S', "SERVER", "KENSINMODE"),
        copied("OPTION", "EXTRACURSOR", 'S', "VIEWING_OPTION", "USE_TOOLCURSOR"),
        copied("OPTION", "THUMB_OPENSUBWINDOW", 'S', "PersonalHistoryList", "THUMB_OPEN_SUBWINDOW"),
        {"OPTION", "GRIP", 'P', "QXImage", "GripMode", "false", "none"},
        {"OPTION", "SCROLLBAR", 'P', "QXImage", "ScrollBar", "false", "none"},
        copied("PAGING", "FASTPAGING", 'S', "VIEWINGOPTION", "FASTPAGING"),
        copied("PAGING", "PAGINGACCEL", 'S', "VIEWINGOPTION", "PAGINGACCEL"),
        copied("PAGING", "RANGEOUTCONTROL", 'S', "VIEWINGOPTION", "RANGEOUTCONTROL"),
        copied("ZOOM", "ZOOM_COEFFICIENT", 'S', "VIEWING_OPTION", "ZOOM_COEFFICIENT"),
    };
    for (int n = 1; n <= 8; ++n) {
        for (const char* prefix : {"LABEL:", "FULL:", "JOIN:", "DIVIDE:", "PANEL:"}) {
            const std::string key = prefix + std::to_string(n);
            rows.push_back(copied("LAYOUTPRESET", key.c_str(), 'S', "LAYOUTPRESET", key.c_str()));
        }
    }
    const std::vector<ImportRow> windows = {
        copied("POPUP", "ITEM", 'P', "USERINTERFACE", "POPUP"),
        copied("SENDIMAGE", "OVERLAY", 'P', "SendImage", "OVERLAY"),
        copied("SENDIMAGE", "ANNOTATION", 'P', "SendImage", "ANNOTATION"),
        {"SENDIMAGE", "SUBWINDOW", 'P', "SendImage", "SUBIMAGERECT", "3", "righttop"},
        copied("SENDIMAGE", "SUBIMAGERECT", 'P', "SendImage", "SENDIMAGE_SUBIMAGERECT"),
        copied("GLASSWND", "RATE", 'P', "GlassWnd", "RATE"),
        copied("GLASSWND", "INTERPORATE", 'P', "GlassWnd", "INTERPORATE"),
        copied("GLASSWND", "NORMALSIZE", 'P', "GlassWnd", "WNDSIZE"),
        copied("GLASSWND", "LARGESIZE", 'P', "GlassWnd", "WNDSIZE_L"),
        copied("WRAPWND", "NORMALSIZE", 'P', "WrapWnd", "WNDSIZE"),
        copied("WRAPWND", "LARGESIZE", 'P', "WrapWnd", "WNDSIZE_L"),
        copied("ANNOTATION", "PREVSTATELOAD", 'S', "ANNOTATION", "PREVSTATELOAD"),
    };
    rows.insert(rows.end(), windows.begin(), windows.end());
    for (int n = 1; n <= 13; ++n) {
        const std::string key = "COLOR" + std::to_string(n);
        rows.push_back(copied("ANNOTATION", key.c_str(), 'S', "ANNOTATION", key.c_str()));
    }
    const std::vector<ImportRow> measure = {
        copied("ANNOTATION", "TRACKER_TYPE", 'S', "ANNOTATION", "TRACKER_TYPE"),
        copied("ANNOTATION", "TRACKER_SIZE", 'S', "ANNOTATION", "TRACKER_SIZE"),
        copied("TINYMEASURE", "FONT", 'S', "VIEWING_OPTION", "TINYMEASURE_FONT"),
        copied("TINYMEASURE", "BGCOLOR", 'S', "VIEWING_OPTION", "TINYMEASURE_BGCOLOR"),
        copied("TINYMEASURE", "TEXTCOLOR", 'S', "VIEWING_OPTION", "TINYMEASURE_TEXTCOLOR"),
        copied("TINYMEASURE", "TINYMEASURE_OFFSET", 'S', "VIEWING_OPTION", "TINYMEASURE_OFFSET"),
        copied("ClipInfo", "DATA", 'P', "ClipInfo", "DATA"),
        copied("ClipInfo", "SEPARATOR", 'P', "ClipInfo", "SEPARATOR"),
        copied("ClipInfo", "CRLF", 'P', "ClipInfo", "CRLF"),
        copied("AUTOPAGING", "MAKECACHE", 'P', "AUTOPAGING", "AUTOPAGING_MAKECACHE"),
        copied("AUTOPAGING", "HIDEOVERLAY", 'P', "AUTOPAGING", "AUTOPAGING_SAVEOVERLAY"),
        copied("AUTOPAGING", "HIDEREFLINE", 'P', "AUTOPAGING", "AUTOPAGING_SAVEREFLINE"),
        copied("AUTOPAGING", "DEACTIVATESTOP", 'P', "AUTOPAGING", "AUTOPAGING_DEACTIVATESTOP"),
        copied("AUTOPAGING", "SEAMLESS", 'P', "AUTOPAGING", "AUTOPAGING_SEAMLESS"),
        copied("AUTOPAGING", "TBSPEED", 'P', "AUTOPAGING", "AUTOPAGING_SPEED"),
    };
    rows.insert(rows.end(), measure.begin(), measure.end());
    for (int n = 1; n <= 9; ++n) {
        const std::string key = "KBSPEED:" + std::to_string(n);
        const std::string old = "AUTOPAGING_KBSPEED:" + std::to_string(n);
        rows.push_back(copied("AUTOPAGING", key.c_str(), 'P', "AUTOPAGING", old.c_str()));
    }
    const std::vector<ImportRow> state = {
        copied("MPR", "LINE_COLOR", 'S', "MPR", "LINE_COLOR"),
        copied("MPR", "THICK_COLOR", 'S', "MPR", "THICK_COLOR"),
        {"STATE", "SYNCKEY", 'P', "QXImage", "TPPagingMode", "true", "imagepos"},
        {"", "", 'P', "QXImage", "TPPagingMode3D", "true", ""},
        copied("STATE", "SYNCDIVPOS", 'P', "QXImage", "RecordDivide"),
        copied("STATE", "AUTOPAGINGLOOP", 'P', "AUTOPAGING", "AUTOPAGING_LOOP"),
        copied("STATE", "SHOW_HISTORY", 'P', "QXImage", "ShowPersonalHistory"),
        copied("STATE", "SHOW_THUMBNAIL", 'P', "QXImage", "ShowThumbnail"),
        copied("STATE", "SHOW_WWWLAREA", 'P', "QXImage", "WWWLArea"),
        copied("STATE", "SQUARELAYOUT", 'P', "QXImage", "SquareLayout"),
        copied("STATE", "SHOW_OVERLAY", 'P', "QXImage", "ShowOverlay"),
        copied("STATE", "OVERLAY_SPECIFIC", 'P', "QXImage", "OverlaySpecific"),
        copied("STATE", "OVERLAY_ALLPANEL", 'P', "QXImage", "OverlayAllPain"),
        copied("STATE", "SHOW_REFERENCELINE", 'P', "QXImage", "ShowReferenceLine"),
        copied("STATE", "REFERENCELINE_SELECT", 'P', "QXImage", "ReferenceLineSelect"),
        copied("STATE", "REFERENCELINE_LIMIT", 'P', "QXImage", "ReferenceLineLimit"),
        copied("STATE", "SHOW_ANNOTATION", 'P', "QXImage", "ShowAnnotation"),
    };
    rows.insert(rows.end(), state.begin(), state.end());
    return rows;
}

struct ImportFixture {
    TempDir dir;
    ConfTestHost host{dir};
    QXImageConf conf;
    IniFileManager* viewer = nullptr;

    ImportFixture()
    {
        conf.setHost(&host);
        auto ini = std::make_unique<IniFileManager>();
        viewer = ini.get();
        conf.adoptIniFile(std::move(ini));
    }
    void setOld(char from, const std::string& section, const std::string& key, const std::string& value)
    {
        (from == 'S' ? host.startup : host.previous).setValue(section, key, value);
    }
    std::set<std::string> viewerKeys() const
    {
        std::set<std::string> out;
        std::vector<std::string> sections;
        viewer->getSectionNames(sections, "");
        for (const std::string& s : sections) {
            std::vector<std::string> keys;
            viewer->getKeyNames(keys, s, "");
            for (const std::string& k : keys)
                out.insert(s + " " + k);
        }
        return out;
    }
};

// The keys the display-profile copy writes from the start-up ini.
std::set<std::string> profileCopyKeys(const IniFile& startup)
{
    IniFileManager target;
    ProfileList::copyKeys(target, startup);
    std::set<std::string> out;
    std::vector<std::string> sections;
    target.getSectionNames(sections, "");
    for (const std::string& s : sections) {
        std::vector<std::string> keys;
        target.getKeyNames(keys, s, "");
        for (const std::string& k : keys)
            out.insert(s + " " + k);
    }
    return out;
}

TEST(QXImageConfImport, EveryOldKeyReachesItsNewKeyInTheImportsOrder)
{
    ImportFixture f;
    const std::vector<ImportRow> rows = importRows();
    for (const ImportRow& r : rows) {
        if (r.from)
            f.setOld(r.from, r.fromSection, r.fromKey, r.value);
    }
    f.conf.importLegacySettings();
    std::map<std::string, std::vector<std::string>> order;
    for (const ImportRow& r : rows) {
        if (r.section.empty())
            continue;
        EXPECT_EQ(f.viewer->getValue(r.section, r.key, "<none>"), r.expected) << r.section << " " << r.key;
        order[r.section].push_back(r.key);
    }
    for (const auto& [section, keys] : order) {
        std::vector<std::string> stored;
        f.viewer->getKeyNames(stored, section, "");
        EXPECT_EQ(stored, keys) << section;
    }
    // The old keys stay; the previous-value ini gets nothing but its two.
    EXPECT_EQ(f.host.previous.getValue("QXImage", "GripMode", ""), "false");
}

TEST(QXImageConfImport, WithoutOldKeysOnlyTheSixKeysAndTheProfileCopy)
{
    ImportFixture f;
    f.conf.importLegacySettings();
    std::set<std::string> expected = profileCopyKeys(f.host.startup);
    for (const char* k : {"OVERLAY FONTLIST", "STUDYMARKS DEFAULT", "OPTION GRIP", "OPTION SCROLLBAR",
                          "SENDIMAGE SUBWINDOW", "STATE SYNCKEY"})
        expected.insert(k);
    EXPECT_EQ(f.viewerKeys(), expected);
    EXPECT_EQ(f.viewer->getValue("OVERLAY", "FONTLIST", "<none>"), "");
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "DEFAULT", ""), "true");
    EXPECT_EQ(f.viewer->getValue("OPTION", "GRIP", ""), "small");
    EXPECT_EQ(f.viewer->getValue("OPTION", "SCROLLBAR", ""), "left");
    EXPECT_EQ(f.viewer->getValue("SENDIMAGE", "SUBWINDOW", ""), "none");
    EXPECT_EQ(f.viewer->getValue("STATE", "SYNCKEY", ""), "location");
    std::vector<std::string> previousSections;
    f.host.previous.getSectionNames(previousSections, "");
    EXPECT_TRUE(previousSections.empty());
}

TEST(QXImageConfImport, TheReferenceLinesTakeTheFrameColoursUnlessTheOldSwitchIsTrue)
{
    for (const char* use : {"TRUE", "", "false", "true"}) {
        ImportFixture f;
        if (*use)
            f.host.startup.setValue("VIEWING_OPTION", "USE_REFLINECOLOR", use);
        f.host.startup.setValue("VIEWING_OPTION", "FOCUS_FRAMECOLOR", "1,1,1");
        f.host.startup.setValue("VIEWING_OPTION", "SELECT_FRAMECOLOR", "2,2,2");
        f.host.startup.setValue("FUSION", "FUSION_FRAMECOLOR", "3,3,3");
        f.host.startup.setValue("VIEWING_OPTION", "FOCUS_REFLINECOLOR", "4,4,4");
        f.host.startup.setValue("VIEWING_OPTION", "SELECT_REFLINECOLOR", "5,5,5");
        f.host.startup.setValue("FUSION", "FUSION_REFLINECOLOR", "6,6,6");
        f.conf.importLegacySettings();
        const bool own = std::string(use) == "true";
        EXPECT_EQ(f.viewer->getValue("ZURUROZUVOREV", "FOCUS_REFLINECOLOR", ""), own ? "4,4,4" : "1,1,1") << use;
        EXPECT_EQ(f.viewer->getValue("ZURUROZUVOREV", "SELECT_REFLINECOLOR", ""), own ? "5,5,5" : "2,2,2") << use;
        EXPECT_EQ(f.viewer->getValue("ZURUROZUVOREV", "FUSION_REFLINECOLOR", ""), own ? "6,6,6" : "3,3,3") << use;
    }
}

TEST(QXImageConfImport, TheOverlayFontListCopiesTheFontsItNumbers)
{
    ImportFixture f;
    f.host.startup.setValue("OVERLAY", "Font:List", "2,5,9, x,99999999999");
    f.host.startup.setValue("OVERLAY", "Font:2", "120,400,0,1,0,A");
    f.host.startup.setValue("OVERLAY", "Font:5", "140,700,0,1,0,B");
    f.host.startup.setValue("OVERLAY", "Font:0", "160,700,0,1,0,Z");
    f.conf.importLegacySettings();
    EXPECT_EQ(f.viewer->getValue("OVERLAY", "FONTLIST", ""), "2,5,9, x,99999999999");
    EXPECT_EQ(f.viewer->getValue("OVERLAY", "FONT2", ""), "120,400,0,1,0,A");
    EXPECT_EQ(f.viewer->getValue("OVERLAY", "FONT5", ""), "140,700,0,1,0,B");
    // Without a matching old key nothing; an item without digits is 0; a
    // number too large for an integer is passed over.
    EXPECT_FALSE(f.viewer->hasKey("OVERLAY", "FONT9"));
    EXPECT_EQ(f.viewer->getValue("OVERLAY", "FONT0", ""), "160,700,0,1,0,Z");
    std::vector<std::string> keys;
    f.viewer->getKeyNames(keys, "OVERLAY", "");
    EXPECT_EQ(keys, (std::vector<std::string>{"FONTLIST", "FONT2", "FONT5", "FONT0"}));
}

TEST(QXImageConfImport, StudyMarksAreTrimmedBlankOnesSkippedAndOnlyTwentyRead)
{
    ImportFixture f;
    f.host.startup.setValue("STUDYMARKS", "MARK:3", "   \t ");
    f.host.startup.setValue("STUDYMARKS", "COLOR:3", "9,9,9");
    f.host.startup.setValue("STUDYMARKS", "MARK:4", "  word  ");
    f.host.startup.setValue("STUDYMARKS", "COLOR:4", "10,20,30");
    f.host.startup.setValue("STUDYMARKS", "MARK:20", "\xE3\x80\x80" "全角\t");
    f.host.startup.setValue("STUDYMARKS", "MARK:21", "late");
    f.host.startup.setValue("STUDYMARKS", "COLOR:21", "1,1,1");
    f.conf.importLegacySettings();
    EXPECT_FALSE(f.viewer->hasKey("STUDYMARKS", "MARK:3"));
    EXPECT_FALSE(f.viewer->hasKey("STUDYMARKS", "COLOR3"));
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "MARK:4", ""), "word");
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "COLOR4", ""), "10,20,30");
    // A multibyte character is never cut; the ideographic space is no ASCII
    // white space and stays.
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "MARK:20", ""), "\xE3\x80\x80" "全角");
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "COLOR20", ""), "255,255,255");
    EXPECT_FALSE(f.viewer->hasKey("STUDYMARKS", "MARK:21"));
    EXPECT_FALSE(f.viewer->hasKey("STUDYMARKS", "COLOR21"));
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "DEFAULT", ""), "false");
}

// A malformed old colour takes white and the import goes on to its end.
TEST(QXImageConfImport, AMalformedMarkColourTakesWhiteAndTheImportGoesOn)
{
    ImportFixture f;
    f.host.startup.setValue("STUDYMARKS", "MARK:1", "A");
    f.host.startup.setValue("STUDYMARKS", "COLOR:1", "256,0,0");
    f.host.previous.setValue("QXImage", "RECT", "1,2,3,4");
    f.conf.importLegacySettings();
    EXPECT_EQ(f.viewer->getValue("STUDYMARKS", "COLOR1", ""), "255,255,255");
    EXPECT_EQ(f.viewer->getValue("STATE", "SYNCKEY", ""), "location");
    EXPECT_EQ(f.host.previous.getValue("QXImage", "RECT:MAIN", ""), "1,2,3,4");
}

TEST(QXImageConfImport, DerivedWordsOfTheOldSwitchesAndPlaces)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* newSection;
        const char* newKey;
        const char* expected;
    };
    const Case cases[] = {
        {"SendImage", "SUBIMAGERECT", "6", "SENDIMAGE", "SUBWINDOW", "none"},
        {"SendImage", "SUBIMAGERECT", "-1", "SENDIMAGE", "SUBWINDOW", "none"},
        {"SendImage", "SUBIMAGERECT", "1", "SENDIMAGE", "SUBWINDOW", "together"},
        {"SendImage", "SUBIMAGERECT", "5", "SENDIMAGE", "SUBWINDOW", "rightbottom"},
        {"QXImage", "GripMode", "no", "OPTION", "GRIP", "small"},
        {"QXImage", "ScrollBar", "FALSE", "OPTION", "SCROLLBAR", "left"},
        {"QXImage", "TPPagingMode", "false", "STATE", "SYNCKEY", "none"},
    };
    for (const Case& c : cases) {
        ImportFixture f;
        f.host.previous.setValue(c.section, c.key, c.value);
        f.host.previous.setValue("QXImage", "TPPagingMode3D", "true");
        f.conf.importLegacySettings();
        EXPECT_EQ(f.viewer->getValue(c.newSection, c.newKey, ""), c.expected) << c.key << "=" << c.value;
    }
}

TEST(QXImageConfImport, TheProfilesAndTheTwoWindowKeysOfThePreviousIni)
{
    ImportFixture f;
    f.host.startup.setValue("PROFILE", "LIST", "CT");
    f.host.previous.setValue("QXImage", "RECT", "10,20,300,400");
    f.host.previous.setValue("QXImage", "PersonalHistoryWidth", "250");
    f.host.previous.setValue("QXImage", "HistoryWidth", "100");
    f.conf.importLegacySettings();
    for (const std::string& k : profileCopyKeys(f.host.startup)) {
        const auto space = k.find(' ');
        EXPECT_TRUE(f.viewer->hasKey(k.substr(0, space), k.substr(space + 1))) << k;
    }
    EXPECT_EQ(f.host.previous.getValue("QXImage", "RECT:MAIN", ""), "10,20,300,400");
    EXPECT_EQ(f.host.previous.getValue("QXImage", "HistoryWidth", ""), "250");
    EXPECT_EQ(f.host.previous.getValue("QXImage", "RECT", ""), "10,20,300,400");
}

// Through the load: only a viewer ini that did not open is filled, and the
// settings then read the imported values.
TEST(QXImageConfImport, TheLoadImportsOnlyWhenNoViewerIniOpens)
{
    for (bool present : {false, true}) {
        TempDir dir;
        ConfTestHost host(dir);
        if (present)
            dir.write("work/QXUser.ini", "[OPTION]\nDRAGMARGIN=7\n");
        host.startup.setValue("VIEWING_OPTION", "DRAGMARGIN", "3");
        host.startup.setValue("VIEWINGOPTION", "FASTPAGING", "4");
        host.previous.setValue("QXImage", "GripMode", "false");
        host.previous.setValue("QXImage", "RECT", "1,1,2,2");
        QXImageConf conf;
        conf.setHost(&host);
        ASSERT_TRUE(conf.load());
        EXPECT_EQ(conf.dragMargin, present ? 7 : 3);
        EXPECT_EQ(conf.fastPaging, present ? 10 : 4);
        EXPECT_EQ(conf.gripSize, present ? 1 : 0);
        EXPECT_EQ(conf.getIniFile()->hasKey("STUDYMARKS", "DEFAULT"), !present);
        EXPECT_EQ(host.previous.hasKey("QXImage", "RECT:MAIN"), !present);
        // Nothing reached the disk but the file that was there.
        EXPECT_EQ(std::filesystem::exists(dir / "work/QXUser.ini"), present);
    }
}

} // namespace
