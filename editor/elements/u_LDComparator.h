#pragma once

#include "u_LDKindBase.h"

#include <QStringList>

class TStrProp;

// Passes true while the condition ("Compare type": "<", "=", ">", "<=", "<>"
// or ">=") holds between its first and its second input, both floating
// point values; the rung builder puts both inputs before the comparison.
class TLDAnalogComparator : public TLDKind<TLDFunctional>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDAnalogComparator"); }

    // The six conditions, in the order the option frame lists them.
    static const QStringList& AllCompareTypes();
    // The conditions the option frame offers: "<" and ">" here; an element
    // read from a file may hold any of the six.
    virtual QStringList OfferedCompareTypes() const;

    QString GetCompareType() const;
    void SetCompareType(const QString& compareType);

    // " F" and the condition (" F<="). A condition that is none of the six
    // raises TGenerationError naming the element.
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // Option "compare"; absent or empty: "<".
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDAnalogComparator() = default;
    TLDAnalogComparator(const TLDAnalogComparator& prototype) = default;

    const char* CaptionKey() const override { return "IDS_29"; }
    QString NameStem() const override { return QStringLiteral("CMP"); }
    // What comes before the condition: " F" for floating point values.
    virtual QString WordPrefix() const { return QStringLiteral(" F"); }

    void CreateProperties() override;
    // A copy takes the prototype's condition.
    void CopyControlFrom(const TFlexControl& source) override;

  private:
    TStrProp* compareType_ = nullptr;
};

// The same for two integer values: " " and the condition (" >=").
class TLDDigitalComparator : public TLDAnalogComparator
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDDigitalComparator"); }
    QStringList OfferedCompareTypes() const override { return AllCompareTypes(); }
    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDDigitalComparator() = default;
    TLDDigitalComparator(const TLDDigitalComparator& prototype) = default;

    const char* CaptionKey() const override { return "IDS_35"; }
    QString WordPrefix() const override { return QStringLiteral(" "); }
};
