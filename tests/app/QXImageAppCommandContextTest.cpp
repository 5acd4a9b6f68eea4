// What the command table asks of the application object: the flavour, the
// option switches, the macro names and the outside programs.
#include "app/QXImageApp.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

#include <QIcon>

namespace {

TEST(AppCommands, AnswersTheCommandTable)
{
    QXImageApp app;
    util::setAppContext(&app);
    using Option = IAppContext::CommandOption;
    EXPECT_EQ(app.isStandaloneFlavour(), app.getStandalone() != 0);
    for (Option option : {Option::TeachingFile, Option::Stereo, Option::ClinicalTrial, Option::Angiography,
                          Option::CoronaryLvgAnalysis, Option::RvgAnalysis, Option::Registration})
        EXPECT_FALSE(app.isCommandOptionOn(option));
    EXPECT_EQ(app.isCommandOptionOn(Option::PerfusionAnalysis), app.isPerfusionAnalysisEnabled());
    // No language data: the program's own table.
    EXPECT_EQ(app.getCommandText(33151), "ファイルを開く(&O)");
    EXPECT_EQ(app.getCommandText(33333), "");

    // The macro names of the settings, the default one without a name; an
    // empty program list has no programs.
    QXImageConf* conf = app.getConf();
    ASSERT_NE(conf, nullptr);
    conf->macros[4].label = "Fusion and MIP";
    EXPECT_EQ(app.getMacroName(4), "Fusion and MIP");
    EXPECT_EQ(CommandTable::getCommandLabel(33404), "Fusion and MIP");
    EXPECT_EQ(app.getMacroName(0), conf->getMacroLabel(0));
    EXPECT_FALSE(app.getMacroName(0).empty());
    std::string label = "kept";
    QIcon icon;
    EXPECT_FALSE(app.getExternalProgramLabel(0, label));
    EXPECT_FALSE(app.getExternalProgramIcon(0, 16, icon));
    EXPECT_EQ(label, "kept");
    EXPECT_EQ(CommandTable::getCommandLabel(32863), util::getMessage(1864));
    util::setAppContext(nullptr);
}

} // namespace
