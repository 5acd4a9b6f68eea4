#include "app/CAboutDlg.h"

#include "platform/ModuleInfo.h"
#include "util/SystemUtil.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent, const std::string& buildDate) : QDialog(parent)
{
    setObjectName("c100");
    const util::VersionStrings version = util::readVersionStrings(util::getModulePath());
    setWindowTitle(QStringLiteral("QXImage"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromStdString(version.description + " " + version.productVersion
                                                   + (buildDate.empty() ? "" : "\n" + buildDate)
                                                   + "\n" + version.legalCopyright),
                            this);
    text->setObjectName("c65535");
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("c1");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

CAboutDlg::~CAboutDlg() = default;
