#pragma once

// A study panel of the main frame as the frame sees it: a pane with one
// list child that fills it. The panels' own contents come with them.

#include <QWidget>

class QListWidget;

class PaneListView : public QWidget {
    Q_OBJECT
public:
    explicit PaneListView(QWidget* parent = nullptr);
    ~PaneListView() override;

    // The list window of the pane (the pop-up lists are laid over it).
    QListWidget* getListWnd() const { return list_; }
    // The width inside the pane's border.
    int getClientWidth() const { return contentsRect().width(); }

private:
    QListWidget* list_;
};
