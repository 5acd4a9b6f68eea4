// The key copy of the layout, initial-windowing and scaling parts between two
// settings files on disk.

#include "settings/profile/ProfileLayout.h"
#include "settings/profile/ProfileScaling.h"
#include "settings/profile/ProfileWWWLInit.h"

#include "TempDir.h"
#include "settings/IniFileManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using CopyKeys = std::function<void(IniFile&, const IniFile&, const std::string&)>;

struct PartKeys {
    const char* part;
    CopyKeys copyKeys;
    std::vector<std::string> copied;
    std::vector<std::string> notCopied;
};

class ProfileCopyKeys : public TempDirTest {};

TEST_F(ProfileCopyKeys, OnlyTheListedNonEmptyKeysAreCopied)
{
    const PartKeys parts[] = {
        {"layout", ProfileLayout::copyKeys,
         {"EXIST", "JoinMonitor", "LayoutType", "AutoDivide", "DivideRule", "FixDivide", "MaxDivide", "MinDivide",
          "PanelDivide", "SortKey", "SortOrder", "TopImageType", "TopImageOffset", "DblClickToSubWindow"},
         {"SkipSeries", "AllStack", "SingleMonitor", "PerDivide", "SecondKey", "BaseOffset:X"}},
        {"windowing", ProfileWWWLInit::copyKeys,
         {"EXIST", "WWWLType", "AutoOptimize", "AutoOptimizeRange", "WWWL", "Invert", "ColorLUT", "Opacity", "Filter",
          "SUVConvert", "DefaultSUV"},
         {"OpacityValue", "EmptyWWWL", "AutoOptimizeRangeWW", "BackGrond", "ISFULLRANGE"}},
        {"scaling", ProfileScaling::copyKeys,
         {"EXIST", "ScalingType", "ScalingRate", "REDUCEINTERPORATEMODE", "EXPANDINTERPORATEMODE",
          "EXTRAINTERPORATEMODE", "PolynonmalScale", "CacheImageBytes"},
         {"ExpandAspect"}},
    };
    for (const PartKeys& part : parts) {
        // Source: every key "new-<key>", except the first listed key, which is
        // empty, and the second, which is missing. Destination: "old-<key>".
        std::string source = "[S]\n";
        std::string destination = "[S]\n";
        for (std::size_t i = 0; i < part.copied.size(); ++i) {
            if (i == 0)
                source += part.copied[i] + "=\n";
            else if (i > 1)
                source += part.copied[i] + "=new-" + part.copied[i] + "\n";
            destination += part.copied[i] + "=old-" + part.copied[i] + "\n";
        }
        for (const std::string& key : part.notCopied) {
            source += key + "=new-" + key + "\n";
            destination += key + "=old-" + key + "\n";
        }
        source += "[OTHER]\n" + part.copied.back() + "=new\n";
        const auto sourcePath = tmp.write(std::string(part.part) + "-source.ini", source);
        const auto destinationPath = tmp.write(std::string(part.part) + "-destination.ini", destination);

        IniFileManager from;
        IniFileManager to;
        ASSERT_TRUE(from.openFile(sourcePath.c_str(), 0));
        ASSERT_TRUE(to.openFile(destinationPath.c_str(), 0));
        part.copyKeys(to, from, "S");
        ASSERT_TRUE(to.save(destinationPath.c_str(), 0, 0));

        IniFileManager result;
        ASSERT_TRUE(result.openFile(destinationPath.c_str(), 0));
        for (std::size_t i = 0; i < part.copied.size(); ++i) {
            const std::string& key = part.copied[i];
            EXPECT_EQ(result.getValue("S", key, ""), (i < 2 ? "old-" : "new-") + key) << part.part << " " << key;
        }
        for (const std::string& key : part.notCopied)
            EXPECT_EQ(result.getValue("S", key, ""), "old-" + key) << part.part << " " << key;
        EXPECT_FALSE(result.hasSection("OTHER")) << part.part;
    }
}

} // namespace
