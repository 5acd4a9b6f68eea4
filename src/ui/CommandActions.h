#pragma once

// One QAction per command id, made on first use and shown by menus, tool
// bars and palettes alike: its caption with the mnemonic, the command's
// icon, the id as its data (CCoolMenu::commandIdOf). Triggering an action
// posts its id to the command sink, which the main frame installs.

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;

// Where a triggered command goes.
class ICommandSink {
public:
    virtual ~ICommandSink();
    virtual void postCommand(int commandId) = 0;
};

// The usual sink: posts the id as a CommandEvent to a receiver (the main
// frame), which handles it when the event loop comes round; nothing once
// the receiver is gone.
class CommandEventSink : public ICommandSink {
public:
    explicit CommandEventSink(QObject* receiver) : receiver_(receiver) {}
    void postCommand(int commandId) override;

private:
    QPointer<QObject> receiver_;
};

class CommandActions : public QObject {
public:
    // The menu caption of a command, "&" before its mnemonic letter.
    using CaptionSource = std::function<std::string(int commandId)>;

    explicit CommandActions(QObject* parent = nullptr);
    ~CommandActions() override;

    // Not owned; null drops triggered commands.
    void setSink(ICommandSink* sink) { sink_ = sink; }
    ICommandSink* sink() const { return sink_; }
    // Unset: the caption is the prompt line of the command's string-table
    // text, else the command's name.
    void setCaptionSource(CaptionSource source) { captionSource_ = std::move(source); }

    // The action of a command id, made on first use; null for 0, -1 and
    // ids below them.
    QAction* action(int commandId);
    // The caption a new action of the id gets.
    std::string captionOf(int commandId) const;
    // Appends a command list to a menu: an action per id, a separator for
    // 0; the marker -1 and ids without an action add nothing. The number of
    // actions added.
    int appendTo(QMenu& menu, const std::vector<int>& list);
    // Renews the caption and icon of every action made so far (after a
    // language change or a new icon folder).
    void refresh();

private:
    void fill(QAction& action, int commandId) const;

    ICommandSink* sink_ = nullptr;
    CaptionSource captionSource_;
    std::map<int, QAction*> actions_;
};
