// The lookups that choose a display profile for a study, a series and an
// image. One case table runs twice: through the record views of ProfileList
// and through the match core with hand-collected values.

#include "settings/profile/ProfileList.h"
#include "settings/profile/ProfileMatcher.h"

#include "ProfileFakes.h"
#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace {

struct Spec {
    std::string name;
    bool exact = false;
    bool layout = false;  // the layout part is enabled
    std::array<std::string, 8> subKeys{};  // body, protocol, device, institution, AE, series, study, any
    int anyIndex = -1;
    std::string label;  // when two profiles share a name
};

Spec named(std::string name, bool exact = false, bool layout = false)
{
    Spec s;
    s.name = std::move(name);
    s.exact = exact;
    s.layout = layout;
    return s;
}

Spec individual(std::string name, std::array<std::string, 8> keys, bool exact = false, int anyIndex = -1)
{
    Spec s = named(std::move(name), exact);
    s.subKeys = std::move(keys);
    s.anyIndex = anyIndex;
    return s;
}

Spec labelled(Spec s, std::string label)
{
    s.label = std::move(label);
    return s;
}

struct Values {
    std::string modality = "CT";
    std::string body;
    std::string protocol;
    std::string device;
    std::string institution;
    std::string aeTitle;
    std::string seriesDescription;
    std::string studyDescription;
    std::map<int, std::string> studyColumns;  // more columns of the study
    bool secondaryCapture = false;
    bool petCt = false;
    bool petMr = false;
    int seriesCount = 1;
};

enum class Lookup { studyLayout, study, series, image };

struct LookupCase {
    const char* title;
    std::vector<Spec> profiles;
    Values values;
    Lookup lookup;
    // Labels: the profile's label or name, "<default>", "<petct>", "<petmr>",
    // "<null>". A series lookup lists the merged profiles in priority order.
    std::vector<std::string> expected;
    bool fold = false;
    // PET studies and studies without series are decided before the match.
    bool viewsOnly = false;
};

Values body(std::string text)
{
    Values v;
    v.body = std::move(text);
    return v;
}

Values withModality(Values v, std::string modality)
{
    v.modality = std::move(modality);
    return v;
}

Values secondaryCapture(Values v)
{
    v.secondaryCapture = true;
    return v;
}

Values withStudyColumn(Values v, int column, std::string text)
{
    v.studyColumns[column] = std::move(text);
    return v;
}

