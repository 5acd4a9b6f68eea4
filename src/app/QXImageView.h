#pragma once

// The main frame's view. So far an empty widget: the image panes are built
// into it by the image windows when they come. The image windows that are
// closed while a message of theirs is still running are queued here and
// destroyed at idle time.

#include <QPointer>
#include <QWidget>

#include <vector>

class QXImageView : public QWidget {
    Q_OBJECT
public:
    explicit QXImageView(QWidget* parent = nullptr);
    ~QXImageView() override;

    // Queues a window for destruction at idle time (it is hidden now).
    void addGarbageWnd(QWidget* window);
    // Destroys the queued windows; the count destroyed.
    int clearGarbageWnd();
    std::size_t garbageCount() const { return garbage_.size(); }

private:
    std::vector<QPointer<QWidget>> garbage_;
};
