#pragma once

#include "u_LDKindBase.h"

#include <QStringList>

// Shows a text on the controller's character display while its rung is
// true and blanks the same place while it is false; only devices with the
// feature "LCD Display" take it. Options "x", "y", "text" and "color"; the
// Number of TLDOutput is not used.
class TLDDisplay : public TLDKind<TLDOutput>
{
  public:
    QString ClassName() const override { return QStringLiteral("TLDDisplay"); }

    // The cells of the controller's display the frame offers.
    static constexpr int32_t MaxColumn = 14;
    static constexpr int32_t MaxRow = 5;

    int32_t GetXPos() const { return xPos_->Value(); }
    void SetXPos(int32_t column) { xPos_->SetValue(column); }
    int32_t GetYPos() const { return yPos_->Value(); }
    void SetYPos(int32_t row) { yPos_->SetValue(row); }
    QString GetText() const { return text_->Value(); }
    void SetText(const QString& text) { text_->SetValue(text); }
    QString GetTextColor() const { return textColor_->Value(); }
    void SetTextColor(const QString& color) { textColor_->SetValue(color); }

    // Clears the list and fills it with the colour names of the display, in
    // the order the options offer them: BLACK, WHITE, RED, ORANGE, YELLOW,
    // GREEN, BLUE, DEEPBLUE, VIOLET.
    static void FillDisplayColors(QStringList& colors);

    bool IsSupportedBy(const IDevice& device) const override;

    // A print word that shows the text (or as many blanks) and re-arms itself
    // on a 1.0 s timer, a store word the rung calls, and an INIT line;
    // answers " WORD<n>" of the store word. The text is checked first
    // (CheckProgramText) and the colour must be one of the nine names.
    QString GenerateCode(TCommandList& commands, TDeviceModel& model) override;

    // The element base's load and save (no "number"), plus the options.
    // "x" and "y" both read as 0 when either is absent or not an integer;
    // either that is no whole number within the display is refused at
    // conversion.
    // "text" keeps the blanks around it: padding that overwrites an older,
    // longer text on the display is part of what is shown.
    void LoadFromScheme(pugi::xml_node element) override;
    void SaveToScheme(pugi::xml_node element) override;

    std::unique_ptr<TFlexSchemeControl> Clone() const override { return MakeCopy(*this); }

  protected:
    friend class TFlexControl;
    TLDDisplay() = default;
    TLDDisplay(const TLDDisplay& prototype) = default;

    const char* CaptionKey() const override { return "IDS_42"; }
    // A copy starts with the options at their defaults.
    QString NameStem() const override { return QStringLiteral("Print"); }
    void CreateProperties() override;

  private:
    TIntProp* xPos_ = nullptr;
    TIntProp* yPos_ = nullptr;
    TStrProp* text_ = nullptr;
    TStrProp* textColor_ = nullptr;
};
