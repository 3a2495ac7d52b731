#include "u_LDPulseCounter.h"

#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"

QString TLDPulseCounter::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    const QString f = QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this));
    const QString v = QString::number(TakeFreeIndex(model, TResourcePool::Integer, *this));
    const QString count = QStringLiteral("WORD") + QString::number(model.NextNumber());
    const QString reset = QStringLiteral("WORD") + QString::number(model.NextNumber());
    commands.Add(f + QStringLiteral(" FLAG!"), TPart(TPartKind::pkInitInput, 0));
    commands.Add(f + QStringLiteral(" FLAG!"), TPart(TPartKind::pkExecTailInput, 0));
    commands.Add(QStringLiteral(": ") + count + QStringLiteral(" IF ") + v + QStringLiteral(" VAR? 1 + ") +
                     v + QStringLiteral(" VAR! THEN ;"),
                 TPart(TPartKind::pkDefinition));
    commands.Add(QStringLiteral(": ") + reset + QStringLiteral(" IF  0 ") + v +
                     QStringLiteral(" VAR! THEN ;"),
                 TPart(TPartKind::pkDefinition));
    // Counts when the count input is true and was false at the end of the
    // cycle before; the reset runs after it, so both in one cycle leave 0.
    commands.Add(f + QStringLiteral(" FLAG? NOT AND ") + count, TPart(TPartKind::pkExecHeadInput, 0));
    commands.Add(reset, TPart(TPartKind::pkExecHeadInput, 1));
    return v + QStringLiteral(" VAR?");
}
