/*
 * Provides the base of the option frames: a widget that watches application focus, running
 * FrameEnter when focus comes into it and FrameExit when focus leaves. It holds at most one
 * pending undo group, and offers helpers for laying out labels, filling and finding pin entries in
 * lists, committing typed text of editable lists and showing errors in the frame's language.
 * FrameExit commits typed list text first, then the subclass's CommitOnExit. TframeNameEditor adds
 * a name label and edit, renaming the element as the user types.
 */
#include "u_frameOptions.h"

#include "FormLanguage.h"
#include "FormTextTable.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_LangManager.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TframeOptions::TframeOptions(QWidget* owner, pugi::xml_node device) : QWidget(owner), device_(device)
{
    resize(DesignedWidth, DesignedHeight);
    // The connection is kept so the destructor can cut it before the children are torn down.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TframeOptions::FocusChanged);
}

TframeOptions::~TframeOptions()
{
    // Children going away move the focus; nothing of this frame may run then.
    disconnect(focusWatch_);
    // Closes a group left open by BeginPendingGroup, so the frame's edits end as one undo step.
    EndPendingAction();
}

void TframeOptions::SetDiagram(TFlexDiagram* diagram)
{
    diagram_ = diagram;
}

void TframeOptions::EndPendingAction()
{
    if (!pendingGroup_)
        return;
    // Cleared before ending, so a repeated call does nothing.
    pendingGroup_ = false;
    if (diagram_)
        diagram_->History().EndGroup();
}

void TframeOptions::BeginPendingGroup(TFlexDiagram* diagram, const TFlexControl& element,
                                      const QString& caption)
{
    // A second call while a group is open is ignored: one pending group per frame.
    if (!diagram || pendingGroup_)
        return;
    diagram->History().BeginGroup(THistoryKind::PropGroup, &element, caption);
    pendingGroup_ = true;
    // Recorded so EndPendingAction ends the group on the same diagram.
    SetDiagram(diagram);
}

void TframeOptions::FrameEnter()
{
    // Repaints the direct child widgets only; grandchildren are not visited.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->update();
}

QLabel* TframeOptions::AddLabel(const char* name, const QString& text, const QRect& geometry,
                                Qt::Alignment alignment)
{
    auto* label = AddControl<QLabel>(name, geometry);
    label->setText(text);
    // Vertical centring is always added to the alignment given.
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

void TframeOptions::AddPinEntries(QComboBox& combo, const IDevicePins& pins, bool numberAlways)
{
    for (const IDevicePin pin : pins) {
        const QString name = pin.Get_Name();
        const int number = pin.Get_Number();
        // The number is shown when numberAlways is set or when it is above 0: "DI" 1 gives "DI1",
        // "AI" 0 gives "AI".
        combo.addItem(numberAlways || number > 0 ? name + QString::number(number) : name);
        // count() - 1 is the entry just added; the roles let FindPinEntry and the handlers read
        // the pin back.
        combo.setItemData(combo.count() - 1, name, PinNameRole);
        combo.setItemData(combo.count() - 1, number, PinNumberRole);
    }
}

int TframeOptions::FindPinEntry(const QComboBox& combo, const QString& name, int number)
{
    // Both roles must match; the first such entry wins, and -1 means none.
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i, PinNumberRole).toInt() == number &&
            combo.itemData(i, PinNameRole).toString() == name)
            return i;
    return -1;
}

namespace {

// Marks the lists MakeEditableItemList made, which the frame's exit commits.
const char* const EditableItemListProperty = "editableItemList";

} // namespace

void TframeOptions::FrameExit()
{
    Guarded([this] {
        // Only lists marked by MakeEditableItemList are committed; the whole exit runs inside
        // Guarded.
        for (QComboBox* combo : findChildren<QComboBox*>())
            if (combo->property(EditableItemListProperty).toBool())
                TakeTypedItem(*combo);
        CommitOnExit();
    });
}

