#pragma once

// The pop-up list that a study panel shows over its own list (the personal
// history, the series and the patient information panes): made once for
// the frame, shown for a pane, hidden when the user leaves it.

#include <QPointer>
#include <QWidget>

class QListWidget;

class HistoryListWnd : public QWidget {
    Q_OBJECT
public:
    // What the list shows.
    enum Kind { kHistory = 0, kSeries = 1, kPatientInfo = 2 };

    HistoryListWnd();
    ~HistoryListWnd() override;

    // Makes the window for the frame; false when it cannot be made.
    bool create(QWidget* frame);
    // Shows the list over the pane's list window (extend: as wide as its
    // entries need rather than the pane).
    void showFor(QWidget* pane, QWidget* listWnd, int kind, bool extend);
    bool isShown() const { return isVisible(); }
    int kind() const { return kind_; }
    bool extended() const { return extend_; }
    QWidget* pane() const { return pane_; }

private:
    QListWidget* list_ = nullptr;
    QPointer<QWidget> pane_;
    int kind_ = kHistory;
    bool extend_ = false;
};
