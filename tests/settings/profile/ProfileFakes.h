#pragma once

// Small records behind the profile lookups' views, and the comparison of two
// profiles member by member.

#include "settings/IniFileManager.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/profile/OverlayList.h"
#include "settings/profile/ProfileData.h"
#include "settings/profile/ProfileFusion.h"
#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileRecon.h"
#include "settings/profile/ProfileRecordViews.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

class FakeStudy : public ProfileStudyView {
public:
    std::string_view studyColumn(int column) const override
    {
        const auto it = columns.find(column);
        return it == columns.end() ? std::string_view() : std::string_view(it->second);
    }
    int studySeriesCount() const override { return seriesCount; }
    bool isPetCtStudy() const override { return petCt; }
    bool isPetMrStudy() const override { return petMr; }

    std::map<int, std::string> columns;
    int seriesCount = 1;
    bool petCt = false;
    bool petMr = false;
};

class FakeImage : public ProfileImageView {
public:
    std::string_view imageAttr(int slot) const override
    {
        const auto it = attrs.find(slot);
        return it == attrs.end() ? std::string_view() : std::string_view(it->second);
    }
    bool isSecondaryCaptureImage() const override { return secondaryCapture; }
    const ProfileStudyView* imageStudy() const override { return study; }

    std::map<int, std::string> attrs;
    bool secondaryCapture = false;
    const ProfileStudyView* study = nullptr;
};

class FakeSeries : public ProfileSeriesView {
public:
    std::string_view seriesColumn(int column) const override
    {
        const auto it = columns.find(column);
        return it == columns.end() ? std::string_view() : std::string_view(it->second);
    }
    const ProfileImageView* firstImage() const override { return image; }
    const ProfileStudyView* seriesStudy() const override { return study; }

    std::map<int, std::string> columns;
    const ProfileImageView* image = nullptr;
    const ProfileStudyView* study = nullptr;
};

// The texts a part without comparison writes into a scratch settings object.
inline std::string writtenWwwlEdit(const ProfileWWWLEdit& part)
{
    IniFileManager ini;
    part.save(false, &ini, "P");
    return ini.toText();
}

// A layout built as a default keeps UnitNum 0, which reads back as the
// lowest threshold, 1; the two count as equal here.
inline std::string writtenOverlays(const OverlayList& list)
{
    IniFileManager ini;
    list.write(false, ini, "P");
    std::string text = ini.toText();
    for (std::size_t at = 0; (at = text.find("\nUnitNum=0\n", at)) != std::string::npos; at += 10)
        text.replace(at, 11, "\nUnitNum=1\n");
    return text + "count=" + std::to_string(list.getCount()) + " slots=" + std::to_string(list.slotCount);
}

// Both absent, or both present and equal.
template <class Part, class Same>
void expectSamePart(const Part* a, const Part* b, const char* what, Same same)
{
    ASSERT_EQ(a == nullptr, b == nullptr) << what;
    if (a) {
        EXPECT_TRUE(same(*a, *b)) << what;
    }
}

inline void expectSameProfile(const ProfileData& a, const ProfileData& b)
{
    SCOPED_TRACE("profile \"" + a.name + "\"");
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.bodySubKey, b.bodySubKey);
    EXPECT_EQ(a.protocolSubKey, b.protocolSubKey);
    EXPECT_EQ(a.deviceSubKey, b.deviceSubKey);
    EXPECT_EQ(a.institutionSubKey, b.institutionSubKey);
    EXPECT_EQ(a.aeTitleSubKey, b.aeTitleSubKey);
    EXPECT_EQ(a.seriesDescriptionSubKey, b.seriesDescriptionSubKey);
    EXPECT_EQ(a.studyDescriptionSubKey, b.studyDescriptionSubKey);
    EXPECT_EQ(a.anyStudyInfoSubKey, b.anyStudyInfoSubKey);
    EXPECT_EQ(a.anyStudyInfoColumnName, b.anyStudyInfoColumnName);
    EXPECT_EQ(a.anyStudyInfoIndex, b.anyStudyInfoIndex);
    EXPECT_EQ(a.exactSubKey, b.exactSubKey);
    EXPECT_EQ(a.imageType, b.imageType);
    EXPECT_EQ(a.getTagInfoFile, b.getTagInfoFile);
    EXPECT_EQ(a.getLutData, b.getLutData);
    EXPECT_EQ(a.getPresentation, b.getPresentation);
    EXPECT_EQ(a.putPresentation, b.putPresentation);
    EXPECT_EQ(a.putCRatioOnly, b.putCRatioOnly);
    EXPECT_EQ(a.recvBufferSize, b.recvBufferSize);
    EXPECT_EQ(a.ignoreSelectionSameSlice, b.ignoreSelectionSameSlice);
    const auto equal = [](const auto& x, const auto& y) { return x == y; };
    expectSamePart(a.layout.get(), b.layout.get(), "layout", equal);
    expectSamePart(a.scaling.get(), b.scaling.get(), "scaling", equal);
    expectSamePart(a.wwwlInit.get(), b.wwwlInit.get(), "initial windowing", equal);
    expectSamePart(a.recon.get(), b.recon.get(), "reconstruction", equal);
    expectSamePart(a.fusion.get(), b.fusion.get(), "fusion", equal);
    expectSamePart(a.wwwlEdit.get(), b.wwwlEdit.get(), "windowing operation",
                   [](const ProfileWWWLEdit& x, const ProfileWWWLEdit& y) {
                       return x.exists == y.exists && writtenWwwlEdit(x) == writtenWwwlEdit(y);
                   });
    const auto sameOverlays = [](const OverlayList& x, const OverlayList& y) {
        return x.exist == y.exist && writtenOverlays(x) == writtenOverlays(y);
    };
    expectSamePart(a.overlay.get(), b.overlay.get(), "image overlay", sameOverlays);
    expectSamePart(a.printOverlay.get(), b.printOverlay.get(), "print overlay", sameOverlays);
    expectSamePart(a.mprOverlay.get(), b.mprOverlay.get(), "MPR overlay", sameOverlays);
}
