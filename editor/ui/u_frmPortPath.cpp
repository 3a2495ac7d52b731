/*
 * Builds a modal dialog with a prompt label, a one-line field seeded with the given path, and OK
 * and Cancel buttons stacked top to bottom. OK and Cancel close it through accept and reject, and
 * Path reads the field afterwards.
 */
#include "u_frmPortPath.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmPortPath::TfrmPortPath(const QString& caption, const QString& prompt, const QString& path, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TfrmPortPath"));
    setWindowTitle(caption);
    lblPrompt = new QLabel(prompt, this);
    edtPath = new QLineEdit(path, this);
    // Forty widths of a digit in the field's own font, so the field starts about forty characters
    // wide whatever font is in use.
    edtPath->setMinimumWidth(edtPath->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    lblPrompt->setBuddy(edtPath);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edtPath);
    layout->addWidget(buttons);
}

QString TfrmPortPath::Path() const
{
    return edtPath->text().trimmed();
}
