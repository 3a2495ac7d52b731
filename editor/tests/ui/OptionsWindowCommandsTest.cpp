// The document commands started from the keyboard while an element's options
// window has the focus, with the program's real prompter: its boxes and file
// dialogs are answered as soon as they wait for an answer.
#include "MainWindowSupport.h"
#include "ModalRun.h"
#include "QtPrompter.h"
#include "WaitPumping.h"
#include "u_DiagramFile.h"
#include "u_LDConstant.h"
#include "u_LDLibrary.h"
#include "u_MainRuntime.h"
#include "u_Pages.h"
#include "u_frameOptions.h"
#include "u_frmOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

// Activates the window and waits until the program counts it as the active
// one (isActiveWindow() may share a parent's activation).
bool MakeActive(QWidget* window)
{
    window->activateWindow();
    return WaitPumping([&] { return QApplication::activeWindow() == window; }, patience::EventMs, 1);
}

// Answers whatever modal window the program shows, once it has the focus, as
// a person would: a file dialog with the queued name (none: cancelled), a
// message box with the queued button, another dialog with OK. Records what it
// saw and who its parent was. Given each window by RunModal, which fails the
// test instead of hanging it should a window never take an answer.
class DialogAnswerer
{
  public:
    QString fileName;
    QMessageBox::StandardButton button = QMessageBox::No;
    QStringList seen;
    // Per dialog: whether its parent was an options window.
    QList<bool> overOptions;

    bool Answer(QWidget* modal)
    {
        if (QApplication::activeWindow() != modal)
            return false;
        overOptions << (modal->parentWidget() && qobject_cast<TfrmOptions*>(modal->parentWidget()->window()));
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            seen << QStringLiteral("file dialog");
            if (fileName.isEmpty()) {
                files->reject();
            } else {
                // Typed into the name field, as a user does.
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(fileName);
                static_cast<QDialog*>(files)->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->text();
            if (QAbstractButton* chosen = box->button(button))
                chosen->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            seen << modal->objectName();
            dialog->accept();
        }
        return true;
    }
};

class OptionsWindowCommandsTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TfrmOptions::DefaultTiming() = {0, 0, 0};
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        TfrmOptions::DefaultTiming() = savedTiming;
    }

    TLDElement* FirstOf(const char* className) const
    {
        for (TFlexControl* control : form->ActiveDiagram()->Controls())
            if (control->ClassName() == QLatin1String(className))
                return dynamic_cast<TLDElement*>(control);
        return nullptr;
    }

    // Opens the element's options window as a double click does and waits
    // until it has the focus.
    TfrmOptions* OpenOptions(TLDElement* element)
    {
        TFlexDiagram* canvas = form->ActiveDiagram();
        canvas->UnselectAll();
        canvas->Select(element);
        TframeDiagram* page = form->ActivePageRecord()->Diagram();
        page->actOptionsExecute();
        auto* window = qobject_cast<TfrmOptions*>(page->OptionsWindow());
        if (window && !MakeActive(window))
            return nullptr;
        return window;
    }

    TfrmOptions::Timing savedTiming = TfrmOptions::DefaultTiming();
    QtPrompter desktop;
};

QString ConstantValue(const QString& file)
{
    TFlexDiagram diagram;
    diagram.LoadDiagram(file, {});
    for (TFlexControl* control : diagram.Controls())
        if (auto* constant = dynamic_cast<TLDConstant*>(control))
            return constant->GetValue();
    return {};
}

} // namespace

