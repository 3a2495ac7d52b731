/*
 * Widget checks for the property frames of the SMS, voice-call and display elements. Each check
 * adds an element with AddKind, opens its frame with OpenFrame, drives the fields with simulated
 * keys, pastes, clicks and menu actions, then reads both the widget and the element. Phone,
 * message, file and text fields filter what they take and report a refusal in a tool tip, so any
 * tool tip is closed before a step and QToolTip is read after it. Several checks run the same
 * cases over two or three fields, clearing a field the way a user would between cases.
 */
#include "../../common/Patience.h"
#include "FramesTestSupport.h"

#include "u_FlexProps.h"
#include "u_LDCellSMS.h"
#include "u_LDCellVoice.h"
#include "u_LDDisplay.h"
#include "u_LangManager.h"
#include "u_frameCells.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>

#include <memory>

namespace {

using CellFrames = FrameFixture;

// One key on a phone field that holds "12": what the field holds after it,
// and whether it reached the field as Enter.
struct KeyCase
{
    Qt::Key key;
    char character; // 0: send the key code alone
    const char* after;
    bool enter;
};

// Starting from "12": a letter, a blank, a dash and a bracket are dropped, a plus is taken even
// after digits, digits append, Backspace deletes the last digit, and Return and Enter leave the
// text and emit returnPressed.
const KeyCase PhoneKeys[] = {
    {Qt::Key_A, 'a', "12", false},      {Qt::Key_Space, ' ', "12", false},
    {Qt::Key_Minus, '-', "12", false},  {Qt::Key_ParenLeft, '(', "12", false},
    {Qt::Key_Plus, '+', "12+", false},  {Qt::Key_0, '0', "120", false},
    {Qt::Key_9, '9', "129", false},     {Qt::Key_5, '5', "125", false},
    {Qt::Key_Backspace, 0, "1", false}, {Qt::Key_Return, 0, "12", true},
    {Qt::Key_Enter, 0, "12", true},
};

// enterTakes: Enter takes the number away from the field (the voice cell
// adds it to its list).
void CheckPhoneKeys(QLineEdit& edit, const char* field, bool enterTakes = false)
{
    // Each key starts again from "12", and the spy is made for each key so its count covers that
    // key only.
    for (const KeyCase& c : PhoneKeys) {
        edit.setText(QStringLiteral("12"));
        QSignalSpy enter(&edit, &QLineEdit::returnPressed);
        // A key with a character is sent as that character so the field's filter sees it; control
        // keys go as the bare key code.
        if (c.character)
            QTest::keyClick(&edit, c.character);
        else
            QTest::keyClick(&edit, c.key);
        // On the voice field Enter moves the number to the list and empties the field, so the
        // expected text is empty there.
        EXPECT_EQ(edit.text(), QString::fromLatin1(enterTakes && c.enter ? "" : c.after))
            << field << " key " << c.key;
        EXPECT_EQ(enter.count(), c.enter ? 1 : 0) << field << " key " << c.key;
    }
}

TEST_F(CellFrames, PhoneFieldsTakeOnlyDigitsPlusBackspaceAndEnter)
{
    auto* sms = AddKind<TLDCellSMS>();
    auto smsFrame = OpenFrame<TframeSMS>(*sms);
    CheckPhoneKeys(*smsFrame->edtPhone, "SMS phone");
    auto* voice = AddKind<TLDCellVoice>();
    auto voiceFrame = OpenFrame<TframeCellVoice>(*voice);
    CheckPhoneKeys(*voiceFrame->cbxPhonesText, "voice phone", true);
    // Return and Enter each added "12" during the key loop, which is why two entries are expected.
    EXPECT_EQ(voice->GetPhones().Value(), QStringList({"12", "12"})) << "Return and Enter add the number";
    EXPECT_EQ(voiceFrame->cbxPhones->count(), 2);
}

// Closes a tool tip at once (hideText lets it fade for a while).
void CloseToolTip()
{
    // A tool tip is a top-level QTipLabel window; closing it makes QToolTip::isVisible false at
    // once, so the next check only sees a new tip.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel"))
            window->close();
    ASSERT_FALSE(QToolTip::isVisible());
}

// A phone number pasted with Ctrl+V keeps its digits and a leading "+"
// without the blanks, brackets and dashes it is written with; a text with
// anything else is not pasted, and the note under the box says so, in the
// active language.
TEST_F(CellFrames, APastedPhoneNumberKeepsItsDigitsOrIsRefusedWithANote)
{
    struct Case
    {
        const char* before; // the box's text, all of it selected
        const char* pasted; // UTF-8
        const char* after;  // "" with a note: refused
    };
    const Case cases[] = {
        {"", "+38 (050) 123-45-67", "+380501234567"},
        {"555", "+380501234567", "+380501234567"},
        // A no-break space, an en dash and the line's end as copied.
        {"",
         "(+48) 22 555\xc2\xa0"
         "01\xe2\x80\x93"
         "02\n",
         "+48225550102"},
        {"", "0-800-123", "0800123"},
        {"12", "+38 (050) \"x\"", ""},
        {"12", "tel. 050 123", ""},
        {"12", "050.123.45.67", ""},
        {"12", "38+050", ""},
        {"12", "++38", ""},
    };
    auto* sms = AddKind<TLDCellSMS>();
    auto smsFrame = OpenFrame<TframeSMS>(*sms);
    auto* voice = AddKind<TLDCellVoice>();
    auto voiceFrame = OpenFrame<TframeCellVoice>(*voice);
    struct Field
    {
        const char* name;
        QLineEdit* edit;
        std::function<QString()> held;
    };
    // held reads what the field passed on: the SMS element's phone, but for the voice field the
    // edit's own text, since its number only reaches the element on Enter or Add.
    const Field fields[] = {
        {"SMS phone", smsFrame->edtPhone, [sms] { return sms->GetPhone(); }},
        {"voice phone", voiceFrame->cbxPhonesText,
         [&voiceFrame] { return voiceFrame->cbxPhonesText->text(); }},
    };
    for (const Field& field : fields) {
        // Shown so that a refusal's tool tip can become visible.
        field.edit->window()->show();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(field.name) + ": " + c.pasted);
            // Emptied through key events, like the typing that follows, so the element sees each
            // change.
            field.edit->selectAll();
            QTest::keyClick(field.edit, Qt::Key_Backspace);
            QTest::keyClicks(field.edit, QString::fromLatin1(c.before));
            // Selected again so that the paste replaces the whole text.
            field.edit->selectAll();
            CloseToolTip();
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(field.edit, Qt::Key_V, Qt::ControlModifier);
            // An empty after marks a refused paste: both element and field must still hold before.
            const bool refused = !*c.after;
            EXPECT_EQ(field.held(), QString::fromLatin1(refused ? c.before : c.after));
            EXPECT_EQ(field.edit->text(), QString::fromLatin1(refused ? c.before : c.after));
            EXPECT_EQ(QToolTip::isVisible(), refused);
            if (refused) {
                // The note starts with the pasted text in quotes, cut to its first 40 characters.
                EXPECT_TRUE(QToolTip::text().startsWith("\"" + QString::fromUtf8(c.pasted).left(40)))
                    << QToolTip::text().toStdString();
                EXPECT_TRUE(QToolTip::text().contains("phone number")) << QToolTip::text().toStdString();
            }
        }
    }
    CloseToolTip();

    // The paste of the box's own menu takes the same way.
    smsFrame->edtPhone->clear();
    QApplication::clipboard()->setText(QStringLiteral("+1 (202) 555-01-99"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2));
    // The menu runs its own event loop while open, so the Paste click is queued on a zero-delay
    // timer that fires inside that loop; the menu event is sent after queuing.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        const auto paste = std::find_if(items.begin(), items.end(),
                                        [](QAction* item) { return item->text().startsWith("&Paste"); });
        ASSERT_NE(paste, items.end());
        (*paste)->trigger();
        menu->close();
    });
    QApplication::sendEvent(smsFrame->edtPhone, &menuEvent);
    // The filtered number is awaited for up to patience::EventMs.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return smsFrame->edtPhone->text() == "+12025550199"; }, patience::EventMs))
        << "waited for the menu's paste";

    // The note in the four languages.
    QTemporaryDir folder;
    // A language manager over an empty temporary folder switches the active language of the note.
    TlangManager module(folder.path());
    const std::pair<int, const char*> notes[] = {
        {1,
         "\"a1\" was not pasted: a phone number is digits with a leading \"+\"; blanks, brackets and dashes "
         "are left out."},
        {2, "\"a1\" не вставлено"},
        {3, "Nie wklejono \"a1\""},
        {4, "\"a1\" не вставлено"},
    };
    // Only the start of each note is compared; for language 1 it is the full sentence.
    for (const auto& [language, note] : notes) {
        module.langDispatcher->SetActiveLanguage(language);
        CloseToolTip();
        QApplication::clipboard()->setText(QStringLiteral("a1"));
        QTest::keyClick(smsFrame->edtPhone, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8(note))) << QToolTip::text().toStdString();
    }
    // Language 1 is set again after the loop.
    module.langDispatcher->SetActiveLanguage(1);
}

