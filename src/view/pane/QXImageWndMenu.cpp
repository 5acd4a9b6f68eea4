// The pane's context menu: chosen by the marked area under the click, the
// current mouse mode, the Ctrl key and the annotation under the point. The
// menus are built first (tests read them before they are shown), then run
// modally one after the other; a chosen command goes to the main frame.

#include "view/pane/QXImageWnd.h"

#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"
#include "model/document/TemporaryPresentation.h"
#include "settings/config/QXImageConf.h"
#include "ui/base/CommandId.h"
#include "ui/base/CommandTable.h"
#include "ui/base/TreeItem.h"
#include "ui/base/UserPopup.h"
#include "view/base/IMainFrame.h"
#include "view/base/KeyConfigCtrl.h"
#include "view/base/KeyState.h"
#include "view/base/ViewContext.h"
#include "view/tools/QMenuShortcuts.h"

#include <QAction>
#include <QMenu>

namespace {

// The pop-up kinds of the viewer settings' [POPUP] lists.
constexpr int kMainMenuKind = 0;
constexpr int kStereoKind = 2;
constexpr int kMoveKind = 3;
constexpr int kScrollKind = 4;
constexpr int kFusionKind = 5;
constexpr int kHistoryFirstCommand = 34455;
constexpr int kHistoryMax = 20;
constexpr int kFixedTextShape = 25;
constexpr std::int32_t kStudyListChosen = 170;

// The tool submenus of the mouse modes (captions as the menus carry them)
// and the command each offers.
struct ToolMenu {
    int mode;
    const char* caption;
    CommandId command;
};
constexpr ToolMenu kToolMenus[] = {
    {9, "領域選択", CommandId::AREA},
    {11, "アノテーション", CommandId::TOOL_ANNOTATION},
    {12, "マーキング", CommandId::TOOL_MARKING},
    {13, "計測", CommandId::TOOL_MEASURE},
    {22, "脂肪解析", CommandId::TOOL_MEASURE},
    {10, "シャッター", CommandId::TOOL_MEASURE},
};

QAction* addCommand(QMenu& menu, int command, const std::string& caption)
{
    QAction* action = menu.addAction(QString::fromStdString(caption));
    action->setData(command);
    return action;
}

const ToolMenu* toolMenuOfMode(const QXImageConf* conf)
{
    if (!conf)
        return nullptr;
    for (const ToolMenu& tool : kToolMenus)
        if (conf->isMouseModeOn(tool.mode))
            return &tool;
    return nullptr;
}

std::unique_ptr<QMenu> toolMenu(const ToolMenu& tool)
{
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(tool.caption));
    const int id = toInt(tool.command);
    addCommand(*menu, id, CommandTable::getCommandLabel(id));
    return menu;
}

} // namespace

QXImageWnd::PopupPlan::PopupPlan() = default;
QXImageWnd::PopupPlan::~PopupPlan() = default;
QXImageWnd::PopupPlan::PopupPlan(PopupPlan&&) noexcept = default;
QXImageWnd::PopupPlan& QXImageWnd::PopupPlan::operator=(PopupPlan&&) noexcept = default;

int QXImageWnd::appendCommandItems(QMenu& menu, const std::vector<int>& commands)
{
    int added = 0;
    for (const int id : commands) {
        if (id == 0) {
            if (!menu.isEmpty())
                menu.addSeparator();
        } else if (id > 0 && !(hooks().isCommandDisabled && hooks().isCommandDisabled(static_cast<unsigned>(id)))) {
            addCommand(menu, id, CommandTable::getCommandLabel(id));
            ++added;
        }
    }
    return added;
}

std::unique_ptr<QMenu> QXImageWnd::userPopupMenu(int kind)
{
    const QXImageConf* conf = ViewContext::conf();
    if (!conf || kind < 0 || kind >= static_cast<int>(conf->userPopups.size()))
        return nullptr;
    const UserPopup* popup = conf->userPopups[static_cast<std::size_t>(kind)].get();
    if (!popup || popup->getCommands().empty())
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    if (appendCommandItems(*menu, popup->getCommands()) == 0)
        return nullptr;
    return menu;
}

void QXImageWnd::appendShortcutTexts(QMenu& menu)
{
    const QXImageConf* conf = ViewContext::conf();
    KeyConfigCtrl* keys = keyTable();
    if (!conf || !conf->popupShortcutKey || !keys)
        return;
    QMenuShortcuts items(&menu);
    keys->appendShortcutsToMenu(items);
}

std::unique_ptr<QMenu> QXImageWnd::studyListMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    if (hooks().buildStudyListMenu) {
        hooks().buildStudyListMenu(*this, *menu);
        return menu;
    }
    // Until the study-list menu comes: the series of the focus image's study.
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    StudyInfo* study = focus ? focus->getStudy() : nullptr;
    QAction* title = menu->addAction(QString::fromStdString(study ? study->getStudyDate() : std::string()));
    title->setEnabled(false);
    if (study)
        for (int i = 0; i < study->getChildCount(); ++i)
            if (const TreeItem* series = study->getChild(static_cast<unsigned>(i)))
                menu->addAction(QString::fromStdString(series->getValue(0, 0)))->setEnabled(false);
    return menu;
}