TEST_F(OptionsWindowCommandsTest, EachWindowClosingCommandFirstClosesTheOptionsWindowAndTheProgramStaysUp)
{
    struct Case
    {
        const char* what;
        const char* element;
        Qt::Key key;
        bool neverSaved; // a new diagram instead of a file
        bool edited;     // changed since it was read
        bool saveDialog; // a file name is given to the save dialog
        int pagesAfter;
        bool windowShownAfter;
    };
    const Case cases[] = {
        {"Ctrl+O, dialog cancelled", "TLDMakeContact", Qt::Key_O, false, false, false, 1, true},
        {"Ctrl+S on a new diagram", "TLDMakeContact", Qt::Key_S, true, true, true, 1, true},
        {"Ctrl+F4 on an edited diagram, not saved", "TLDMakeContact", Qt::Key_F4, false, true, false, 0,
         true},
        {"Ctrl+F4 from the constant's window", "TLDConstant", Qt::Key_F4, false, true, false, 0, true},
        {"Ctrl+Q on an edited diagram, not saved", "TLDConstant", Qt::Key_Q, false, true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        form->resize(900, 700);
        form->show();
        ASSERT_TRUE(
            WaitPumping([&] { return form->Runtime()->Library()->Count() > 0; }, patience::EventMs, 1));
        if (c.neverSaved) {
            NewDiagram();
            TFlexDiagram* canvas = form->ActiveDiagram();
            ASSERT_NE(canvas, nullptr);
            canvas->DropElement(*form->Runtime()->Library()->Find(QLatin1String(c.element)), QPoint(60, 60));
        } else {
            form->OpenDiagramFile(Example("../tests/codegen/fixtures/all-kinds.lds", "kinds.lds"));
        }
        ASSERT_NE(form->ActiveDiagram(), nullptr);
        if (c.edited)
            form->ActiveDiagram()->SetPeriod(QStringLiteral("0.7"));
        TLDElement* element = FirstOf(c.element);
        ASSERT_NE(element, nullptr);
        QPointer<TfrmOptions> window = OpenOptions(element);
        ASSERT_TRUE(window) << "the options window has the focus";

        const PrompterGuard real(desktop);
        DialogAnswerer answers;
        const QString saved = Path("saved-new.lds");
        QFile::remove(saved);
        if (c.saveDialog)
            answers.fileName = saved;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), window.data());
        RunModal(
            QStringLiteral("the windows of %1 to be answered").arg(QLatin1String(c.what)),
            [&] {
                QTest::keyClick(focus, c.key, Qt::ControlModifier);
                QCoreApplication::processEvents();
            },
            [&](QWidget* modal) { return answers.Answer(modal); });

        EXPECT_TRUE(!window || window->Closing()) << "the options window went first";
        EXPECT_EQ(form->Pages().Count(), c.pagesAfter);
        EXPECT_EQ(form->isVisible(), c.windowShownAfter);
        EXPECT_FALSE(answers.overOptions.contains(true)) << "no dialog over the options window";
        if (c.key == Qt::Key_O || c.saveDialog)
            EXPECT_EQ(answers.seen, QStringList({"file dialog"}));
        if (c.saveDialog)
            EXPECT_TRUE(QFile::exists(saved));
        if (c.key == Qt::Key_F4 || c.key == Qt::Key_Q) {
            ASSERT_EQ(answers.seen.size(), 1);
            EXPECT_TRUE(answers.seen.front().startsWith("Diagram is not saved."))
                << answers.seen.front().toStdString();
        }
        form.reset();
    }
}