TEST_F(CellFrames, TheSmsFrameWritesPhoneAndMessageOnEveryChange)
{
    auto* sms = AddKind<TLDCellSMS>();
    sms->SetPhone(QStringLiteral("+1"));
    sms->SetText(QStringLiteral("Alarm"));
    auto frame = OpenFrame<TframeSMS>(*sms);
    EXPECT_EQ(frame->edtPhone->text(), "+1");
    EXPECT_EQ(frame->edtSMS->toPlainText(), "Alarm");
    EXPECT_EQ(frame->edtName->text(), sms->GetName());

    // The phone filter drops the "a", so the element holds +123.
    QTest::keyClicks(frame->edtPhone, "2a3");
    EXPECT_EQ(sms->GetPhone(), "+123");
    frame->edtSMS->moveCursor(QTextCursor::End);
    QTest::keyClicks(frame->edtSMS, " 1");
    EXPECT_EQ(sms->GetText(), "Alarm 1");
    // The element holds one line: a line break becomes a blank.
    QTest::keyClick(frame->edtSMS, Qt::Key_Return);
    QTest::keyClicks(frame->edtSMS, "B");
    EXPECT_EQ(sms->GetText(), "Alarm 1 B");
}

// Types the characters one by one, each as the key event a keyboard sends.
void TypeText(QWidget& edit, const QString& text)
{
    // sendKeyEvent with Key_unknown and a text carries characters that no key code names, such as
    // a CJK character.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void PasteText(QWidget& edit, const QString& text)
{
    // The text goes through the clipboard so the field's paste handling runs rather than setText.
    QApplication::clipboard()->setText(text);
    if (auto* line = qobject_cast<QLineEdit*>(&edit))
        line->paste();
    else if (auto* box = qobject_cast<QPlainTextEdit*>(&edit))
        box->paste();
}

// The SMS message, the voice file and the display text go into the program
// as they stand: each field refuses, typed or pasted, a double quote (it
// would end the program's string) and a character no code page of the
// controller holds, and says why in its tool tip.
TEST_F(CellFrames, TextFieldsRefuseWhatTheProgramCannotCarry)
{
    struct Field
    {
        const char* name;
        QWidget* edit;
        std::function<QString()> held;
    };
    auto* sms = AddKind<TLDCellSMS>();
    auto smsFrame = OpenFrame<TframeSMS>(*sms);
    auto* voice = AddKind<TLDCellVoice>();
    auto voiceFrame = OpenFrame<TframeCellVoice>(*voice);
    auto* display = AddKind<TLDDisplay>();
    auto displayFrame = OpenFrame<TframeDisplay>(*display);
    const Field fields[] = {
        {"SMS message", smsFrame->edtSMS, [sms] { return sms->GetText(); }},
        {"voice file", voiceFrame->edtFile, [voice] { return voice->GetFile(); }},
        {"display text", displayFrame->edtText, [display] { return display->GetText(); }},
    };
    struct Case
    {
        const char* typed; // UTF-8
        const char* pasted;
        const char* held;
        bool refused;
    };
    // held is what the element keeps: a typed quote is dropped on its own key so "ab" remains,
    // while a pasted text with a refused character is not pasted at all.
    const Case cases[] = {
        {"a\"b", "", "ab", true},         {"", "say \"hi\"", "", true},
        {"\xe4\xb8\xad", "", "", true},   // a CJK character: in no code page of the controller
        {"", "x\xe2\x86\x92y", "", true}, // an arrow: neither
        {"Pump 2", "", "Pump 2", false},  {"", "msg.wav", "msg.wav", false},
    };
    for (const Field& field : fields) {
        field.edit->window()->show();
        for (const Case& c : cases) {
            // Emptied as a user does, so the cell's text is emptied too.
            if (auto* line = qobject_cast<QLineEdit*>(field.edit))
                line->selectAll();
            else
                qobject_cast<QPlainTextEdit*>(field.edit)->selectAll();
            QTest::keyClick(field.edit, Qt::Key_Backspace);
            CloseToolTip();
            TypeText(*field.edit, QString::fromUtf8(c.typed));
            // Each case either types or pastes; an empty pasted text means nothing is pasted.
            if (*c.pasted)
                PasteText(*field.edit, QString::fromUtf8(c.pasted));
            EXPECT_EQ(field.held(), QString::fromUtf8(c.held)) << field.name << ": " << c.typed << c.pasted;
            // A refusal shows the field's own tool tip, so the visible tip is compared with it.
            EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == field.edit->toolTip(), c.refused)
                << field.name << ": " << c.typed << c.pasted;
        }
        // That tool tip names the double-quote rule whether or not anything was refused.
        EXPECT_TRUE(field.edit->toolTip().contains("double quotes")) << field.name;
    }
}

