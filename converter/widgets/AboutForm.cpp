/*
 * Builds the About dialog. The program icon is drawn at 48 pixels in the top-left corner, beside a
 * column holding the name line in a larger bold font and a line naming the makers. Below them an
 * OK button accepts the dialog. The widgets and layouts are created with the dialog as parent or
 * are attached to its layout, so the dialog owns them.
 */
#include "AboutForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sabrelune {

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/sabrelune/icons/sabrelune.png")).pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Sabrelune 2009 2.1"), this);
    QFont bold = name->font();
    bold.setBold(true);
    // The font is 1.3 times the inherited size, so a 9-point font becomes 11.7 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    auto* line = new QLabel(QStringLiteral("An audio converter by the Sabrelune developers."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(line);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

} // namespace sabrelune