// With the focus on a control of an options window that is no text field,
// Ctrl+Z, Ctrl+Y and Delete belong to that window: the diagram's drop is not
// undone, the undone drop not redone, the element not deleted, and the
// window stays. Esc then closes it, keeping what was typed, and the canvas
// has the focus again.
TEST_F(OptionsWindowCommandsTest, UndoRedoAndDeleteInAnOptionsWindowLeaveTheDiagramAndEscClosesIt)
{
    struct Case
    {
        const char* element;
        const char* control;
        const char* edit; // typed into before Esc; none: Esc alone
    };
    const Case cases[] = {
        {"TLDConstant", "cbxType", "edtValue"},
        {"TLDConstant", "btnScaling", "edtName"},
        {"TLDMakeContact", "cbxContacts", nullptr},
    };
    const char* const witness = "TLDNegativeTransition";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.control);
        Make();
        form->resize(900, 700);
        form->show();
        ASSERT_TRUE(
            WaitPumping([&] { return form->Runtime()->Library()->Count() > 0; }, patience::EventMs, 1));
        TFlexDiagram* canvas = NewDiagram();
        ASSERT_NE(canvas, nullptr);
        const TLDControlsLibrary& library = *form->Runtime()->Library();
        ASSERT_NE(canvas->DropElement(*library.Find(QLatin1String(c.element)), QPoint(60, 60)), nullptr);
        ASSERT_NE(canvas->DropElement(*library.Find(QLatin1String(witness)), QPoint(260, 60)), nullptr);
        form->actUndoExecute();
        ASSERT_EQ(FirstOf(witness), nullptr);
        const int index = canvas->History().CurrentIndex();
        TLDElement* element = FirstOf(c.element);
        ASSERT_NE(element, nullptr);

        QPointer<TfrmOptions> window = OpenOptions(element);
        ASSERT_TRUE(window);
        auto* control = window->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Z, Qt::ControlModifier},
                                                                  {Qt::Key_Y, Qt::ControlModifier},
                                                                  {Qt::Key_Delete, Qt::NoModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(control, key, modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(FirstOf(c.element), element) << "key " << key;
            // The control goes with a closed window.
            ASSERT_TRUE(window && !window->Closing()) << "key " << key;
            EXPECT_EQ(FirstOf(witness), nullptr) << "key " << key;
            EXPECT_EQ(canvas->History().CurrentIndex(), index) << "key " << key;
        }

        QWidget* escFrom = control;
        auto* edit = c.edit ? window->findChild<QLineEdit*>(QLatin1String(c.edit)) : nullptr;
        if (c.edit) {
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, "42");
            escFrom = edit;
        }
        QTest::keyClick(escFrom, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!window || window->Closing());
        // The window and its fields are gone now.
        if (c.edit && QLatin1String(c.edit) == QLatin1String("edtValue"))
            EXPECT_EQ(dynamic_cast<TLDConstant*>(element)->GetValue(), "42");
        else if (c.edit)
            EXPECT_EQ(element->GetName(), "42");
        EXPECT_TRUE(WaitPumping([&] { return canvas->hasFocus(); }, patience::EventMs, 1))
            << "the canvas has the focus";
        form.reset();
    }
}

TEST_F(OptionsWindowCommandsTest, SaveWritesTheValueStillBeingTypedAndEndsTheWindowsUndoGroup)
{
    Make();
    form->resize(900, 700);
    form->show();
    const QString file = Example("../tests/codegen/fixtures/all-kinds.lds", "typed.lds");
    form->OpenDiagramFile(file);
    ASSERT_NE(form->ActiveDiagram(), nullptr);
    ASSERT_NE(ConstantValue(file), "77");
    QPointer<TfrmOptions> window = OpenOptions(FirstOf("TLDConstant"));
    ASSERT_TRUE(window);
    auto* value = window->findChild<QLineEdit*>(QStringLiteral("edtValue"));
    ASSERT_NE(value, nullptr);
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, "77");

    QStringList seen;
    {
        const PrompterGuard real(desktop);
        DialogAnswerer answers;
        RunModal(
            "the windows of Ctrl+S to be answered",
            [&] {
                QTest::keyClick(value, Qt::Key_S, Qt::ControlModifier);
                QCoreApplication::processEvents();
            },
            [&](QWidget* modal) { return answers.Answer(modal); });
        seen = answers.seen;
    }

    EXPECT_EQ(ConstantValue(file), "77") << "the file holds what the field shows";
    EXPECT_TRUE(seen.isEmpty()) << seen.join("|").toStdString();
    EXPECT_TRUE(!window || window->Closing());
    EXPECT_TRUE(form->IsDiagramUnchanged(*form->ActiveDiagram()));
    const TFlexHistory& history = form->ActiveDiagram()->History();
    EXPECT_FALSE(history.InGroup()) << "no later step joins the window's group";
    ASSERT_GE(history.CurrentIndex(), 0);
    form->actUndoExecute();
    EXPECT_NE(dynamic_cast<TLDConstant*>(FirstOf("TLDConstant"))->GetValue(), "77");
}

TEST(QtPrompterTest, DialogsAreNeverParentedToAWindowThatClosesByItself)
{
    QMainWindow main;
    main.show();
    ASSERT_TRUE(MakeActive(&main));
    QWidget tool(&main, Qt::Tool | Qt::FramelessWindowHint);
    tool.show();
    ASSERT_TRUE(MakeActive(&tool));
    EXPECT_EQ(QtPrompter::DialogParent(), &main) << "the window the tool window belongs to";

    QDialog dialog(&main);
    dialog.show();
    ASSERT_TRUE(MakeActive(&dialog));
    EXPECT_EQ(QtPrompter::DialogParent(), &dialog) << "a dialog in front stays while a box runs over it";
}