const std::vector<LookupCase>& cases()
{
    using L = Lookup;
    static const std::vector<LookupCase> table = [] {
        std::vector<LookupCase> t;
        const auto add = [&](LookupCase c) { t.push_back(std::move(c)); };
        const std::vector<Spec> headThenCt = {named("CT:HEAD"), named("CT")};
        add({"substring sub-key before the modality profile", headThenCt, body("HEAD_NECK"), L::series,
             {"CT:HEAD", "CT", "<default>"}});
        add({"substring sub-key for the image", headThenCt, body("HEAD_NECK"), L::image, {"CT:HEAD"}});
        add({"substring sub-key for the study", headThenCt, body("HEAD_NECK"), L::study, {"CT:HEAD"}});
        const std::vector<Spec> exactHeadThenCt = {named("CT:HEAD", true), named("CT")};
        add({"exact sub-key misses a longer value", exactHeadThenCt, body("HEAD_NECK"), L::series,
             {"CT", "<default>"}});
        add({"exact sub-key misses for the image", exactHeadThenCt, body("HEAD_NECK"), L::image, {"CT"}});
        add({"exact sub-key misses for the study", exactHeadThenCt, body("HEAD_NECK"), L::study, {"CT"}});
        add({"exact sub-key hits an equal value", exactHeadThenCt, body("HEAD"), L::series,
             {"CT:HEAD", "CT", "<default>"}});

        Values headBrain = body("HEAD");
        headBrain.studyDescription = "BRAIN";
        const std::vector<Spec> withLayouts = {named("CT:HEAD", false, true), named("CT:BRAIN", true, true)};
        add({"an exact match anywhere wins at study level", withLayouts, headBrain, L::studyLayout, {"CT:BRAIN"}});
        add({"an exact match anywhere wins for the study", withLayouts, headBrain, L::study, {"CT:BRAIN"}});
        const std::vector<Spec> withoutLayouts = {named("CT:HEAD"), named("CT:BRAIN", true)};
        add({"profiles without a layout part give the default layout", withoutLayouts, headBrain, L::studyLayout,
             {"<default>"}});
        add({"the study lookup visits profiles without a layout part", withoutLayouts, headBrain, L::study,
             {"CT:BRAIN"}});
        add({"the layout lookup passes over a profile without layout", {named("CT"), labelled(named("CT", false, true), "CT#2")},
             body("HEAD"), L::studyLayout, {"CT#2"}});

        add({"case-blind name and value", {named("ct:head")}, body("Head"), L::study, {"ct:head"}, true});
        add({"letter case counts without the switch", {named("ct:head")}, body("Head"), L::study, {"<default>"}});
        add({"case-blind series", {named("ct:head")}, withModality(body("Head_neck"), "Ct"), L::series,
             {"ct:head", "<default>"}, true});
        add({"case-sensitive series", {named("ct:head")}, body("HEAD"), L::series, {"<default>"}});
        add({"case-blind modality profile", {named("ct")}, withModality(body(""), "cT"), L::image, {"ct"}, true});

        const auto headOrNeck = [](bool exact) {
            return individual("CT:HEAD|NECK(indiv.)", {"HEAD|NECK", "", "", "", "", "", "", ""}, exact);
        };
        add({"individual alternatives by substring", {headOrNeck(false)}, body("NECK_X"), L::series,
             {"CT:HEAD|NECK(indiv.)", "<default>"}});
        add({"individual alternatives by substring miss", {headOrNeck(false)}, body("ABDOMEN"), L::series,
             {"<default>"}});
        add({"individual alternatives by equality", {headOrNeck(true)}, body("NECK"), L::image,
             {"CT:HEAD|NECK(indiv.)"}});
        add({"individual alternatives by equality miss", {headOrNeck(true)}, body("HEAD_NECK"), L::image,
             {"<default>"}});
        add({"individual alternatives at study level", {headOrNeck(false)}, body("HEAD"), L::study,
             {"CT:HEAD|NECK(indiv.)"}});
        add({"individual without sub-keys matches nothing", {individual("CT:HEAD|NECK(indiv.)", {})}, body("HEAD"),
             L::series, {"<default>"}});
        add({"individual without sub-keys at study level", {individual("CT:HEAD|NECK(indiv.)", {})}, body("HEAD"),
             L::study, {"<default>"}});
        add({"individual with an empty alternative by substring",
             {individual("CT:X(indiv.)", {"HEAD|", "", "", "", "", "", "", ""})}, body("ABDOMEN"), L::image,
             {"CT:X(indiv.)"}});
        add({"individual with an empty alternative by equality",
             {individual("CT:X(indiv.)", {"HEAD|", "", "", "", "", "", "", ""}, true)}, body("ABDOMEN"), L::image,
             {"<default>"}});
        add({"individual with an empty alternative equals an empty value",
             {individual("CT:X(indiv.)", {"HEAD|", "", "", "", "", "", "", ""}, true)}, body(""), L::image,
             {"CT:X(indiv.)"}});

        Values axial = body("HEAD");
        axial.protocol = "AXIAL";
        axial.seriesDescription = "THIN";
        const Spec protocolOnly = individual("CT:AX(indiv.)", {"", "AX", "", "", "", "", "", ""});
        const Spec seriesOnly = individual("CT:THIN(indiv.)", {"", "", "", "", "", "THIN", "", ""});
        add({"study level ignores the protocol key", {protocolOnly}, axial, L::study, {"<default>"}});
        add({"study level ignores the series-description key", {seriesOnly}, axial, L::study, {"<default>"}});
        add({"series level uses the protocol key", {protocolOnly}, axial, L::series,
             {"CT:AX(indiv.)", "<default>"}});
        add({"image level uses the series-description key", {seriesOnly}, axial, L::image, {"CT:THIN(indiv.)"}});
        const Spec headCoronal = individual("CT:H(indiv.)", {"HEAD", "COR", "", "", "", "", "", ""});
        add({"study level matches the body key alone", {headCoronal}, axial, L::study, {"CT:H(indiv.)"}});
        add({"series level needs the protocol key too", {headCoronal}, axial, L::series, {"<default>"}});

        const Values column50 = withStudyColumn(body("HEAD"), 50, "XYZ");
        add({"a chosen column without an index never matches",
             {individual("CT:A(indiv.)", {"", "", "", "", "", "", "", "XYZ"}, false, -1)}, column50, L::series,
             {"<default>"}});
        add({"a chosen column by index",
             {individual("CT:A(indiv.)", {"", "", "", "", "", "", "", "XYZ"}, false, 50)}, column50, L::series,
             {"CT:A(indiv.)", "<default>"}});
        add({"a chosen column by index at study level",
             {individual("CT:A(indiv.)", {"", "", "", "", "", "", "", "Y"}, false, 50)}, column50, L::study,
             {"CT:A(indiv.)"}});
        add({"a chosen column outside the record",
             {individual("CT:A(indiv.)", {"", "", "", "", "", "", "", "XYZ"}, false, 5000)}, column50, L::image,
             {"<default>"}});
        add({"an earlier profile's chosen column is not used",
             {individual("CT:A(indiv.)", {"", "", "", "", "", "", "", "NOPE"}, false, 50),
              individual("CT:B(indiv.)", {"", "", "", "", "", "", "", "XYZ"}, false, -1)},
             column50, L::series, {"<default>"}});
        add({"the chosen column is no value of a sub-key profile", {named("CT:XYZ")}, column50, L::series,
             {"<default>"}});
        add({"the chosen column case-blind",
             {individual("CT:A(indiv.)", {"", "", "", "", "", "", "", "xyz"}, true, 50)}, column50, L::image,
             {"CT:A(indiv.)"}, true});

        Values petCt = body("");
        petCt.petCt = true;
        Values petMr = body("");
        petMr.petMr = true;
        Values both = petCt;
        both.petMr = true;
        const std::vector<Spec> ctLayout = {named("CT", false, true), named("PT", false, true)};
        add({"PET-CT study layout", ctLayout, petCt, L::studyLayout, {"<petct>"}, false, true});
        add({"PET-CT study profile", ctLayout, petCt, L::study, {"<null>"}, false, true});
        add({"PET-MR study layout", ctLayout, petMr, L::studyLayout, {"<petmr>"}, false, true});
        add({"PET-MR study profile", ctLayout, petMr, L::study, {"<null>"}, false, true});
        add({"the PET-CT test comes first", ctLayout, both, L::studyLayout, {"<petct>"}, false, true});
        Values noSeries = body("HEAD");
        noSeries.seriesCount = 0;
        add({"a study without series has no layout", ctLayout, noSeries, L::studyLayout, {"<null>"}, false, true});
        add({"a study without series has no profile", ctLayout, noSeries, L::study, {"<null>"}, false, true});

        const std::vector<Spec> scThenCt = {named("SC:CT"), named("CT")};
        add({"a secondary capture gets its SC profile", scThenCt, secondaryCapture(body("")), L::image, {"SC:CT"}});
        add({"an image that is no secondary capture does not", scThenCt, body(""), L::image, {"CT"}});
        add({"a secondary-capture series", scThenCt, secondaryCapture(body("")), L::series,
             {"SC:CT", "CT", "<default>"}});
        const std::vector<Spec> scOnly = {named("SC"), named("SC:CT")};
        add({"SC profiles never serve other images", scOnly, body(""), L::image, {"<default>"}});
        add({"SC profiles never serve other series", scOnly, body(""), L::series, {"<default>"}});
        add({"the SC profile alone", {named("SC")}, secondaryCapture(body("")), L::image, {"SC"}});
        add({"SC order: exact, substring, SC modality, SC, modality",
             {named("SC"), named("SC:CT"), named("SC:CT:HEAD"), named("CT:HEAD", true), named("CT")},
             secondaryCapture(body("HEAD")), L::series,
             {"CT:HEAD", "SC:CT:HEAD", "SC:CT", "SC", "CT", "<default>"}});
        add({"SC individual profile",
             {individual("SC:CT:X(indiv.)", {"HEAD", "", "", "", "", "", "", ""}), named("SC:CT")},
             secondaryCapture(body("HEAD")), L::image, {"SC:CT:X(indiv.)"}});
        add({"an SC name for another modality", {named("SC:MR"), named("SC:MR:HEAD")},
             secondaryCapture(body("HEAD")), L::image, {"<default>"}});
        add({"case-blind SC names", {named("sc:ct")}, secondaryCapture(body("")), L::image, {"sc:ct"}, true});
        add({"SC names keep their case without the switch", {named("sc:ct"), named("Sc")},
             secondaryCapture(body("")), L::image, {"<default>"}});

        const std::vector<Spec> scModality = {named("SC"), named("SC:SC"), named("SC:SC:HEAD"), named("SC:HEAD")};
        add({"a series of modality SC whose image is no secondary capture", scModality,
             withModality(body("HEAD"), "SC"), L::series, {"<default>"}});
        add({"a series of modality SC of secondary captures", scModality,
             secondaryCapture(withModality(body("HEAD"), "SC")), L::series,
             {"SC:SC:HEAD", "SC", "<default>"}});
        add({"an image of modality SC without sub-key match", {named("SC:SC"), named("SC")},
             secondaryCapture(withModality(body(""), "SC")), L::image, {"SC"}});

        add({"no named profiles: layout", {}, body("HEAD"), L::studyLayout, {"<default>"}});
        add({"no named profiles: study", {}, body("HEAD"), L::study, {"<default>"}});
        add({"no named profiles: series", {}, body("HEAD"), L::series, {"<default>"}});
        add({"no named profiles: image", {}, body("HEAD"), L::image, {"<default>"}});

        const std::vector<Spec> strangers = {named("MR:HEAD"), named("XCT"), named("CTX:HEAD"), named(" CT"),
                                             named("CT :HEAD"), named("")};
        add({"names of other forms never match the series", strangers, body("HEAD"), L::series, {"<default>"}});
        add({"names of other forms never match the study", strangers, body("HEAD"), L::study, {"<default>"}});
        add({"an empty name is the profile of an empty modality", strangers, withModality(body(""), ""), L::image,
             {""}});

        add({"a modality holding a colon fits no profile", {named("CT:X"), named("CT"), named("CT:X:Y")},
             withModality(body("Y"), "CT:X"), L::series, {"<default>"}});
        add({"a modality holding a colon fits no study profile", {named("CT:X"), named("CT")},
             withModality(body("X"), "CT:X"), L::study, {"<default>"}});
        add({"an empty key item passes by substring", {named("CT:HEAD|")}, body("HEAD"), L::series,
             {"CT:HEAD|", "<default>"}});
        add({"only empty key items match nothing", {named("CT:|")}, body("HEAD"), L::series, {"<default>"}});
        add({"no keys match nothing", {named("CT:")}, body("HEAD"), L::image, {"<default>"}});
        add({"no keys match no study", {named("CT:")}, body("HEAD"), L::study, {"<default>"}});
        add({"an empty key item equals an empty value", {named("CT:HEAD|", true)}, body("HEAD"), L::series,
             {"CT:HEAD|", "<default>"}});
        add({"an empty key item equals an empty study value", {named("CT:HEAD|", true)}, body("HEAD"), L::study,
             {"CT:HEAD|"}});

        const Spec markOnly = individual("CT:(indiv.)", {"HEAD", "", "", "", "", "", "", ""});
        add({"the study lookup reads a mark after the colon as individual", {markOnly}, body("HEAD"), L::study,
             {"CT:(indiv.)"}});
        add({"the series lookup reads it as one sub-key", {markOnly}, body("HEAD"), L::series, {"<default>"}});
        add({"a mark in other case is individual when case-blind",
             {individual("CT:X(INDIV.)", {"head", "", "", "", "", "", "", ""})}, body("HEAD"), L::image,
             {"CT:X(INDIV.)"}, true});
        add({"a mark in other case is a sub-key otherwise",
             {individual("CT:X(INDIV.)", {"HEAD", "", "", "", "", "", "", ""})}, body("HEAD"), L::image,
             {"<default>"}});
        add({"lower-case individual keys when case-blind",
             {individual("CT:x(indiv.)", {"head", "", "", "", "", "", "", ""})}, body("HEAD"), L::series,
             {"CT:x(indiv.)", "<default>"}, true});
        add({"lower-case individual keys otherwise",
             {individual("CT:x(indiv.)", {"head", "", "", "", "", "", "", ""})}, body("HEAD"), L::series,
             {"<default>"}});

        const std::vector<Spec> containsThenExact = {named("CT:HEAD"), named("CT:HEAD_NECK", true)};
        add({"exact matches before substring matches", containsThenExact, body("HEAD_NECK"), L::series,
             {"CT:HEAD_NECK", "CT:HEAD", "<default>"}});
        add({"the image gets the exact match", containsThenExact, body("HEAD_NECK"), L::image, {"CT:HEAD_NECK"}});

        Values contrast = body("HEAD");
        contrast.seriesDescription = "CONTRAST ART";
        add({"every key of the list must match some value", {named("CT:HEAD|CONTRAST")}, contrast, L::series,
             {"CT:HEAD|CONTRAST", "<default>"}});
        add({"the study has no series description", {named("CT:HEAD|CONTRAST")}, contrast, L::study,
             {"<default>"}});
        add({"one key without a value fails the list", {named("CT:HEAD|VENOUS")}, contrast, L::image,
             {"<default>"}});

        Values site = body("");
        site.device = "SCANNER_9";
        site.institution = "NORTH HOSPITAL";
        site.aeTitle = "CT_AE1";
        site.studyDescription = "ROUTINE";
        for (const char* rule : {"CT:SCANNER", "CT:NORTH", "CT:AE1", "CT:ROUTINE"}) {
            add({"study values serve the series", {named(rule)}, site, L::series, {rule, "<default>"}});
            add({"study values serve the study", {named(rule)}, site, L::study, {rule}});
        }
        add({"device key of an individual profile",
             {individual("CT:D(indiv.)", {"", "", "SCANNER", "NORTH", "AE1", "", "ROUTINE", ""})}, site,
             L::study, {"CT:D(indiv.)"}});
        add({"all positions of an individual profile must pass",
             {individual("CT:D(indiv.)", {"", "", "SCANNER", "SOUTH", "AE1", "", "ROUTINE", ""})}, site,
             L::image, {"<default>"}});

        add({"the first modality profile wins", {named("CT"), labelled(named("CT"), "CT#2")}, body(""), L::series,
             {"CT", "<default>"}});
        add({"the first modality profile wins for the study", {named("CT"), labelled(named("CT"), "CT#2")},
             body(""), L::study, {"CT"}});
        add({"the first substring match wins for the study", {named("CT:HE"), named("CT:HEAD")}, body("HEAD"),
             L::study, {"CT:HE"}});
        add({"the first exact match ends the study search",
             {named("CT:HE"), named("CT:HEAD", true), labelled(named("CT:HEAD", true), "second")}, body("HEAD"),
             L::study, {"CT:HEAD"}});
        add({"sub-key profiles before the modality profile at study level", {named("CT"), named("CT:HEAD")},
             body("HEAD"), L::study, {"CT:HEAD"}});
        add({"the modality profile when no sub-key fits", {named("CT"), named("CT:NOPE")}, body("HEAD"),
             L::study, {"CT"}});

        add({"UTF-8 keys match byte for byte", {named("CT:頭部")}, body("頭部造影"), L::series,
             {"CT:頭部", "<default>"}, true});
        add({"UTF-8 bytes are never folded", {named("CT:é")}, body("É"), L::image, {"<default>"}, true});
        return t;
    }();
    return table;
}