QXImageWnd::PopupPlan QXImageWnd::buildPopupMenus(POINT point, bool ctrl)
{
    PopupPlan plan;
    const QXImageConf* conf = ViewContext::conf();
    const int area = hitTestArea(point);
    if (area == 1) {
        plan.kind = PopupKind::StudyList;
        plan.menus.push_back(studyListMenu());
        return plan;
    }
    const int gripKind = area == 2 ? kStereoKind : area == 3 ? kMoveKind : area == 5 ? kScrollKind
                       : area == 6 ? kFusionKind : -1;
    if (gripKind >= 0)
        if (std::unique_ptr<QMenu> menu = userPopupMenu(gripKind)) {
            appendShortcutTexts(*menu);
            plan.kind = PopupKind::Grip;
            plan.centred = area == 3;
            plan.menus.push_back(std::move(menu));
            return plan;
        }
    // The main menu.
    const ToolMenu* tool = toolMenuOfMode(conf);
    if (ctrl && tool) {
        plan.kind = PopupKind::ToolOnly;
        plan.menus.push_back(toolMenu(*tool));
        return plan;
    }
    ImageInfo* focus = model ? model->getFocusImage() : nullptr;
    bool annotationShown = false;
    if (focus && focus->hasPixelImage() && focus->getAnnotation(false) && hooks().annotationAt) {
        POINT p = point;
        toTilePoint(p, -1);
        focus->windowToImage(p, true);
        if (hooks().annotationAt(*focus, p)) {
            auto menu = std::make_unique<QMenu>(QString::fromUtf8("7:アノテーション"));
            appendCommandItems(*menu, {toInt(CommandId::TOOL_ANNOTATION)});
            plan.menus.push_back(std::move(menu));
            plan.kind = PopupKind::Annotation;
            annotationShown = true;
        }
    }
    const bool fixedText = conf && ((conf->isMouseModeOn(12) && conf->markingTool == kFixedTextShape) ||
                                    (!annotationShown && conf->isMouseModeOn(11) && conf->antTool == kFixedTextShape));
    if (fixedText) {
        auto menu = std::make_unique<QMenu>(QString::fromUtf8("8:定型文"));
        std::vector<int> texts;
        for (int i = toInt(CommandId::FIXEDTEXT_1); i <= toInt(CommandId::FIXEDTEXT_20); ++i)
            texts.push_back(i);
        appendCommandItems(*menu, texts);
        plan.menus.push_back(std::move(menu));
        if (!annotationShown)
            plan.kind = PopupKind::FixedText;
    }
    if (!plan.menus.empty())
        return plan;
    std::unique_ptr<QMenu> items = userPopupMenu(kMainMenuKind);
    if (!items)
        return plan;
    auto menu = std::make_unique<QMenu>(this);
    bool headed = false;
    if (model && !model->isReady() && document) {
        QMenu* history = menu->addMenu(QString::fromUtf8("スタック履歴"));
        for (int i = 0; i < kHistoryMax; ++i) {
            const TemporaryPresentation* entry = document->getTemporaryPresentationAt(i);
            if (!entry)
                break;
            addCommand(*history, kHistoryFirstCommand + i, entry->name);
        }
        headed = true;
    }
    if (tool) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(tool->caption));
        const int id = toInt(tool->command);
        addCommand(*sub, id, CommandTable::getCommandLabel(id));
        headed = true;
    }
    if (headed)
        menu->addSeparator();
    IMainFrame* frame = ViewContext::mainFrame();
    if (conf && conf->popupUseAntUserSelect && frame && frame->annotationUsersAvailable()) {
        QMenu* users = menu->addMenu(QString::fromUtf8("ユーザー選択"));
        frame->fillAnnotationUserMenu(*users);
        menu->addSeparator();
    }
    for (QAction* action : items->actions()) {
        items->removeAction(action);
        action->setParent(menu.get());
        menu->addAction(action);
    }
    appendShortcutTexts(*menu);
    plan.kind = PopupKind::Main;
    plan.menus.push_back(std::move(menu));
    return plan;
}

int QXImageWnd::runPopupMenu(QMenu& menu, POINT point, bool centred)
{
    if (hooks().runMenu)
        return hooks().runMenu(menu);
    QPoint at = mapToGlobal(QPoint(point.x, point.y));
    if (centred)
        at.rx() -= menu.sizeHint().width() / 2;
    QAction* chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

void QXImageWnd::showPopupMenu(POINT point)
{
    menuOpen = true;
    lastMenuPoint = point;
    PopupPlan plan = buildPopupMenus(point, KeyState::current().ctrl);
    QPointer<QXImageWnd> self(this);
    for (std::unique_ptr<QMenu>& menu : plan.menus) {
        if (!menu)
            continue;
        const int command = runPopupMenu(*menu, point, plan.centred);
        if (!self)
            return;
        if (command > 0) {
            if (IMainFrame* frame = ViewContext::mainFrame())
                frame->sendCommand(static_cast<unsigned>(command));
            if (plan.kind == PopupKind::StudyList && document)
                document->notify(kStudyListChosen, 0);
        }
    }
    menuOpen = false;
}
