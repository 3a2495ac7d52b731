/*
 * Binds a form to its FormTextTable. On construction and on each language switch, it sets the
 * form's font family and writes captions and hints onto every named child, then emits applied for
 * what object names cannot reach. A linked binder first merges the dispatcher's translations for
 * the table's name and then follows languageChanged, while an unlinked one applies language 1
 * once. Message boxes go through the prompter after this table's button and box captions are set
 * on it. The free helpers keep a language combo in step with the dispatcher without firing its
 * change signals.
 */
#include "FormLanguage.h"

#include "u_LangManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <exception>
#include <utility>

namespace {

// A widget that is a page of a tab widget (its parent is the tab widget's
// inner stack).
QTabWidget* TabWidgetOfPage(QWidget* widget)
{
    // A tab page's parent is the QStackedWidget inside the QTabWidget, so two steps up reach the
    // tabs; any other widget yields nullptr.
    auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

void SetCaption(QObject* object, const QString& text)
{
    // Each kind keeps its text in its own slot, so the specific kinds are tried first. Only a
    // plain widget left over gets a tab text or a window title; any other widget stays unchanged.
    if (auto* action = qobject_cast<QAction*>(object))
        action->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(object))
        menu->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QTabWidget* tabs = TabWidgetOfPage(widget))
            tabs->setTabText(tabs->indexOf(widget), text);
        else if (widget->isWindow() || qobject_cast<QDockWidget*>(widget))
            widget->setWindowTitle(text);
    }
}

void SetHint(QObject* object, const QString& text)
{
    // The same hint goes to both tips, so it shows on hover and in the status bar.
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setToolTip(text);
        action->setStatusTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        widget->setToolTip(text);
        widget->setStatusTip(text);
    }
}

} // namespace

FormLanguage::FormLanguage(QWidget* form, FormTextTable table, LanguageDispatcher* linkTo)
    : QObject(form), form_(form), table_(std::move(table)), linked_(linkTo != nullptr)
{
    // Each language starts from this font and changes only the family. Without it, a language with
    // no family row would keep the previous language's family.
    if (form)
        originalFont_ = form->font();
    if (linkTo) {
        // The translation rows are merged before the first Apply, so the first texts shown already
        // include them.
        linkTo->Translations().ApplyTo(table_.Name(), table_.Table());
        connect(linkTo, &LanguageDispatcher::languageChanged, this, &FormLanguage::Apply);
        Apply(linkTo->ActiveLanguage());
    } else {
        // Language 1 is English, the first cell of each row.
        Apply(1);
    }
}

QString FormLanguage::Text(const QString& key) const
{
    return table_.Text(key, language_);
}

void FormLanguage::Apply(int language)
{
    // This is stored even when the form is gone, so Text and the message boxes still follow the
    // new language.
    language_ = language;
    if (!form_)
        return;
    const QString family = table_.FontFamily(language);
    QFont font = originalFont_;
    if (!family.isEmpty())
        font.setFamily(family);
    form_->setFont(font);

    ApplyTo(form_);
    // findChildren searches recursively, so nested controls, menus and actions under the form are
    // all reached.
    for (QObject* child : form_->findChildren<QObject*>())
        ApplyTo(child);
    // Apply runs inside the dispatcher's signal: a failing handler of this
    // form must neither cross the event loop nor keep the other forms from
    // switching.
    try {
        emit applied(language);
    } catch (const std::exception& error) {
        Show(PromptKind::Error, QString::fromUtf8(error.what()));
    } catch (...) {
        Show(PromptKind::Error, QStringLiteral("Unknown error while switching the language"));
    }
}

void FormLanguage::ApplyTo(QObject* object)
{
    const QString name = object->objectName();
    // Rows are keyed by object name, so an unnamed object can have none.
    if (name.isEmpty())
        return;
    // Only rows that exist are applied, so a control the table does not name keeps its current
    // text.
    if (table_.HasCaption(name))
        SetCaption(object, table_.Caption(name, language_));
    if (table_.HasHint(name))
        SetHint(object, table_.Hint(name, language_));
}

void FormLanguage::SetPrompterButtons(IPrompter& prompter) const
{
    // Every standard button is set before each box, so the box shows this form's language whatever
    // captions the prompter held before.
    for (PromptButton button :
         {PromptButton::Ok, PromptButton::Cancel, PromptButton::Yes, PromptButton::No, PromptButton::Abort,
          PromptButton::Retry, PromptButton::Ignore, PromptButton::All, PromptButton::NoToAll,
          PromptButton::YesToAll, PromptButton::Help})
        prompter.SetButtonText(button, table_.ButtonCaption(button, language_));
}

PromptButton FormLanguage::Ask(PromptKind kind, const QString& text, const QList<PromptButton>& buttons,
                               PromptButton defaultButton)
{
    IPrompter& prompter = Prompter();
    SetPrompterButtons(prompter);
    return prompter.Ask(kind, table_.BoxCaption(kind, language_), text, buttons, defaultButton);
}

void FormLanguage::Show(PromptKind kind, const QString& text)
{
    IPrompter& prompter = Prompter();
    SetPrompterButtons(prompter);
    prompter.Show(kind, table_.BoxCaption(kind, language_), text);
}

void SelectComboLanguage(QComboBox* combo, int language)
{
    const QSignalBlocker blocker(combo);
    // Language 1 is item 0; for example, language 3 selects index 2. The blocker keeps this
    // programmatic choice from reaching the form's handler.
    combo->setCurrentIndex(language - 1);
}

void FillLanguageCombo(QComboBox* combo, LanguageDispatcher* dispatcher)
{
    {
        // Without the blocker, clear and addItems would fire index changes as though the user had
        // chosen.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(dispatcher->LanguageNames());
    }
    SelectComboLanguage(combo, dispatcher->ActiveLanguage());
    // Connect once, however often the combo is refilled.
    const char* followsKey = "followsLanguageDispatcher";
    // The flag lives on the combo itself. Because the combo is the connection's context, the
    // lambda is disconnected when the combo is destroyed.
    if (!combo->property(followsKey).toBool()) {
        combo->setProperty(followsKey, true);
        QObject::connect(dispatcher, &LanguageDispatcher::languageChanged, combo,
                         [combo](int language) { SelectComboLanguage(combo, language); });
    }
}