// The records of a case.
struct Records {
    FakeStudy study;
    FakeImage image;
    FakeSeries series;

    explicit Records(const Values& v)
    {
        study.columns = v.studyColumns;
        study.columns[27] = v.modality;
        study.columns[28] = v.body;
        study.columns[43] = v.device;
        study.columns[125] = v.institution;
        study.columns[124] = v.aeTitle;
        study.columns[77] = v.studyDescription;
        study.seriesCount = v.seriesCount;
        study.petCt = v.petCt;
        study.petMr = v.petMr;
        image.attrs = {{45, v.modality}, {44, v.body}, {46, v.protocol}, {61, v.seriesDescription}};
        image.secondaryCapture = v.secondaryCapture;
        image.study = &study;
        series.columns = {{3, v.modality}, {2, v.body}, {4, v.protocol}, {8, v.seriesDescription}};
        series.image = &image;
        series.study = &study;
    }
};

// A list of the case's profiles. Each profile carries its index + 1 as its
// receive buffer size and in its layout, the default profile 0.
class CaseList {
public:
    explicit CaseList(const LookupCase& c) : specs_(c.profiles)
    {
        list.noDistinctCapital = c.fold;
        tag(*list.defaultProfile, 0);
        auto empty = iniOf("");
        for (std::size_t i = 0; i < specs_.size(); ++i) {
            const Spec& s = specs_[i];
            auto* p = new ProfileData(false);
            p->read(*empty, s.name, false);
            p->exactSubKey = s.exact;
            p->layout->exists = s.layout;
            std::string* keys[] = {&p->bodySubKey, &p->protocolSubKey, &p->deviceSubKey,
                                   &p->institutionSubKey, &p->aeTitleSubKey, &p->seriesDescriptionSubKey,
                                   &p->studyDescriptionSubKey, &p->anyStudyInfoSubKey};
            for (std::size_t k = 0; k < 8; ++k)
                *keys[k] = s.subKeys[k];
            p->anyStudyInfoIndex = s.anyIndex;
            tag(*p, static_cast<int>(i) + 1);
            list.push_back(p);
        }
    }

