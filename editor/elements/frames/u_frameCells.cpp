#include "u_frameCells.h"

#include "EightBit.h"
#include "FormTextTable.h"
#include "TextFormat.h"
#include "WholeNumberBox.h"
#include "u_FlexProps.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDDisplay.h"
#include "u_LDKinds.h"
#include "u_LangManager.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>

namespace {

// What a paste into a phone field puts there: the digits and a leading "+"
// of the pasted text, without the blanks, brackets and dashes phone numbers
// are written with ("+38 (050) 123-45-67" gives "+380501234567"); none when
// it holds anything else.
std::optional<QString> PastedPhone(const QString& text)
{
    QString phone;
    for (const QChar c : text) {
        if (c.isSpace() || c == u'(' || c == u')' || c.category() == QChar::Punctuation_Dash)
            continue;
        if ((c >= u'0' && c <= u'9') || (c == u'+' && phone.isEmpty()))
            phone += c;
        else
            return std::nullopt;
    }
    return phone;
}

// Shows a note under a field: what was refused and why.
void ShowRefusal(QWidget& field, const QString& note)
{
    QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), note, &field);
}

// Shows the field's tool tip under it: a character was refused.
void ShowRefusal(QWidget& field)
{
    ShowRefusal(field, field.toolTip());
}

// A phone field's keys and pastes. Of the typed characters only the digits
// and "+" reach the field; a paste (a paste key, the field's menu, the
// middle button, a drop) puts in PastedPhone of its text or, when there is
// none, leaves the field as it was and says so under it.
class PhoneFieldFilter : public QObject
{
  public:
    explicit PhoneFieldFilter(QLineEdit& edit) : QObject(&edit), edit_(edit)
    {
        edit.installEventFilter(this);
    }

    static bool Accepts(const QKeyEvent& event)
    {
        switch (event.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            break;
        }
        const QString text = event.text();
        // Keys that type nothing, and shortcuts, are not characters.
        if (text.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return true;
        if (text.size() == 1 && (text[0].isDigit() && text[0] <= u'9' && text[0] >= u'0'))
            return true;
        if (text == QLatin1String("+"))
            return true;
        // Other control characters (Tab, Escape) are not typed text either.
        return text.size() == 1 && text[0].category() == QChar::Other_Control;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &edit_ || edit_.isReadOnly())
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (key.matches(QKeySequence::Paste)) {
                // Ctrl+Shift+Insert pastes the selection where there is one.
                const bool selection = key.key() == Qt::Key_Insert &&
                                       key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                                       QGuiApplication::clipboard()->supportsSelection();
                Paste(QGuiApplication::clipboard()->text(selection ? QClipboard::Selection
                                                                   : QClipboard::Clipboard));
                return true;
            }
            return !Accepts(key);
        }
        case QEvent::ContextMenu: {
            QMenu* menu = edit_.createStandardContextMenu();
            // The menu's Paste is the item bound to the field's paste (by
            // name in this Qt, by pointer in others).
            for (QAction* item : menu->actions())
                if (QObject::disconnect(item, &QAction::triggered, &edit_, &QLineEdit::paste) ||
                    QObject::disconnect(item, SIGNAL(triggered()), &edit_, SLOT(paste())))
                    connect(item, &QAction::triggered, this,
                            [this] { Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                edit_.deselect();
                Paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            break;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Text moved within the field is a phone number already.
            if (drop->source() == &edit_ || !drop->mimeData()->hasText())
                break;
            edit_.deselect();
            edit_.setCursorPosition(edit_.cursorPositionAt(drop->position().toPoint()));
            Paste(drop->mimeData()->text());
            drop->acceptProposedAction();
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Paste(const QString& text)
    {
        const std::optional<QString> phone = PastedPhone(text);
        if (!phone) {
            ShowRefusal(edit_, FormatText(LangText("IDS_239"), {Elided(text)}));
            return;
        }
        if (!phone->isEmpty() || edit_.hasSelectedText())
            edit_.insert(*phone);
    }

    QLineEdit& edit_;
};

// Holds a line edit to texts the program can carry.
class ProgramTextValidator : public QValidator
{
  public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        return ProgramCanCarry(input) ? Acceptable : Invalid;
    }
};

// The message box of the SMS cell. A line break typed or pasted becomes a
// blank in the cell (TLDCellSMS::OneLine); any other character the program
// cannot carry is refused, typed, pasted or dropped, with the tool tip. Tab
// moves the focus, as in every other field of the options window.
class SmsTextEdit : public QPlainTextEdit
{
  public:
    explicit SmsTextEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

  protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        // A tab that reaches the box here (with a modifier, or typed as a
        // character) plants no invisible character: it is left to the
        // window.
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || text.contains(u'\t')) {
            event->ignore();
            return;
        }
        // Keys that type other control characters (Enter, Backspace) edit or
        // move; only typed text is checked.
        const bool typesText = !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
        if (typesText && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
            !ProgramCanCarry(text)) {
            event->accept();
            ShowRefusal(*this);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText() && !ProgramCanCarry(TLDCellSMS::OneLine(source->text()))) {
            ShowRefusal(*this);
            return;
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!ProgramCanCarry(event->commitString())) {
            event->setCommitString(QString());
            ShowRefusal(*this);
        }
        QPlainTextEdit::inputMethodEvent(event);
    }
};