TEST_F(CellFrames, TheMessagesMenuHoldsTheEditActionsInOrderWithTheirShortcuts)
{
    auto* sms = AddKind<TLDCellSMS>();
    auto frame = OpenFrame<TframeSMS>(*sms);
    QStringList menu;
    // Each action is written as text and shortcut, so order, mnemonic and key are checked
    // together.
    for (QAction* action : frame->PopupMenu->actions())
        menu << action->text() + " " + action->shortcut().toString();
    EXPECT_EQ(menu, QStringList({"&Copy Ctrl+C", "Cu&t Ctrl+X", "&Delete Del", "&Paste Ctrl+V",
                                 "Select &All Ctrl+A"}));
    // Undo is a separate action of the frame, outside the popup list.
    EXPECT_EQ(frame->EditUndo->text(), "&Undo");
    EXPECT_EQ(frame->EditUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

    frame->edtSMS->setPlainText(QStringLiteral("Hello world"));
    QTextCursor cursor = frame->edtSMS->textCursor();
    // Selects from 5 to 11, the blank and "world", so Delete leaves "Hello".
    cursor.setPosition(5);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    frame->edtSMS->setTextCursor(cursor);
    EXPECT_TRUE(frame->EditDelete->isEnabled());
    frame->EditDelete->trigger();
    EXPECT_EQ(sms->GetText(), "Hello");
    // Undo goes back through the edit and the element follows it.
    frame->EditUndo->trigger();
    EXPECT_EQ(sms->GetText(), "Hello world");
}

TEST_F(CellFrames, TheDisplayFrameShowsAKnownColourOrBlackWithoutWritingIt)
{
    struct Case
    {
        const char* held;
        const char* shown;
    };
    // Only the nine listed upper-case names are shown as they are; an unknown, lower-case or empty
    // colour shows BLACK.
    const Case cases[] = {
        {"RED", "RED"}, {"VIOLET", "VIOLET"}, {"PINK", "BLACK"}, {"red", "BLACK"}, {"", "BLACK"}};
    for (const Case& c : cases) {
        auto* display = AddKind<TLDDisplay>();
        display->SetTextColor(QString::fromLatin1(c.held));
        auto frame = OpenFrame<TframeDisplay>(*display);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Items(*frame->cbxColor), QStringList({"BLACK", "WHITE", "RED", "ORANGE", "YELLOW", "GREEN",
                                                        "BLUE", "DEEPBLUE", "VIOLET"}));
        EXPECT_EQ(frame->cbxColor->currentText(), QString::fromLatin1(c.shown)) << c.held;
        EXPECT_EQ(display->GetTextColor(), QString::fromLatin1(c.held)) << "opening writes nothing";
    }
}

