/*
 * Edge detection for the positive and negative transition elements. GenerateCode takes a fresh
 * flag on every call, stores the input into it at start-up and at the end of each cycle, and
 * returns the virtual Result. The positive form returns input AND NOT previous; the negative form
 * returns previous AND NOT input.
 */
#include "u_LDTransition.h"

#include "u_CommandList.h"
#include "u_LDKinds.h"

QString TLDPositiveTransition::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    const QString f = QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this));
    commands.Add(f + QStringLiteral(" FLAG!"), TPart(TPartKind::pkInitInput));
    // The flag is stored at the tail of the cycle, so the rung reads the input from the cycle
    // before and then overwrites it.
    commands.Add(f + QStringLiteral(" FLAG!"), TPart(TPartKind::pkExecTailInput));
    return Result(f);
}

QString TLDPositiveTransition::Result(const QString& f) const
{
    return f + QStringLiteral(" FLAG? NOT AND");
}

QString TLDNegativeTransition::Result(const QString& f) const
{
    return QStringLiteral(" NOT ") + f + QStringLiteral(" FLAG? AND ");
}
