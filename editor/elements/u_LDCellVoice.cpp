#include "u_LDCellVoice.h"

#include "NumberFormat.h"
#include "device_conf.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QLatin1String kPhonePrefix("phone");

// The index of an option named "phone<i>" with i written as QString::number
// writes it (no sign, no leading zero); 0 for any other name.
int32_t PhoneIndex(const QString& name)
{
    if (!name.startsWith(kPhonePrefix))
        return 0;
    const QString digits = name.mid(kPhonePrefix.size());
    const int32_t index = ParseInteger(digits).value_or(0);
    return index > 0 && QString::number(index) == digits ? index : 0;
}

QString Word(int number)
{
    return QStringLiteral("WORD") + QString::number(number);
}

} // namespace

void TLDCellVoice::CreateProperties()
{
    TLDKind::CreateProperties();
    phones_ = &Props().Create<TStringListProp>(QStringLiteral("Phones"));
    file_ = &Props().Create<TStrProp>(QStringLiteral("File"));
}

void TLDCellVoice::CopyControlFrom(const TFlexControl& source)
{
    TLDKind::CopyControlFrom(source);
    if (const auto* voice = dynamic_cast<const TLDCellVoice*>(&source))
        phones_->SetValue(voice->GetPhones().Value());
}

bool TLDCellVoice::IsSupportedBy(const IDevice& device) const
{
    return DeviceHasFeature(device, QString::fromLatin1(FeatureVoice));
}

QString TLDCellVoice::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    const QStringList& phones = phones_->Value();
    for (const QString& phone : phones)
        CheckPhoneNumber(phone, *this);
    CheckProgramText(GetFile(), QStringLiteral("file name"), *this);

    const TPart definition(TPartKind::pkDefinition);
    const QString end = Word(model.NextNumber());
    const QString flag =
        QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this)) + QStringLiteral(" FLAG");
    const QString play = Word(model.NextNumber());
    commands.Add(QStringLiteral(": ") + end + QStringLiteral(" FALSE ") + flag + QStringLiteral("! HOLD ;"),
                 definition);
    commands.Add(QStringLiteral(": ") + play + QStringLiteral("\r.\" ") + GetFile() +
                     QStringLiteral(" \" PLAY ") + end + QStringLiteral(" NOT IF ") + end +
                     QStringLiteral(" THEN ;"),
                 definition);
    // Each dial word goes on to the one made just before it, for the next
    // number; the last number's goes on to the end word.
    QString next = end;
    for (qsizetype i = phones.size() - 1; i >= 0; --i) {
        const QString dial = Word(model.NextNumber());
        commands.Add(QStringLiteral(": ") + dial + QStringLiteral("\r.\" ") + phones[i] +
                         QStringLiteral(" \" DIAL ") + play + QLatin1Char(' ') + next +
                         QStringLiteral(" DROP ;"),
                     definition);
        next = dial;
    }
    const QString first = phones.isEmpty() ? QString() : next;
    const QString trigger = Word(model.NextNumber());
    commands.Add(QStringLiteral(": ") + trigger + QStringLiteral(" IF ") + flag +
                     QStringLiteral("? NOT IF TRUE ") + flag + QStringLiteral("! ") + first +
                     QStringLiteral("  THEN THEN ;"),
                 definition);
    return QLatin1Char(' ') + trigger;
}

void TLDCellVoice::LoadFromScheme(pugi::xml_node element)
{
    TLDElement::LoadFromScheme(element);
    SetFile(Options().GetValue(QStringLiteral("file")));
    int32_t count = 0;
    const QString countText = Options().GetValue(QStringLiteral("phonecount"));
    if (!countText.isEmpty()) {
        try {
            count = StrToInt32(countText);
        } catch (const ConversionError& error) {
            NoteUnreadOption(QStringLiteral("phonecount"), countText);
            WriteLog(error.what());
        }
    }
    std::vector<std::pair<int32_t, QString>> numbered;
    for (const auto& [name, option] : Options()) {
        const int32_t index = PhoneIndex(name);
        if (index > 0 && index <= count && !option->value.isEmpty())
            numbered.emplace_back(index, option->value);
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList phones;
    for (const auto& [index, phone] : numbered)
        phones.append(phone);
    phones_->SetValue(phones);
}

void TLDCellVoice::SaveToScheme(pugi::xml_node element)
{
    const QStringList& phones = phones_->Value();
    QStringList stale;
    for (const auto& [name, option] : Options())
        if (PhoneIndex(name) > phones.size())
            stale.append(name);
    for (const QString& name : stale)
        Options().Remove(name);
    Options().Add(QStringLiteral("file"), GetFile());
    Options().Add(QStringLiteral("phonecount"), QString::number(phones.size()));
    for (qsizetype i = 0; i < phones.size(); ++i)
        Options().Add(kPhonePrefix + QString::number(i + 1), phones[i]);
    TLDElement::SaveToScheme(element);
}