// The captions of the cells' own controls are English in every language;
// the name rows and the tool tips of the program text fields are
// translated.
FormTextTable CellTable(const char* name, std::initializer_list<const char*> textFields = {})
{
    FormTextTable table{QString::fromLatin1(name)};
    TframeNameEditor::AddNameRows(table);
    for (const char* field : textFields)
        table.SetHint(
            QString::fromLatin1(field),
            {QStringLiteral("The controller takes no double quotes, line breaks or characters outside "
                            "its code page"),
             QStringLiteral("Контролер не приймає подвійних лапок, розривів рядка та символів поза "
                            "своєю кодовою сторінкою"),
             QStringLiteral("Sterownik nie przyjmuje cudzysłowów, podziałów wiersza ani znaków spoza "
                            "swojej strony kodowej"),
             QStringLiteral("Контроллер не принимает двойных кавычек, переводов строки и символов вне "
                            "своей кодовой страницы")});
    return table;
}

// A plus or a minus drawn in code: the pictures of the phone buttons.
QIcon SignIcon(bool plus)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plus ? QColor(40, 140, 40) : QColor(190, 40, 40));
    painter.drawRect(2, 6, 12, 4);
    if (plus)
        painter.drawRect(6, 2, 4, 12);
    return QIcon(pixmap);
}

} // namespace

bool ProgramCanCarry(const QString& text)
{
    if (!std::all_of(text.begin(), text.end(), IsProgramTextChar))
        return false;
    try {
        return ToEightBit(text, UserCodePage()).IsComplete();
    } catch (const std::exception&) {
        // Without the page here the conversion's own check decides.
        return true;
    }
}

void MakeProgramTextField(QLineEdit& edit)
{
    edit.setValidator(new ProgramTextValidator(&edit));
    QObject::connect(&edit, &QLineEdit::inputRejected, &edit, [&edit] { ShowRefusal(edit); });
}

void MakePhoneField(QLineEdit& edit)
{
    new PhoneFieldFilter(edit);
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), &edit));
}

