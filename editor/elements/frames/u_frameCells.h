#pragma once

#include "u_frameOptions.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TLDCellSMS;
class TLDCellVoice;
class TLDDisplay;

// Makes a line edit a phone number field: of the typed characters only the
// digits, "+", Backspace and Enter reach it (keys that type nothing, such as
// the arrows and shortcuts, pass). A paste keeps the digits and a leading
// "+" of the pasted text and drops its blanks, brackets and dashes; a text
// with anything else is not pasted, and a note under the field says so. A
// validator holds the text to digits and "+" whatever way it arrives.
void MakePhoneField(QLineEdit& edit);

// Whether the program can carry the text as the element holds it: no
// character the conversion refuses (IsProgramTextChar: a double quote, a line
// break or another control character) and every character within the user's
// code page, in which the program travels.
bool ProgramCanCarry(const QString& text);

// Makes a line edit a field for a text the program carries as it stands (the
// voice file, the display text): a validator refuses what ProgramCanCarry
// refuses, typed or pasted, and a refusal shows the field's tool tip, which
// says why.
void MakeProgramTextField(QLineEdit& edit);

// The option frame of the SMS cell: the phone number and the message, each
// written on every change.
class TframeSMS : public TframeNameEditor
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 796;
    static constexpr int DesignedHeight = 71;

    TframeSMS(QWidget* owner, TLDCellSMS& cell, pugi::xml_node device);

    QLabel* lblPhone;
    QLabel* lblSMS;
    QLineEdit* edtPhone;
    QPlainTextEdit* edtSMS;
    // The message's pop-up menu: Copy, Cut, Delete, Paste, Select All.
    QMenu* PopupMenu;
    QAction* EditCopy;
    QAction* EditCut;
    QAction* EditDelete;
    QAction* EditPaste;
    QAction* EditSelectAll;
    QAction* EditUndo;

  private:
    void UpdateEditActions();

    TLDCellSMS& cell_;
};

// The option frame of the display cell: text, colour, row and column.
class TframeDisplay : public TframeNameEditor
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 564;
    static constexpr int DesignedHeight = 49;

    TframeDisplay(QWidget* owner, TLDDisplay& display, pugi::xml_node device);

    QLabel* lblText;
    QLabel* lblColor;
    QLabel* lblRow;
    QLabel* lblColumn;
    QLineEdit* edtText;
    QComboBox* cbxColor;
    QSpinBox* edtRow;
    QSpinBox* edtColumn;

  private:
    TLDDisplay& display_;
};

// The option frame of the voice cell: the phones it dials (a list edited
// with Add and Remove) and the voice file it plays.
class TframeCellVoice : public TframeNameEditor
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 462;
    static constexpr int DesignedHeight = 114;

    TframeCellVoice(QWidget* owner, TLDCellVoice& cell, pugi::xml_node device);

    QLabel* sttPhone;
    QLabel* lblWav;
    // The phone box: the text being typed above the list of phones.
    QLineEdit* cbxPhonesText;
    QListWidget* cbxPhones;
    QLineEdit* edtFile;
    QPushButton* btnAdd;
    QPushButton* btnRemove;

    // Appends the typed text (as typed) to the list and to Phones when it is
    // not empty; clears the text in every case.
    void btnAddClick();
    // Deletes the selected phone from Phones and from the list; nothing
    // without a selection.
    void btnRemoveClick();

  private:
    TLDCellVoice& cell_;
};
