/*
 * Tests how FormLanguage puts a FormTextTable's texts on a form's widgets, titles, hints and font,
 * either following a LanguageDispatcher or, when given no dispatcher, staying on the first
 * language. Each test builds its own dispatcher and TestForm, so no language carries over between
 * tests. The table's cells run in the dispatcher's language order, 1 to 4, and an empty cell falls
 * back to the first one. Message boxes pass through a ScriptedPrompter that PrompterGuard installs
 * for the test's scope. Binders made with new are destroyed with their form, as
 * BinderEndsWithItsForm shows.
 */
#include "FormLanguage.h"
#include "ScriptedPrompter.h"
#include "u_LangManager.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Cells follow language numbers 1 to 4; the Polish (3) caption of lblName and several hints are
// left empty to exercise the fallback to the first cell.
FormTextTable TestTable()
{
    FormTextTable table("TfrmTest");
    table.SetCaption("frmTest", {"Options", "Параметри", "Opcje", "Параметры"});
    table.SetCaption("lblName", {"Name", "Ім’я", "", "Имя"});
    table.SetCaption("btnApply", {"Apply", "Застосувати", "Zastosuj", "Применить"});
    table.SetHint("btnApply", {"Apply the changes", "Застосувати зміни", "", ""});
    table.SetCaption("actOpen", {"Open", "Відкрити", "Otwórz", "Открыть"});
    table.SetHint("actOpen", {"Open a diagram", "Відкрити діаграму", "", ""});
    table.SetCaption("grpPort", {"Port", "Порт", "Port", "Порт"});
    table.SetCaption("tabCode", {"Code", "Код", "Kod", "Код"});
    table.SetText("IDS_0", {"Application started", "Програму запущено", "", ""});
    return table;
}

// A small form with one control of each kind the table reaches.
struct TestForm
{
    // Every control hangs off this widget, so resetting the unique_ptr takes the controls and any
    // FormLanguage parented to the form with it.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLabel* label = new QLabel(form.get());
    QPushButton* button = new QPushButton(form.get());
    QAction* action = new QAction(form.get());
    QGroupBox* group = new QGroupBox(form.get());
    QTabWidget* tabs = new QTabWidget(form.get());
    // Made without a parent; addTab below reparents it into the tab widget, and the table finds it
    // by its object name to set tab 0's text.
    QWidget* page = new QWidget;
    // Has no object name and so no table row; it must keep its designed text in every language.
    QLabel* unnamed = new QLabel(QStringLiteral("as designed"), form.get());

    TestForm()
    {
        form->setObjectName("frmTest");
        label->setObjectName("lblName");
        button->setObjectName("btnApply");
        action->setObjectName("actOpen");
        group->setObjectName("grpPort");
        page->setObjectName("tabCode");
        tabs->addTab(page, QString());
    }

    // Order matches the expected lists below; a hint appears as both the action's tool tip and its
    // status tip, and as the button's tool tip.
    QStringList Texts() const
    {
        return {form->windowTitle(), label->text(),       button->text(), button->toolTip(), action->text(),
                action->toolTip(),   action->statusTip(), group->title(), tabs->tabText(0),  unnamed->text()};
    }
};

const QStringList english = {"Options",        "Name", "Apply", "Apply the changes", "Open", "Open a diagram",
                             "Open a diagram", "Port", "Code",  "as designed"};
const QStringList ukrainian = {
    "Параметри",         "Ім’я", "Застосувати", "Застосувати зміни", "Відкрити", "Відкрити діаграму",
    "Відкрити діаграму", "Порт", "Код",         "as designed"};
// Empty Polish cells show English.
const QStringList polish = {"Opcje",  "Name",           "Zastosuj",       "Apply the changes",
                            "Otwórz", "Open a diagram", "Open a diagram", "Port",
                            "Kod",    "as designed"};

} // namespace

TEST(FormLanguage, LinkedFormFollowsTheSwitchAndUnlinkedKeepsEnglish)
{
    LanguageDispatcher dispatcher;
    TestForm linked;
    TestForm unlinked;
    // The binder given no dispatcher must ignore every later switch and show the first language.
    auto* linkedLang = new FormLanguage(linked.form.get(), TestTable(), &dispatcher);
    auto* unlinkedLang = new FormLanguage(unlinked.form.get(), TestTable(), nullptr);
    QSignalSpy applied(linkedLang, &FormLanguage::applied);

    EXPECT_EQ(linked.Texts(), english);

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(linked.Texts(), ukrainian);
    EXPECT_EQ(linkedLang->Text("IDS_0"), "Програму запущено");
    EXPECT_EQ(unlinked.Texts(), english);
    EXPECT_EQ(unlinkedLang->Text("IDS_0"), "Application started");

    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(linked.Texts(), polish);
    // Language 3 leaves IDS_0 empty, so Text falls back to the English cell.
    EXPECT_EQ(linkedLang->Text("IDS_0"), "Application started");

    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(linked.Texts(), english);
    // One applied signal for each of the three switches (2, 3, 1), the first carrying language 2.
    ASSERT_EQ(applied.count(), 3);
    EXPECT_EQ(applied.at(0).at(0).toInt(), 2);
    EXPECT_EQ(unlinked.Texts(), english);
}

