/*
 * Builds the contact option frames: a pick list of device pins taken from the device description
 * and, for a marker pin, a 0 or 1 initial value written into the diagram's device variable model.
 * Both public constructors delegate to a protected one that lays out the controls, reads the
 * marker's present value from the model and opens the frame's pending property group. Only after
 * that do they fill and select through FillContacts and SelectContact, so the analog frame puts
 * its own list in place before anything is chosen. User choices arrive through activated, run
 * inside Guarded, and update the contact, the remembered marker and the diagram.
 */
#include "u_frameContact.h"

#include "FormTextTable.h"
#include "u_FlexDiagram.h"
#include "u_LDContact.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {

const QString MarkerType = QStringLiteral("M");

} // namespace

TframeContact::TframeContact(QWidget* owner, TLDContact& contact, pugi::xml_node device)
    : TframeContact(owner, contact, device, Unfilled{})
{
    // Filling and selecting happen here, not in the delegated constructor: a virtual call made
    // while the base is being built reaches only this class's versions, so the analog frame makes
    // its own calls afterwards.
    FillContacts();
    SelectContact();
}

TframeContact::TframeContact(QWidget* owner, TLDContact& contact, pugi::xml_node device, Unfilled)
    : TframeOptions(owner, device), contact_(contact)
{
    resize(DesignedWidth, DesignedHeight);
    lblContact = AddLabel("lblContact", QStringLiteral("Contact name"), QRect(9, 18, 105, 17));
    cbxContacts = AddControl<QComboBox>("cbxContacts", QRect(120, 14, 145, 21));
    sttDefaultValue = AddLabel("sttDefaultValue", QStringLiteral("Default value"), QRect(288, 18, 105, 17));
    cbxDefaultValue = AddControl<QComboBox>("cbxDefaultValue", QRect(399, 14, 145, 21));
    // Two fixed entries, "0" at index 0 and "1" at index 1; the box stays disabled, showing 0,
    // until the contact is a marker.
    cbxDefaultValue->addItems({QStringLiteral("0"), QStringLiteral("1")});
    cbxDefaultValue->setCurrentIndex(0);
    SetDefaultValueEnabled(false);

    // The contact frame's captions are English in every language.
    SetTextTable(FormTextTable(QStringLiteral("TframeContact")));

    if (contact.GetContactType() == MarkerType) {
        marker_ = contact.GetNumber();
        SetDefaultValueEnabled(true);
        const TFlexDiagram* diagram = DiagramOf(contact);
        const TDeviceModel* model = diagram ? diagram->GetModel() : nullptr;
        // Only a marker already present in the model's bool pool sets the box; otherwise it keeps
        // 0. The match is by item text, so a true value selects the "1" entry.
        if (model && model->GetBoolPool().contains(marker_)) {
            const int value = model->GetBool(marker_) ? 1 : 0;
            for (int i = 0; i < cbxDefaultValue->count(); ++i)
                if (cbxDefaultValue->itemText(i).toInt() == value) {
                    cbxDefaultValue->setCurrentIndex(i);
                    break;
                }
        }
    }

    // Opened after the model has been read, so every later write, marker values included, lands in
    // this one group; the base destructor closes it through EndPendingAction. Without a diagram no
    // group is opened.
    BeginPendingGroup(DiagramOf(contact), contact, QStringLiteral("Changing contact properties."));

    // activated: only a user's choice writes; the frame's own selections do not.
    connect(cbxContacts, &QComboBox::activated, this, &TframeContact::cbxContactsChange);
    connect(cbxDefaultValue, &QComboBox::activated, this, &TframeContact::cbxDefaultValueChange);
}

void TframeContact::SetDefaultValueEnabled(bool enabled)
{
    sttDefaultValue->setEnabled(enabled);
    cbxDefaultValue->setEnabled(enabled);
    // A contact that is no marker has no initial value: the box shows the
    // form's 0, not the value of a marker chosen before.
    if (!enabled)
        cbxDefaultValue->setCurrentIndex(0);
}

void TframeContact::FillFrom(std::initializer_list<IDevicePins> lists, bool numberAlways)
{
    const QSignalBlocker blocker(cbxContacts);
    for (const IDevicePins& pins : lists)
        AddPinEntries(*cbxContacts, pins, numberAlways);
    // Filling selects nothing (a Qt pick list would select its first entry).
    cbxContacts->setCurrentIndex(-1);
}

void TframeContact::FillContacts()
{
    const IDevice device = Device();
    if (device.IsNull())
        return;
    // Markers come last, after digital inputs, digital outputs and relay outputs; numberAlways
    // true shows every number, 0 included.
    FillFrom({device.Get_Inputs().Get_Digital_inputs(), device.Get_Outputs().Get_Digital_outputs(),
              device.Get_Outputs().Get_Relay_outputs(), device.Get_Markers()},
             true);
}