bool TframeOptions::TakeTypedItem(QComboBox& combo)
{
    if (!combo.isEditable())
        return false;
    const QString typed = combo.currentText();
    const int current = combo.currentIndex();
    // Nothing to do for empty text or text already equal to the selected entry.
    if (typed.isEmpty() || (current >= 0 && combo.itemText(current) == typed))
        return false;
    // The match the list's own Enter handling uses.
    const int index = combo.findText(typed, Qt::MatchFixedString);
    if (index < 0)
        return false;
    combo.setCurrentIndex(index);
    // Raising activated makes the frame's handler write, exactly as a user's choice would.
    emit combo.activated(index);
    return true;
}

void TframeOptions::MakeEditableItemList(QComboBox& combo)
{
    combo.setEditable(true);
    // NoInsert keeps typed text from ever adding an entry.
    combo.setInsertPolicy(QComboBox::NoInsert);
    combo.setProperty(EditableItemListProperty, true);
    // Runs after the list's own handling of the finished text, which chooses
    // an item whose text was typed on Enter only.
    connect(combo.lineEdit(), &QLineEdit::editingFinished, &combo, [&combo] {
        TakeTypedItem(combo);
        const int index = combo.currentIndex();
        const QString held = index >= 0 ? combo.itemText(index) : QString();
        // Text that matched nothing is put back to the selected entry's text, or emptied when none
        // is selected.
        if (combo.currentText() != held)
            combo.setEditText(held);
    });
}

void TframeOptions::SetTextTable(const FormTextTable& table)
{
    // Each new table replaces the frame's language object; the previous one is deleted first.
    delete language_;
    language_ = new FormLanguage(this, table, langManager ? langManager->langDispatcher : nullptr);
}

void TframeOptions::ReportError(const QString& text) noexcept
{
    // noexcept: anything thrown while showing the box is swallowed.
    try {
        // The box is modal: the window must not close under it.
        const ModalChild modal(*this);
        if (language_)
            language_->Show(PromptKind::Error, text);
        else
            ShowLangBox(PromptKind::Error, text);
    } catch (...) {
        // Nothing more can be done for the user here.
    }
}

void TframeOptions::FocusChanged(QWidget* old, QWidget* now)
{
    const auto inside = [this](const QWidget* widget) {
        // Focus moving between two widgets inside the frame triggers neither exit nor enter.
        return widget && (widget == this || isAncestorOf(widget));
    };
    if (inside(old) && !inside(now))
        FrameExit();
    else if (!inside(old) && inside(now))
        FrameEnter();
}

TFlexDiagram* TframeOptions::DiagramOf(const TFlexControl& control)
{
    // Null when the control's owner is not a diagram; callers check before use.
    return dynamic_cast<TFlexDiagram*>(control.Owner());
}

void TframeOptions::RefreshCanvasOf(const TFlexControl& control)
{
    if (TFlexDiagram* diagram = DiagramOf(control))
        diagram->viewport()->update();
}

TframeNameEditor::TframeNameEditor(QWidget* owner, TLDElement& element, pugi::xml_node device)
    : TframeOptions(owner, device), element_(element)
{
    resize(DesignedWidth, DesignedHeight);
    lblName = AddLabel("lblName", QStringLiteral("Name"), QRect(8, 8, 56, 17));
    edtName = AddControl<QLineEdit>("edtName", QRect(80, 6, 121, 21));
    // Filled before the connection below, and textEdited does not fire for setText anyway.
    edtName->setText(element.GetName());
    // textEdited: only what the user types renames; filling the edit does not.
    connect(edtName, &QLineEdit::textEdited, this, &TframeNameEditor::edtNameChange);

    // A default table; subclasses that call SetTextTable again replace it.
    FormTextTable table(QStringLiteral("TframeNameEditor"));
    AddNameRows(table);
    SetTextTable(table);
}

void TframeNameEditor::AddNameRows(FormTextTable& table)
{
    table.SetCaption(QStringLiteral("lblName"), {QStringLiteral("Name"), QStringLiteral("Назва"),
                                                 QStringLiteral("Nazwa"), QStringLiteral("Имя")});
}

void TframeNameEditor::edtNameChange(const QString& text)
{
    Guarded([this, &text] {
        // Each edit renames at once and repaints the canvas so the drawn name follows.
        element_.SetName(text);
        RefreshCanvasOf(element_);
    });
}