    std::string labelOfTag(int tag) const
    {
        if (tag == 0)
            return "<default>";
        const Spec& s = specs_.at(static_cast<std::size_t>(tag - 1));
        return s.label.empty() ? s.name : s.label;
    }
    std::string labelOf(const ProfileData* p) const { return p ? labelOfTag(p->recvBufferSize) : "<null>"; }
    std::string labelOf(const ProfileLayout* layout) const
    {
        if (!layout)
            return "<null>";
        if (layout == list.petCtLayout.get())
            return "<petct>";
        if (layout == list.petMrLayout.get())
            return "<petmr>";
        return labelOfTag(layout->skipSeries);
    }
    // The tag of the first profile of the labels whose layout part is enabled.
    int firstLayoutTag(const std::vector<std::string>& labels) const
    {
        for (const std::string& label : labels) {
            if (label == "<default>")
                return 0;
            for (std::size_t i = 0; i < specs_.size(); ++i)
                if (labelOfTag(static_cast<int>(i) + 1) == label && specs_[i].layout)
                    return static_cast<int>(i) + 1;
        }
        return -1;
    }

    ProfileList list;

private:
    static void tag(ProfileData& p, int tag)
    {
        p.recvBufferSize = tag;
        p.layout->skipSeries = tag;
    }
    std::vector<Spec> specs_;
};

