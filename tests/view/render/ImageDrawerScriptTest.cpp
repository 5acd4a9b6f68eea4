// An overlay item with a script format, drawn on an image: the script the
// loopback server serves rewrites the item's text, a hostile one leaves the
// tag value and returns within the bound.

#include "LoopbackServer.h"
#include "RenderFixtures.h"
#include "TempDir.h"

#include "server/http/VMkRequester.h"
#include "settings/profile/OverlayTagPart.h"
#include "view/base/OverlayLuaScript.h"
#include "model/document/StackOverlayImageView.h"

#include <chrono>
#include <cstdlib>

using namespace render_test;

namespace {

class ImageDrawerScript : public TempDirTest {
protected:
    void SetUp() override { ::setenv("no_proxy", "*", 1); }
    // The item's text with the script the server serves.
    std::string itemText(const std::string& lines, long long* milliseconds = nullptr)
    {
        LoopbackServer server(tmp.path(), R"j({"rules":[{"command":"getProfile","lines":)j" + lines + "}]}");
        EXPECT_TRUE(server.started());
        VMkRequester requester;
        requester.setUrl(server.url("/qx"));
        requester.setTimeouts(5, 5);
        OverlayLuaScript script(&requester, nullptr);
        SettingsScope keep;
        ImageDrawer::settings().overlayScript = &script;
        Scene scene;
        const StackOverlayImageView view(*scene.image());
        OverlayTagPart part("*00100010");
        part.format = "NAME";
        part.argument = "\"x\"";
        const auto start = std::chrono::steady_clock::now();
        std::string text = ImageDrawer::overlayItemValue(&view, &scene.model, nullptr, part);
        if (milliseconds)
            *milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  start)
                                .count();
        part.format.clear();
        EXPECT_EQ(ImageDrawer::overlayItemValue(&view, &scene.model, nullptr, part), "")
            << "an item without a script format is not scripted";
        return text;
    }
};

TEST_F(ImageDrawerScript, ServedScriptRewritesTheItem)
{
    EXPECT_EQ(itemText(R"j(["function replaceString(f, a, v)", "return 'Rewritten ' .. f .. a .. '[' .. v .. ']'", "end"])j"),
              "Rewritten NAME\"x\"[]");
}

TEST_F(ImageDrawerScript, HostileScriptsLeaveTheTagValue)
{
    const char* scripts[] = {
        R"j(["function replaceString(f, a, v) while true do end end"])j",
        R"j(["function replaceString(f, a, v) return os.execute('true') end"])j",
        R"j(["function replaceString(f, a, v) local s = string.rep('a', 30) for i = 1, 1e9 do s:find('(a*)*b') end end"])j",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        long long took = 0;
        EXPECT_EQ(itemText(script, &took), "");
        // Only tells an endless run from an ended one, even on a busy machine.
        EXPECT_LT(took, 5000);
    }
}

} // namespace
