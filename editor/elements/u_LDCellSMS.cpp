/*
 * Backs the SMS element. CreateProperties makes the phone and text string properties; the text is
 * forced to one line on every set, and both are stored as the options "phone" and "sms".
 * GenerateCode checks both and emits two Forth definitions, a send word and a trigger word, and
 * hands the trigger back to the rung.
 */
#include "u_LDCellSMS.h"

#include "device_conf.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"

void TLDCellSMS::CreateProperties()
{
    TLDKind::CreateProperties();
    phone_ = &Props().Create<TStrProp>(QStringLiteral("Phone"));
    text_ = &Props().Create<TStrProp>(QStringLiteral("Text"));
}

QString TLDCellSMS::OneLine(const QString& text)
{
    QString line = text;
    // CR LF is replaced first, so "a\r\nb" gives "a b" with one blank rather than two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

bool TLDCellSMS::IsSupportedBy(const IDevice& device) const
{
    return DeviceHasFeature(device, QString::fromLatin1(FeatureSMS));
}

QString TLDCellSMS::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    CheckPhoneNumber(GetPhone(), *this);
    // Line breaks became blanks when the text was set (the frame lets the
    // user type them), so the refusal says so.
    CheckProgramText(GetText(), QStringLiteral("text"), *this, "IDS_246");
    // Both word numbers come from the model's counter, so each element gets words of its own. For
    // example, 7 then 8 give WORD7 for send and WORD8 for the trigger.
    const QString send = QStringLiteral("WORD") + QString::number(model.NextNumber());
    const QString trigger = QStringLiteral("WORD") + QString::number(model.NextNumber());
    const QString flag =
        QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this)) + QStringLiteral(" FLAG");
    const QString timer =
        QString::number(TakeFreeIndex(model, TResourcePool::Timer, *this, 3.0f)) + QStringLiteral(" TIMER");
    // The send word is added before the trigger, which names it. The trigger sets the flag before
    // calling send, and send clears it only in its ELSE branch, where SMS did not fail. A trigger
    // call made while the flag is still set therefore sends nothing.
    commands.Add(QStringLiteral(": ") + send + QStringLiteral("\r.\" ") + GetPhone() + QLatin1Char(' ') +
                     GetText() + QStringLiteral(" \" SMS NOT IF 3.0 ") + timer + QStringLiteral("! ") + send +
                     QStringLiteral(" ELSE FALSE ") + flag + QStringLiteral("! THEN ;"),
                 TPart(TPartKind::pkDefinition));
    commands.Add(QStringLiteral(": ") + trigger + QStringLiteral(" IF ") + flag +
                     QStringLiteral("? NOT IF TRUE ") + flag + QStringLiteral("! ") + send +
                     QStringLiteral(" THEN THEN ;"),
                 TPart(TPartKind::pkDefinition));
    return QLatin1Char(' ') + trigger;
}

void TLDCellSMS::LoadFromScheme(pugi::xml_node element)
{
    TLDElement::LoadFromScheme(element);
    SetPhone(Options().GetValue(QStringLiteral("phone")));
    SetText(Options().GetValue(QStringLiteral("sms")));
}

void TLDCellSMS::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("phone"), GetPhone());
    Options().Add(QStringLiteral("sms"), GetText());
    TLDElement::SaveToScheme(element);
}