std::string describe(const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& l : labels)
        text += (text.empty() ? "" : ", ") + l;
    return "[" + text + "]";
}

TEST(ProfileLookup, CaseTableThroughTheRecordViews)
{
    for (const LookupCase& c : cases()) {
        SCOPED_TRACE(c.title);
        CaseList cl(c);
        Records r(c.values);
        switch (c.lookup) {
        case Lookup::studyLayout:
            EXPECT_EQ(cl.labelOf(cl.list.findForImage(&r.study)), c.expected.at(0));
            break;
        case Lookup::study:
            EXPECT_EQ(cl.labelOf(cl.list.findForStudy(&r.study)), c.expected.at(0));
            break;
        case Lookup::series: {
            std::unique_ptr<ProfileData> merged = cl.list.buildSeriesProfile(&r.series);
            ASSERT_NE(merged, nullptr);
            // The settings of the first profile, the layout of the first that enables it.
            EXPECT_EQ(cl.labelOf(merged.get()), c.expected.at(0));
            ASSERT_NE(merged->layout, nullptr);
            EXPECT_EQ(merged->layout->skipSeries, cl.firstLayoutTag(c.expected));
            EXPECT_TRUE(merged->layout->exists);
            break;
        }
        case Lookup::image:
            EXPECT_EQ(cl.labelOf(cl.list.findProfileForImage(&r.image)), c.expected.at(0));
            break;
        }
    }
}

