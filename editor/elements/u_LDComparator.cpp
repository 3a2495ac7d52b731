/*
 * Implements a comparison element whose only setting is a condition text. The text is kept in a
 * string property and written straight into the generated code after a type prefix. The analog and
 * digital variants share all of this and differ only in the prefix and in the conditions the frame
 * offers. Loading accepts any non-empty text, so code generation checks it against the fixed list
 * of six.
 */
#include "u_LDComparator.h"

#include "TextFormat.h"
#include "u_LDKinds.h"

namespace {

const QString kCompareOption = QStringLiteral("compare");
const QString kDefaultCompareType = QStringLiteral("<");

} // namespace

const QStringList& TLDAnalogComparator::AllCompareTypes()
{
    // Built once on the first call; every caller gets a reference to this one list.
    static const QStringList types{QStringLiteral("<"),  QStringLiteral("="),  QStringLiteral(">"),
                                   QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral(">=")};
    return types;
}

QStringList TLDAnalogComparator::OfferedCompareTypes() const
{
    return {QStringLiteral("<"), QStringLiteral(">")};
}

void TLDAnalogComparator::CreateProperties()
{
    TLDKind::CreateProperties();
    compareType_ = &Props().Create<TStrProp>(QStringLiteral("Compare type"), kDefaultCompareType);
}

void TLDAnalogComparator::CopyControlFrom(const TFlexControl& source)
{
    TLDKind::CopyControlFrom(source);
    // The cast also takes a TLDDigitalComparator, since it derives from this class, so copies
    // between the two variants keep the condition.
    if (const auto* comparator = dynamic_cast<const TLDAnalogComparator*>(&source))
        SetCompareType(comparator->GetCompareType());
}

QString TLDAnalogComparator::GetCompareType() const
{
    return compareType_->Value();
}

void TLDAnalogComparator::SetCompareType(const QString& compareType)
{
    compareType_->SetValue(compareType);
}

QString TLDAnalogComparator::GenerateCode(TCommandList&, TDeviceModel&)
{
    // The condition is written as a Forth word: only the six known words may
    // reach the program.
    if (!AllCompareTypes().contains(GetCompareType()))
        throw TGenerationError(FormatText(KindText("IDS_221"), {MessageName(), Elided(GetCompareType())}),
                               this);
    // The check is an exact match, so " <" with a blank, or "=<", is refused.
    return WordPrefix() + GetCompareType();
}

void TLDAnalogComparator::LoadFromScheme(pugi::xml_node element)
{
    TLDKind::LoadFromScheme(element);
    const QString compareType = Options().GetValue(kCompareOption);
    // Any other non-empty text is kept unchecked until generation.
    SetCompareType(compareType.isEmpty() ? kDefaultCompareType : compareType);
}

void TLDAnalogComparator::SaveToScheme(pugi::xml_node element)
{
    Options().Add(kCompareOption, GetCompareType());
    TLDKind::SaveToScheme(element);
}