void TframeContact::SelectContact()
{
    const QSignalBlocker blocker(cbxContacts);
    // A contact with no pin yet (negative number) shows an empty box.
    if (contact_.GetNumber() < 0) {
        cbxContacts->setCurrentIndex(-1);
        return;
    }
    const int index = FindPinEntry(*cbxContacts, contact_.GetContactType(), contact_.GetNumber());
    // With no match the selection is left as FillFrom set it, which is none.
    if (index >= 0)
        cbxContacts->setCurrentIndex(index);
}

void TframeContact::cbxContactsChange(int index)
{
    Guarded([this, index] {
        if (index < 0 || index >= cbxContacts->count())
            return;
        // Name and number come from the item's data roles, not the shown text, so "DI1" yields
        // name "DI" and number 1.
        const QString name = cbxContacts->itemData(index, PinNameRole).toString();
        const int number = cbxContacts->itemData(index, PinNumberRole).toInt();
        // Number and type are set before the marker test below, which reads the new type.
        contact_.SetNumber(number);
        contact_.SetContactType(name);

        TFlexDiagram* diagram = DiagramOf(contact_);
        // The marker chosen before gets std::nullopt, the same call the "0" choice makes, before
        // the new pin is weighed; switching from one marker to another thus clears the old and
        // writes the new one with the box's present 0 or 1.
        if (marker_ >= 0) {
            if (diagram)
                diagram->SetMarkerValue(contact_, marker_, std::nullopt);
            marker_ = -1;
        }
        if (contact_.GetContactType() == MarkerType) {
            marker_ = contact_.GetNumber();
            if (diagram)
                diagram->SetMarkerValue(contact_, marker_,
                                        cbxDefaultValue->currentText() == QLatin1String("1"));
            // Enabling keeps the box's value; disabling resets it to 0.
            SetDefaultValueEnabled(true);
        } else {
            marker_ = -1;
            SetDefaultValueEnabled(false);
        }

        if (diagram) {
            // The caption is display only: not an undo step of its own.
            const TFlexHistory::TRecordingOff off(&diagram->History());
            contact_.NameProp().SetValue(name);
            diagram->viewport()->update();
        }
    });
}

void TframeContact::cbxDefaultValueChange(int index)
{
    Guarded([this, index] {
        // The type is read from the contact, so the choice is ignored unless the contact's pin is
        // currently a marker.
        if (contact_.GetContactType() != MarkerType || index < 0)
            return;
        marker_ = contact_.GetNumber();
        TFlexDiagram* diagram = DiagramOf(contact_);
        if (!diagram)
            return;
        const QString text = cbxDefaultValue->itemText(index);
        // "1" writes true and "0" writes std::nullopt rather than false; any other text writes
        // nothing.
        if (text == QLatin1String("1"))
            diagram->SetMarkerValue(contact_, marker_, true);
        else if (text == QLatin1String("0"))
            diagram->SetMarkerValue(contact_, marker_, std::nullopt);
    });
}

TframeAnalogContact::TframeAnalogContact(QWidget* owner, TLDContact& contact, pugi::xml_node device)
    : TframeContact(owner, contact, device, Unfilled{})
{
    // The analog frame has no initial value: both controls are hidden, not removed, since the base
    // handlers still refer to them.
    sttDefaultValue->setVisible(false);
    cbxDefaultValue->setVisible(false);
    // This table replaces the base one, so only the analog frame's caption is translated.
    FormTextTable table(QStringLiteral("TframeAnalogContact"));
    table.SetCaption(QStringLiteral("lblContact"),
                     {QStringLiteral("Contact name"), QStringLiteral("Назва контакту"),
                      QStringLiteral("Nazwa styku"), QStringLiteral("Имя контакта")});
    SetTextTable(table);
    FillContacts();
    SelectContact();
}

void TframeAnalogContact::FillContacts()
{
    const IDevice device = Device();
    // numberAlways false: a pin numbered 0 or below shows only its name, as "AI" for 0 and "POW"
    // for -1.
    if (!device.IsNull())
        FillFrom({device.Get_Inputs().Get_Analog_inputs()}, false);
}

void TframeAnalogContact::SelectContact()
{
    const QSignalBlocker blocker(cbxContacts);
    // Cleared first, then searched with no check for a negative number, so POW and BAT, numbered
    // -1, can still be selected.
    cbxContacts->setCurrentIndex(-1);
    const int index = FindPinEntry(*cbxContacts, Contact().GetContactType(), Contact().GetNumber());
    if (index >= 0)
        cbxContacts->setCurrentIndex(index);
}