// The study columns of a case for the core, without any record.
std::string_view readMapColumn(const void* columns, int column)
{
    const auto& map = *static_cast<const std::map<int, std::string>*>(columns);
    const auto it = map.find(column);
    return it == map.end() ? std::string_view() : std::string_view(it->second);
}

TEST(ProfileLookup, CaseTableThroughTheMatchCore)
{
    for (const LookupCase& c : cases()) {
        if (c.viewsOnly)
            continue;
        SCOPED_TRACE(c.title);
        CaseList cl(c);
        const Values& v = c.values;
        const bool studyLevel = c.lookup == Lookup::studyLayout || c.lookup == Lookup::study;
        ProfileMatchValues values;
        values.modality = v.modality;
        const auto seriesValue = [&](const std::string& text) {
            return studyLevel ? std::string_view() : std::string_view(text);
        };
        values.values = {v.body,    seriesValue(v.protocol),          v.device,           v.institution,
                         v.aeTitle, seriesValue(v.seriesDescription), v.studyDescription, "ignored"};
        values.study = &v.studyColumns;
        values.readColumn = readMapColumn;
        values.secondaryCapture = !studyLevel && v.secondaryCapture;
        values.studyLevel = studyLevel;
        const ProfileMatcher matcher(c.fold);
        const ProfileData* defaults = cl.list.defaultProfile.get();
        switch (c.lookup) {
        case Lookup::studyLayout:
        case Lookup::study:
            EXPECT_EQ(cl.labelOf(matcher.chooseForStudy(cl.list, defaults, values, c.lookup == Lookup::studyLayout)),
                      c.expected.at(0));
            break;
        case Lookup::series: {
            std::vector<const ProfileData*> exact, contains, order;
            ProfileMatcher::SeriesMatch match;
            match.exactList = &exact;
            match.containsList = &contains;
            matcher.matchSeries(cl.list, values, match);
            ProfileMatcher::priorityList(match, order);
            order.push_back(defaults);
            std::vector<std::string> labels;
            for (const ProfileData* p : order)
                labels.push_back(cl.labelOf(p));
            EXPECT_EQ(describe(labels), describe(c.expected));
            EXPECT_EQ(ProfileMatcher::firstChoice(match), order.size() > 1 ? order.front() : nullptr);
            break;
        }
        case Lookup::image: {
            ProfileMatcher::SeriesMatch match;
            matcher.matchSeries(cl.list, values, match);
            const ProfileData* first = ProfileMatcher::firstChoice(match);
            EXPECT_EQ(cl.labelOf(first ? first : defaults), c.expected.at(0));
            break;
        }
        }
    }
}

