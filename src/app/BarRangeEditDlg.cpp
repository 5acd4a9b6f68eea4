#include "app/BarRangeEditDlg.h"

#include "app/QXImageApp.h"
#include "model/ImageInfo.h"
#include "model/document/ImageModel.h"
#include "settings/ProfileWWWLEdit.h"
#include "settings/WindowingPresetData.h"
#include "settings/profile/ProfileData.h"
#include "ui/CEditEx.h"
#include "util/AppContext.h"
#include "util/MessageIds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BarRangeEditDlg::BarRangeEditDlg(QWidget* parent, ImageModel* stack) : QDialog(parent), stack_(stack)
{
    setObjectName("c603");
    setWindowTitle(QStringLiteral("階調バーの範囲"));
    if (stack_) {
        if (const ImageInfo* focus = stack_->getFocusImage())
            if (const ProfileData* profile = focus->getProfile())
                if (profile->wwwlEdit)
                    presets_ = &profile->wwwlEdit->barPresets;
    }
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    maximumEdit_ = new CEditEx(this);
    maximumEdit_->setObjectName("c3425");
    maximumEdit_->setFormat("R-", 0);
    minimumEdit_ = new CEditEx(this);
    minimumEdit_->setObjectName("c3462");
    minimumEdit_->setFormat("R-", 0);
    fields->addWidget(new QLabel(QStringLiteral("最大"), this), 0, 0);
    fields->addWidget(maximumEdit_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("最小"), this), 1, 0);
    fields->addWidget(minimumEdit_, 1, 1);
    layout->addLayout(fields);
    auto* presetRow = new QGridLayout;
    for (int n = 0; n < kPresetCount; ++n) {
        auto* button = new QPushButton(QString::number(n + 1), this);
        button->setObjectName(QStringLiteral("c%1").arg(kFirstPresetButton + n));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, n] { applyPreset(n); });
        presetButtons_[static_cast<std::size_t>(n)] = button;
        presetRow->addWidget(button, n / 4, n % 4);
    }
    layout->addLayout(presetRow);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("c1");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("c2");
    connect(ok, &QPushButton::clicked, this, &BarRangeEditDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

BarRangeEditDlg::~BarRangeEditDlg() = default;

bool BarRangeEditDlg::OnInitDialog()
{
    double minimum = 0;
    double maximum = 0;
    if (stack_ && stack_->getGradationBarRange(minimum, maximum)) {
        minimumEdit_->setDouble(minimum, true);
        maximumEdit_->setDouble(maximum, true);
    }
    for (int n = 0; n < kPresetCount; ++n)
        initPresetButton(n);
    if (QXImageApp* app = QXImageApp::current())
        app->getPopupPosition(this, true);
    return true;
}

void BarRangeEditDlg::initPresetButton(int n)
{
    QPushButton* button = presetButton(n);
    const BarPresetData* preset = presets_ ? &(*presets_)[static_cast<std::size_t>(n)] : nullptr;
    if (preset && preset->valid) {
        button->setText(QString::fromStdString(preset->label));
        button->setEnabled(true);
    } else {
        button->setEnabled(false);
    }
}

void BarRangeEditDlg::applyPreset(int n)
{
    if (!presets_ || n < 0 || n >= kPresetCount)
        return;
    const BarPresetData& preset = (*presets_)[static_cast<std::size_t>(n)];
    if (!preset.valid)
        return;
    minimumEdit_->setDouble(preset.minimum, false);
    maximumEdit_->setDouble(preset.maximum, false);
    OnOK();
}

void BarRangeEditDlg::OnOK()
{
    const double minimum = minimumEdit_->getDouble(0);
    const double maximum = maximumEdit_->getDouble(0);
    if (minimum > maximum) {
        if (IAppContext* context = util::appContext())
            context->showMessage(msg::DisabledRangeHasBeenSpecified_1881, "");
        return;
    }
    if (stack_)
        stack_->setBarRange(true, minimum, maximum);
    QDialog::accept();
}

void BarRangeEditDlg::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void BarRangeEditDlg::accept()
{
    OnOK();
}

void BarRangeEditDlg::done(int result)
{
    if (QXImageApp* app = QXImageApp::current())
        app->savePopupCenter(this);
    QDialog::done(result);
}
