#pragma once

// A Qt menu as the key table's shortcut texts see it: the items' texts
// before the tab, their command ids (CCoolMenu's command id of the action)
// and their sub-menus.

#include "view/base/KeyConfigCtrl.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;

class QMenuShortcuts : public IShortcutMenu {
public:
    explicit QMenuShortcuts(QMenu* menu);
    ~QMenuShortcuts() override;

    int itemCount() const override;
    std::string itemText(int index) const override;
    void setItemText(int index, const std::string& text) override;
    unsigned itemCommand(int index) const override;
    IShortcutMenu* subMenu(int index) override;

private:
    QAction* actionAt(int index) const;
    QMenu* menu;
    std::vector<std::unique_ptr<QMenuShortcuts>> subMenus;
};