TEST(ProfileLookup, MergedSeriesProfileTakesEachPartInPriorityOrder)
{
    auto ini = iniOf("[PROFILE]\nLIST=CT:HEAD,CT\n"
                     "[PROFILE:CT:HEAD:LAYOUTINIT]\nEXIST=true\nFixDivide=1,1\n"
                     "[PROFILE:CT:HEAD:WWWLINIT]\nEXIST=true\nWWWLType=custom\n"
                     "[PROFILE:CT:HEAD:DETAIL]\nGetPresentation=true\nImageType=dicom\n"
                     "[PROFILE:CT:LAYOUTINIT]\nEXIST=true\nFixDivide=2,2\n"
                     "[PROFILE:CT:RECON]\nEXIST=true\nMPVR_METHOD=average\n"
                     "[PROFILE:CT:DETAIL]\nGetLUTData=true\n"
                     "[RECON]\nMPVR_METHOD=mip\n[FUSION]\nTYPE=plus\n");
    ProfileList list;
    list.load(*ini);
    Values v = body("HEAD_NECK");
    Records r(v);
    auto merged = list.buildSeriesProfile(&r.series);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->layout->fixDivide.x, 1);
    EXPECT_EQ(merged->wwwlInit->wwwlType, ProfileWWWLInit::sourceCustom);
    EXPECT_EQ(merged->recon->method, ProfileRecon::methodAverage);
    EXPECT_EQ(merged->fusion->type, ProfileFusion::fusionPlus);
    EXPECT_TRUE(merged->scaling && merged->wwwlEdit && merged->overlay && merged->printOverlay &&
                merged->mprOverlay);
    EXPECT_TRUE(merged->getPresentation);
    EXPECT_FALSE(merged->getLutData);
    EXPECT_EQ(merged->imageType, ProfileData::formatDicom);
    // The series owns an independent profile.
    merged->layout->fixDivide.x = 7;
    EXPECT_EQ(list.findByName("CT:HEAD")->layout->fixDivide.x, 1);

    // A series without images, and a list without a default profile.
    FakeSeries empty;
    empty.columns = r.series.columns;
    auto copy = list.buildSeriesProfile(&empty);
    ASSERT_NE(copy, nullptr);
    expectSameProfile(*copy, *list.defaultProfile);
    EXPECT_NE(list.buildSeriesProfile(nullptr), nullptr);
    list.defaultProfile.reset();
    EXPECT_EQ(list.buildSeriesProfile(&empty), nullptr);
    EXPECT_NE(list.buildSeriesProfile(&r.series), nullptr);
    Values mr = withModality(body(""), "MR");
    Records other(mr);
    EXPECT_EQ(list.buildSeriesProfile(&other.series), nullptr);
    EXPECT_EQ(list.findProfileForImage(&other.image), nullptr);
}