TEST_F(CellFrames, TheDisplayFrameWritesTextColourRowAndColumn)
{
    auto* display = AddKind<TLDDisplay>();
    display->SetYPos(2);
    display->SetXPos(7);
    auto frame = OpenFrame<TframeDisplay>(*display);
    EXPECT_EQ(frame->edtRow->value(), 2);
    EXPECT_EQ(frame->edtColumn->value(), 7);
    EXPECT_EQ(frame->edtRow->maximum(), 5);
    EXPECT_EQ(frame->edtColumn->maximum(), 14);

    frame->edtText->clear();
    QTest::keyClicks(frame->edtText, " T=");
    EXPECT_EQ(display->GetText(), " T=");
    Choose(*frame->cbxColor, "GREEN");
    EXPECT_EQ(display->GetTextColor(), "GREEN");
    frame->edtRow->selectAll();
    // With the row selected, typing 4 replaces 2 and the element follows at once.
    QTest::keyClick(frame->edtRow, '4');
    EXPECT_EQ(display->GetYPos(), 4);
    // Up steps the column from 7 to 8.
    QTest::keyClick(frame->edtColumn, Qt::Key_Up);
    EXPECT_EQ(display->GetXPos(), 8);
}

TEST_F(CellFrames, VoicePhonesAreAddedAsTypedAndRemovedInStepWithTheList)
{
    auto* voice = AddKind<TLDCellVoice>();
    voice->GetPhones().SetValue({QStringLiteral("101"), QStringLiteral("102")});
    auto frame = OpenFrame<TframeCellVoice>(*voice);
    // Reads the list widget back so it can be compared with the element's list after each step.
    const auto listed = [&] {
        QStringList items;
        for (int i = 0; i < frame->cbxPhones->count(); ++i)
            items << frame->cbxPhones->item(i)->text();
        return items;
    };
    EXPECT_EQ(listed(), QStringList({"101", "102"}));

    // An empty text adds nothing.
    frame->btnAdd->click();
    EXPECT_EQ(voice->GetPhones().Value(), QStringList({"101", "102"}));
    EXPECT_EQ(listed(), voice->GetPhones().Value());

    // Taken as typed: a duplicate too; the box is cleared.
    QTest::keyClicks(frame->cbxPhonesText, "101");
    frame->btnAdd->click();
    EXPECT_EQ(voice->GetPhones().Value(), QStringList({"101", "102", "101"}));
    EXPECT_EQ(listed(), voice->GetPhones().Value());
    EXPECT_EQ(frame->cbxPhonesText->text(), "");

    // Nothing selected: nothing removed.
    frame->btnRemove->click();
    EXPECT_EQ(voice->GetPhones().Value(), QStringList({"101", "102", "101"}));

    // Chosen with a click, the phone shows in the text and goes with it.
    frame->show();
    // A mouse click on item 1 selects the row as a user would, which also copies the phone into
    // the text box.
    QTest::mouseClick(frame->cbxPhones->viewport(), Qt::LeftButton, {},
                      frame->cbxPhones->visualItemRect(frame->cbxPhones->item(1)).center());
    ASSERT_EQ(frame->cbxPhones->currentRow(), 1);
    EXPECT_EQ(frame->cbxPhonesText->text(), "102");
    frame->btnRemove->click();
    EXPECT_EQ(voice->GetPhones().Value(), QStringList({"101", "101"}));
    EXPECT_EQ(listed(), voice->GetPhones().Value());
    EXPECT_EQ(frame->cbxPhonesText->text(), "");
    // The selection went with the removed phone, so Remove with no current row takes nothing.
    frame->btnRemove->click();
    EXPECT_EQ(voice->GetPhones().Value(), QStringList({"101", "101"}))
        << "the removed phone was the selection";

    // Row 0 is chosen again before each removal, since removing clears the selection.
    frame->cbxPhones->setCurrentRow(0);
    frame->btnRemove->click();
    frame->cbxPhones->setCurrentRow(0);
    frame->btnRemove->click();
    EXPECT_TRUE(voice->GetPhones().Value().isEmpty());
    EXPECT_EQ(frame->cbxPhones->count(), 0);
}

TEST_F(CellFrames, TheVoiceFileIsWrittenTrimmedOnEveryChange)
{
    auto* voice = AddKind<TLDCellVoice>();
    auto frame = OpenFrame<TframeCellVoice>(*voice);
    // The element gets the text trimmed while the edit keeps the blanks typed.
    QTest::keyClicks(frame->edtFile, " alarm");
    EXPECT_EQ(voice->GetFile(), "alarm");
    QTest::keyClicks(frame->edtFile, ".wav ");
    EXPECT_EQ(voice->GetFile(), "alarm.wav");
    EXPECT_EQ(frame->edtFile->text(), " alarm.wav ") << "the edit keeps what is typed";
}

} // namespace