TEST(FormLanguage, FormCreatedAfterASwitchStartsInTheActiveLanguage)
{
    LanguageDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    TestForm linked;
    TestForm unlinked;
    new FormLanguage(linked.form.get(), TestTable(), &dispatcher);
    new FormLanguage(unlinked.form.get(), TestTable(), nullptr);
    EXPECT_EQ(linked.Texts(), ukrainian);
    EXPECT_EQ(unlinked.Texts(), english);
}

TEST(FormLanguage, LinkedFormTakesItsTranslationFileEntries)
{
    LanguageDispatcher dispatcher;
    TranslationFile translations;
    // Tab-separated rows of form class, object.property, language and text; only the TfrmTest row
    // belongs to this form, so the button keeps the table's caption.
    translations.Parse(
        "TfrmTest\tlblName.Caption\t2\tІм’я з файлу\nTfrmOther\tbtnApply.Caption\t2\tІнша форма\n");
    dispatcher.SetTranslations(translations);
    dispatcher.SetActiveLanguage(2);

    TestForm linked;
    new FormLanguage(linked.form.get(), TestTable(), &dispatcher);
    EXPECT_EQ(linked.label->text(), "Ім’я з файлу");
    EXPECT_EQ(linked.button->text(), "Застосувати");
}

TEST(FormLanguage, FontFamilyOfTheLanguageAndBackToTheOriginal)
{
    LanguageDispatcher dispatcher;
    TestForm linked;
    const QString original = linked.form->font().family();
    FormTextTable table = TestTable();
    // An empty family for language 1 restores the font the form had before any switch instead of
    // setting a new family.
    table.SetFontFamily({"", "DejaVu Serif"});
    new FormLanguage(linked.form.get(), table, &dispatcher);

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(linked.form->font().family(), "DejaVu Serif");
    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(linked.form->font().family(), original);
}

TEST(FormLanguage, MessageBoxesTakeTheFormsCaptions)
{
    LanguageDispatcher dispatcher;
    TestForm linked;
    TestForm unlinked;
    auto* linkedLang = new FormLanguage(linked.form.get(), TestTable(), &dispatcher);
    auto* unlinkedLang = new FormLanguage(unlinked.form.get(), TestTable(), nullptr);
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    // The prompter hands back No whatever the default, which proves Ask returns the prompter's
    // answer.
    prompter.QueueAnswer(PromptButton::No);
    dispatcher.SetActiveLanguage(4);

    EXPECT_EQ(linkedLang->Ask(PromptKind::Confirmation, "Сохранить?", {PromptButton::Yes, PromptButton::No},
                              PromptButton::Yes),
              PromptButton::No);
    EXPECT_EQ(prompter.Prompts().back().caption, "Подтверждение");
    EXPECT_EQ(prompter.ButtonText(PromptButton::Yes), "Да");
    EXPECT_EQ(prompter.ButtonText(PromptButton::NoToAll), "Нет для всех");

    // The next box of an English form sets its own captions again.
    unlinkedLang->Show(PromptKind::Error, "Failed");
    // Captions are set again for each box, so a Russian box does not leave its texts on an English
    // form's box.
    EXPECT_EQ(prompter.Prompts().back().caption, "Error");
    EXPECT_EQ(prompter.ButtonText(PromptButton::Yes), "Yes");
    EXPECT_EQ(prompter.ButtonText(PromptButton::Ok), "OK");
}

TEST(FormLanguage, FailingHandlerIsReportedAndOtherFormsStillSwitch)
{
    LanguageDispatcher dispatcher;
    TestForm failing;
    TestForm other;
    auto* failingLang = new FormLanguage(failing.form.get(), TestTable(), &dispatcher);
    new FormLanguage(other.form.get(), TestTable(), &dispatcher);
    // The throw happens inside the dispatcher's switch; it must be caught and shown once as an
    // error prompt without stopping the other binder.
    QObject::connect(failingLang, &FormLanguage::applied,
                     [](int) { throw std::runtime_error("no list items"); });
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(other.Texts(), ukrainian);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().front().kind, PromptKind::Error);
    EXPECT_EQ(prompter.Prompts().front().text, "no list items");
}

TEST(FormLanguage, BinderEndsWithItsForm)
{
    LanguageDispatcher dispatcher;
    auto form = std::make_unique<TestForm>();
    QPointer<FormLanguage> binder = new FormLanguage(form->form.get(), TestTable(), &dispatcher);
    form.reset();
    EXPECT_TRUE(binder.isNull());
    // The destroyed binder must already be gone from the dispatcher, so this switch touches no
    // freed widget.
    dispatcher.SetActiveLanguage(2); // reaches no destroyed widget (ASan watches)
}

TEST(LanguageCombo, ShowsTheOfferedLanguagesAndFollowsTheSwitchSilently)
{
    LanguageDispatcher dispatcher;
    dispatcher.SetLanguageCount(3);
    dispatcher.SetActiveLanguage(3);
    QComboBox combo;
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

    FillLanguageCombo(&combo, &dispatcher);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "Українська");
    // Index is the active language minus one, so language 3 selects index 2.
    EXPECT_EQ(combo.currentIndex(), 2);

    // Refilling must not add items, and the later switch moves the selection with
    // currentIndexChanged blocked, so the spy stays at zero.
    FillLanguageCombo(&combo, &dispatcher);
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
}
