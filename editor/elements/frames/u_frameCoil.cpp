/*
 * Builds the relay coil's option frame: a combo box filled with the device's digital outputs,
 * relay outputs and markers, each entry carrying a pin number and a pin name, with the coil's
 * current pin chosen. Entries the user activates are written into the coil inside the pending undo
 * group opened in the constructor, and the coil is then repainted.
 */
#include "u_frameCoil.h"

#include "FormTextTable.h"
#include "u_LDRelayCoil.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

TframeCoil::TframeCoil(QWidget* owner, TLDRelayCoil& coil, pugi::xml_node device)
    : TframeOptions(owner, device), coil_(coil)
{
    resize(DesignedWidth, DesignedHeight);
    sttName = AddLabel("sttName", QStringLiteral("Output name"), QRect(8, 16, 105, 17));
    cbxOutputs = AddControl<QComboBox>("cbxOutputs", QRect(120, 14, 145, 21));
    MakeEditableItemList(*cbxOutputs);

    FormTextTable table(QStringLiteral("TframeCoil"));
    table.SetCaption(QStringLiteral("sttName"),
                     {QStringLiteral("Output name"), QStringLiteral("Назва виходу"),
                      QStringLiteral("Nazwa wyjścia"), QStringLiteral("Имя выхода")});
    SetTextTable(table);

    // The caption is the same in every language.
    BeginPendingGroup(DiagramOf(coil), coil, QStringLiteral("Change coil properties."));

    {
        // No signal of the box reaches anyone while its entries are added and its current entry is
        // set.
        const QSignalBlocker blocker(cbxOutputs);
        const IDevice device = Device();
        // Without a device the list stays empty.
        if (!device.IsNull())
            for (const IDevicePins& pins : {device.Get_Outputs().Get_Digital_outputs(),
                                            device.Get_Outputs().Get_Relay_outputs(), device.Get_Markers()})
                AddPinEntries(*cbxOutputs, pins);
        // A negative coil number leaves no entry chosen rather than looking one up.
        cbxOutputs->setCurrentIndex(
            coil.GetNumber() < 0 ? -1 : FindPinEntry(*cbxOutputs, coil.GetOutputType(), coil.GetNumber()));
    }

    // activated: only a user's choice writes.
    connect(cbxOutputs, &QComboBox::activated, this, &TframeCoil::cbxOutputsChange);
}

void TframeCoil::cbxOutputsChange(int index)
{
    Guarded([this, index] {
        // Only an index of an existing entry is read and written.
        if (index < 0 || index >= cbxOutputs->count())
            return;
        coil_.SetNumber(cbxOutputs->itemData(index, PinNumberRole).toInt());
        coil_.SetOutputType(cbxOutputs->itemData(index, PinNameRole).toString());
        RefreshCanvasOf(coil_);
    });
}
