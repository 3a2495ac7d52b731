/*
 * Helpers shared by the option dialogs: centring a dialog over its owner, turning language keys
 * into display texts, refilling combos, building exclusive radio groups whose button ids match
 * their positions, and laying content above an OK/Cancel row. Each widget is created with a
 * parent, so Qt deletes it with its dialog.
 */
#include "Dialogs.h"

#include "QtMessageBoxes.h"
#include "UtilFuncs.h"
#include "res.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

namespace sabrelune {

void CentreOver(QWidget& dialog, const QWidget& owner)
{
    // The size is settled first, so the centring uses the final size; an owner frame at left 100
    // and width 800 with a 400-wide dialog gives left 300.
    dialog.adjustSize();
    const QRect frame = owner.frameGeometry();
    dialog.move(frame.left() + (frame.width() - dialog.width()) / 2,
                frame.top() + (frame.height() - dialog.height()) / 2);
}

QStringList LangTexts(std::initializer_list<const char*> keys)
{
    QStringList texts;
    for (const char* key : keys)
        texts << DisplayText(LangText(key));
    return texts;
}

QStringList LangNumbers(const char* key, std::initializer_list<int> values)
{
    QStringList texts;
    for (int v : values)
        texts << DisplayText(FormatText(LangText(key), {int64_t(v)}));
    return texts;
}

void Refill(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
    // Index -1 leaves no current item, so the caller picks one after refilling.
    combo->setCurrentIndex(-1);
}

QButtonGroup* MakeRadioGroup(QGroupBox* box, int count, int columns)
{
    auto* group = new QButtonGroup(box);
    group->setExclusive(true);
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(box);
        group->addButton(button, i);
        // Button i sits at row i / columns, column i % columns: with 5 buttons in 2 columns, id 4
        // lands at row 2, column 0.
        layout->addWidget(button, i / columns, i % columns);
    }
    return group;
}

void SetGroupTexts(QButtonGroup* group, const QStringList& texts)
{
    // Texts beyond the group's buttons are skipped, because button() gives null for an unknown id.
    for (int i = 0; i < texts.size(); ++i)
        if (QAbstractButton* b = group->button(i))
            b->setText(texts[i]);
}

void MakeBold(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

void LayOutOptionDialog(QDialog& dialog, QWidget* content, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(&dialog);
    ok->setDefault(true);
    cancel = new QPushButton(&dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(content);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace sabrelune
