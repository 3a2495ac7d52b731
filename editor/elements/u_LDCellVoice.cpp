#include "u_LDCellVoice.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "device_conf.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

const QLatin1String kPhonePrefix("phone");
const QString kPhoneCount = QStringLiteral("phonecount");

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
    CheckOptionFault(*phones_);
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
    const QString countText = Options().GetValue(kPhoneCount);
    if (!countText.isEmpty()) {
        try {
            count = StrToInt32(countText);
        } catch (const ConversionError& error) {
            NoteUnreadOption(kPhoneCount, countText);
            WriteLog(error.what());
        }
    }
    std::vector<std::pair<int32_t, QString>> numbered;
    qsizetype listed = 0;
    for (const auto& [name, option] : Options()) {
        const int32_t index = PhoneIndex(name);
        if (index <= 0 || option->value.isEmpty())
            continue;
        ++listed;
        if (index <= count)
            numbered.emplace_back(index, option->value);
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList phones;
    for (const auto& [index, phone] : numbered)
        phones.append(phone);
    phones_->SetValue(phones);
    // The frame writes the count of its numbers and each of them: a count
    // that is no whole number, or that leaves out or adds numbers the file
    // lists, is refused at conversion rather than dialling other numbers
    // than the file's (or none).
    const std::optional<int32_t> sound = ParseWholeInRange(countText, 0, std::numeric_limits<int32_t>::max());
    if (!sound || *sound != listed || phones.size() != listed)
        NoteOptionFault(*phones_, kPhoneCount, countText, [countText, listed](const TLDElement& cell) {
            return FormatText(KindText("IDS_245"),
                              {Elided(countText), cell.MessageName(), static_cast<long long>(listed)});
        });
}

void TLDCellVoice::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("file"), GetFile());
    // While the file's count and numbers disagree they are written back as
    // they were read.
    if (!HasOptionFault(*phones_)) {
        const QStringList& phones = phones_->Value();
        QStringList stale;
        for (const auto& [name, option] : Options())
            if (PhoneIndex(name) > phones.size())
                stale.append(name);
        for (const QString& name : stale)
            Options().Remove(name);
        Options().Add(kPhoneCount, QString::number(phones.size()));
        for (qsizetype i = 0; i < phones.size(); ++i)
            Options().Add(kPhonePrefix + QString::number(i + 1), phones[i]);
    }
    TLDElement::SaveToScheme(element);
}