TframeSMS::TframeSMS(QWidget* owner, TLDCellSMS& cell, pugi::xml_node device)
    : TframeNameEditor(owner, cell, device), cell_(cell)
{
    resize(DesignedWidth, DesignedHeight);
    lblPhone = AddLabel("lblPhone", QStringLiteral("Phone number"), QRect(4, 10, 94, 17));
    edtPhone = AddControl<QLineEdit>("edtPhone", QRect(104, 8, 121, 21));
    MakePhoneField(*edtPhone);
    lblSMS = AddLabel("lblSMS", QStringLiteral("SMS message"), QRect(4, 38, 94, 17));
    edtSMS = AddControl<SmsTextEdit>("edtSMS", QRect(104, 34, 305, 33));
    edtSMS->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtSMS->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtSMS->setFont(QFont(QStringLiteral("Tahoma"), 8));
    lblName->setGeometry(420, 10, 62, 17);
    edtName->setGeometry(488, 8, 121, 21);

    const auto action = [this](const char* name, const QString& text, const QKeySequence& keys) {
        auto* made = new QAction(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setShortcut(keys);
        made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return made;
    };
    EditCut = action("EditCut", QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")));
    EditCopy = action("EditCopy", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
    EditPaste = action("EditPaste", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
    EditSelectAll =
        action("EditSelectAll", QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")));
    EditUndo = action("EditUndo", QStringLiteral("&Undo"), QKeySequence(QStringLiteral("Ctrl+Z")));
    EditDelete = action("EditDelete", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    connect(EditCut, &QAction::triggered, edtSMS, &QPlainTextEdit::cut);
    connect(EditCopy, &QAction::triggered, edtSMS, &QPlainTextEdit::copy);
    connect(EditPaste, &QAction::triggered, edtSMS, &QPlainTextEdit::paste);
    connect(EditSelectAll, &QAction::triggered, edtSMS, &QPlainTextEdit::selectAll);
    connect(EditUndo, &QAction::triggered, edtSMS, &QPlainTextEdit::undo);
    connect(EditDelete, &QAction::triggered, edtSMS, [this] { edtSMS->textCursor().removeSelectedText(); });
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions({EditCopy, EditCut, EditDelete, EditPaste, EditSelectAll});
    // The shortcuts (Undo's among them) work while the message has the focus.
    edtSMS->addActions({EditCopy, EditCut, EditDelete, EditPaste, EditSelectAll, EditUndo});
    edtSMS->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edtSMS, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateEditActions();
        PopupMenu->exec(edtSMS->viewport()->mapToGlobal(at));
    });

    SetTextTable(CellTable("TframeSMS", {"edtSMS"}));

    edtPhone->setText(cell.GetPhone());
    edtSMS->setPlainText(cell.GetText());
    UpdateEditActions();
    connect(edtPhone, &QLineEdit::textEdited, this,
            [this](const QString& text) { Guarded([this, &text] { cell_.SetPhone(text); }); });
    connect(edtSMS, &QPlainTextEdit::textChanged, this,
            [this] { Guarded([this] { cell_.SetText(edtSMS->toPlainText()); }); });
    connect(edtSMS, &QPlainTextEdit::selectionChanged, this, &TframeSMS::UpdateEditActions);
}

void TframeSMS::UpdateEditActions()
{
    const bool selected = edtSMS->textCursor().hasSelection();
    EditCopy->setEnabled(selected);
    EditCut->setEnabled(selected);
    EditDelete->setEnabled(selected);
    EditPaste->setEnabled(edtSMS->canPaste());
    EditSelectAll->setEnabled(!edtSMS->document()->isEmpty());
}

TframeDisplay::TframeDisplay(QWidget* owner, TLDDisplay& display, pugi::xml_node device)
    : TframeNameEditor(owner, display, device), display_(display)
{
    resize(DesignedWidth, DesignedHeight);
    lblText = AddLabel("lblText", QStringLiteral("Text"), QRect(4, 4, 44, 17));
    edtText = AddControl<QLineEdit>("edtText", QRect(54, 2, 129, 21));
    MakeProgramTextField(*edtText);
    lblColor = AddLabel("lblColor", QStringLiteral("Color"), QRect(188, 4, 44, 17));
    cbxColor = AddControl<QComboBox>("cbxColor", QRect(238, 2, 129, 21));
    lblRow = AddLabel("lblRow", QStringLiteral("Row"), QRect(4, 28, 44, 17));
    edtRow = AddControl<WholeNumberBox>("edtRow", QRect(54, 26, 49, 21));
    lblColumn = AddLabel("lblColumn", QStringLiteral("Column"), QRect(110, 28, 50, 17));
    edtColumn = AddControl<WholeNumberBox>("edtColumn", QRect(166, 26, 49, 21));
    edtRow->setRange(0, TLDDisplay::MaxRow);
    edtColumn->setRange(0, TLDDisplay::MaxColumn);
    lblName->setGeometry(372, 4, 42, 17);
    edtName->setGeometry(420, 2, 121, 21);

    SetTextTable(CellTable("TframeDisplay", {"edtText"}));

    edtText->setText(display.GetText());
    QStringList colors;
    TLDDisplay::FillDisplayColors(colors);
    cbxColor->addItems(colors);
    // BLACK unless the element holds one of the names; nothing is written.
    const int color = cbxColor->findText(display.GetTextColor(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbxColor->setCurrentIndex(color >= 0 ? color : 0);
    edtRow->setValue(display.GetYPos());
    edtColumn->setValue(display.GetXPos());

    connect(edtText, &QLineEdit::textEdited, this,
            [this](const QString& text) { Guarded([this, &text] { display_.SetText(text); }); });
    connect(cbxColor, &QComboBox::activated, this, [this](int index) {
        Guarded([this, index] {
            if (index >= 0 && index < cbxColor->count())
                display_.SetTextColor(cbxColor->itemText(index));
        });
    });
    connect(edtRow, &QSpinBox::valueChanged, this,
            [this](int row) { Guarded([this, row] { display_.SetYPos(row); }); });
    connect(edtColumn, &QSpinBox::valueChanged, this,
            [this](int column) { Guarded([this, column] { display_.SetXPos(column); }); });
}

TframeCellVoice::TframeCellVoice(QWidget* owner, TLDCellVoice& cell, pugi::xml_node device)
    : TframeNameEditor(owner, cell, device), cell_(cell)
{
    resize(DesignedWidth, DesignedHeight);
    sttPhone = AddLabel("sttPhone", QStringLiteral("Phones"), QRect(8, 0, 145, 16), Qt::AlignLeft);
    cbxPhonesText = AddControl<QLineEdit>("cbxPhonesText", QRect(8, 16, 145, 21));
    MakePhoneField(*cbxPhonesText);
    cbxPhones = AddControl<QListWidget>("cbxPhones", QRect(8, 37, 145, 76));
    btnAdd = AddControl<QPushButton>("btnAdd", QRect(157, 16, 80, 25));
    btnAdd->setText(QStringLiteral("Add"));
    btnAdd->setIcon(SignIcon(true));
    btnRemove = AddControl<QPushButton>("btnRemove", QRect(157, 46, 80, 25));
    btnRemove->setText(QStringLiteral("Remove"));
    btnRemove->setIcon(SignIcon(false));
    lblWav = AddLabel("lblWav", QStringLiteral("Voice file"), QRect(241, 0, 121, 16), Qt::AlignLeft);
    edtFile = AddControl<QLineEdit>("edtFile", QRect(241, 16, 121, 21));
    MakeProgramTextField(*edtFile);
    lblName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblName->setGeometry(241, 44, 121, 16);
    edtName->setGeometry(241, 62, 121, 21);

    SetTextTable(CellTable("TframeCellVoice", {"edtFile"}));
    // The name label is as wide as its text.
    lblName->adjustSize();

    cbxPhones->addItems(cell.GetPhones().Value());
    edtFile->setText(cell.GetFile());

    // Choosing a phone of the list shows it in the text, as a combo box does.
    connect(cbxPhones, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { cbxPhonesText->setText(item->text()); });
    connect(btnAdd, &QPushButton::clicked, this, &TframeCellVoice::btnAddClick);
    // Enter in the phone field adds the number, as the Add button does.
    connect(cbxPhonesText, &QLineEdit::returnPressed, this, &TframeCellVoice::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TframeCellVoice::btnRemoveClick);
    connect(edtFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { Guarded([this, &text] { cell_.SetFile(text.trimmed()); }); });
}

void TframeCellVoice::btnAddClick()
{
    Guarded([this] {
        const QString phone = cbxPhonesText->text();
        cbxPhonesText->clear();
        if (phone.isEmpty())
            return;
        QStringList phones = cell_.GetPhones().Value();
        phones.append(phone);
        cell_.GetPhones().SetValue(phones);
        cbxPhones->addItem(phone);
    });
}

void TframeCellVoice::btnRemoveClick()
{
    Guarded([this] {
        const int row = cbxPhones->currentRow();
        if (row < 0 || !cbxPhones->item(row)->isSelected())
            return;
        QStringList phones = cell_.GetPhones().Value();
        if (row < phones.size()) {
            phones.removeAt(row);
            cell_.GetPhones().SetValue(phones);
        }
        // The text shows the chosen phone: it goes with it.
        if (cbxPhonesText->text() == cbxPhones->item(row)->text())
            cbxPhonesText->clear();
        delete cbxPhones->takeItem(row);
        cbxPhones->setCurrentRow(-1);
        cbxPhones->clearSelection();
    });
}