TEST(ProfileLookup, RecordsWithoutTheirStudy)
{
    ProfileList list;
    list.load(*iniOf("[PROFILE]\nLIST=CT:HOSP,CT\n"));
    Records r(body("HEAD"));
    r.image.study = nullptr;
    r.series.study = nullptr;
    EXPECT_EQ(list.findProfileForImage(&r.image), list.findByName("CT"));
    auto merged = list.buildSeriesProfile(&r.series);
    EXPECT_NE(merged, nullptr);
    EXPECT_EQ(list.findForImage(nullptr), nullptr);
    EXPECT_EQ(list.findForStudy(nullptr), nullptr);
    EXPECT_EQ(list.findProfileForImage(nullptr), list.defaultProfile.get());
}

TEST(ProfileLookup, CompareImageProfiles)
{
    ProfileList list;
    list.load(*iniOf("[PROFILE]\nLIST=CT,MR\n"));
    Records ct1(body("HEAD"));
    Records ct2(body("CHEST"));
    Records mr(withModality(body("HEAD"), "MR"));
    EXPECT_EQ(list.compareImageProfiles(&ct1.image, &ct2.image), 0);
    EXPECT_EQ(list.compareImageProfiles(&ct1.image, &mr.image), -1);
    list.load(*iniOf("[PROFILE]\nLIST=CT:HEAD,CT\n"));
    EXPECT_EQ(list.compareImageProfiles(&ct1.image, &ct2.image), -1);
}

TEST(ProfileLookup, MatchHelpers)
{
    EXPECT_EQ(ProfileList::toUpper("ct:head(indiv.) 頭部 é"), "CT:HEAD(INDIV.) 頭部 é");
    EXPECT_EQ(ProfileList::toUpper(""), "");

    ProfileList list;
    const struct {
        const char* text;
        bool fold;
        bool stripped;
        const char* result;
    } marks[] = {{"CT:X(indiv.)", false, true, "CT:X"}, {"(indiv.)", false, false, "(indiv.)"},
                 {"X(INDIV.)", false, false, "X(INDIV.)"}, {"X(INDIV.)", true, true, "X"},
                 {"X(indiv.)", true, false, "X(indiv.)"}, {"X(indiv.) ", false, false, "X(indiv.) "}};
    for (const auto& m : marks) {
        list.noDistinctCapital = m.fold;
        std::string text = m.text;
        EXPECT_EQ(list.stripIndividualMark(text), m.stripped) << m.text;
        EXPECT_EQ(text, m.result) << m.text;
    }

    using V = std::vector<std::string>;
    const V values = {"HEAD_NECK", "AXIAL", "", "", "", "", "", ""};
    EXPECT_TRUE(ProfileList::matchContains({"HEAD", "AX"}, values, false));
    EXPECT_FALSE(ProfileList::matchExact({"HEAD", "AX"}, values, false));
    EXPECT_TRUE(ProfileList::matchExact({"HEAD_NECK", ""}, values, false));
    EXPECT_FALSE(ProfileList::matchContains({}, values, false));
    EXPECT_FALSE(ProfileList::matchContains({"", ""}, values, false));
    EXPECT_TRUE(ProfileList::matchContains({"NECK|CHEST", "", "", "", "", "", "", ""}, values, true));
    EXPECT_FALSE(ProfileList::matchContains({"NECK|CHEST", "SAG", "", "", "", "", "", ""}, values, true));
    EXPECT_FALSE(ProfileList::matchContains({"NECK"}, values, true));  // fewer than eight keys
    EXPECT_FALSE(ProfileList::matchExact({"", "", "", "", "", "", "", ""}, values, true));
    EXPECT_TRUE(ProfileList::matchExact({"CHEST|HEAD_NECK", "AXIAL", "", "", "", "", "", ""}, values, true));
}

} // namespace
