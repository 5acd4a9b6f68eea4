#include "waveform/widgets/CWaveForm.h"

#include <QLabel>
#include <QVBoxLayout>

CWaveForm::CWaveForm(QWidget* frame, const std::string& file, ImageInfo* image)
    : QWidget(frame, Qt::Tool), file_(file), image_(image)
{
    setObjectName(QStringLiteral("CWaveForm"));
    setWindowTitle(QStringLiteral("ECG"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(file_), this));
    resize(480, 320);
}

CWaveForm::~CWaveForm() = default;
