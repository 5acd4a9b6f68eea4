#pragma once

// The modal box shown while a registration computes (template 821): the
// text "レジストレーションの計算中" and the button "中断" (IDCANCEL). The
// worker closes it by posting message 1500 to its registry id; the box
// never hears from the worker otherwise.

#include <QDialog>

#include <cstdint>
#include <memory>

class QPushButton;

class RegistrationCancel : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kFinishedMessage = 1500;

    explicit RegistrationCancel(QWidget* owner);
    ~RegistrationCancel() override;

    // The id a worker posts message 1500 to.
    int registryId() const;
    QPushButton* abortButton() const { return abort_; }

protected:
    bool event(QEvent* e) override;

private:
    class Entry;
    std::unique_ptr<Entry> entry_;
    QPushButton* abort_ = nullptr;
};
