/*
 * Implements the on-delay and off-delay timer elements. Both share a Delay property in seconds, a
 * delay text that failed to parse on load (badDelay_), and once-per-conversion code generation.
 * Prepare clears generated_. The first GenerateCode call after it takes one timer and two flags,
 * adds the lines through the virtual AddLines and keeps the output flag. Later calls in the same
 * conversion add nothing and return the virtual Result for that same flag. TLDTimeOffDelay
 * overrides only AddLines and Result. Setting the delay in any way drops the bad text; a
 * successful load does not clear it.
 */
#include "u_LDTimeDelay.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "u_CommandList.h"
#include "u_LDKinds.h"

#include <cmath>

namespace {

// Option key shared by LoadFromScheme and SaveToScheme.
const QString kDelayOption = QStringLiteral("delay");

// Turns a flag index into "<index> FLAG", which the lines follow with "?" to read and "!" to
// store.
QString Flag(const QString& index)
{
    return index + QStringLiteral(" FLAG");
}

} // namespace

void TLDTimeOnDelay::CreateProperties()
{
    TLDKind::CreateProperties();
    // A fresh element has a delay of 0 seconds. GenerateCode refuses that through the range check
    // until a delay is set.
    delay_ = &Props().Create<TDoubleProp>(QStringLiteral("Delay"), 0.0);
}

void TLDTimeOnDelay::CopyControlFrom(const TFlexControl& source)
{
    TLDKind::CopyControlFrom(source);
    // The dynamic_cast also accepts a TLDTimeOffDelay source, since it derives from this class.
    // Any other kind of source leaves the delay as it was.
    if (const auto* timer = dynamic_cast<const TLDTimeOnDelay*>(&source))
        delay_->SetValue(timer->GetDelay());
}

void TLDTimeOnDelay::PropChanged(TFlexProp& prop)
{
    TLDKind::PropChanged(prop);
    // Compares addresses, so only a change to this element's own Delay property clears the bad
    // text; other properties pass through to the base only.
    if (&prop == delay_)
        badDelay_.reset();
}

double TLDTimeOnDelay::GetDelay() const
{
    return delay_->Value();
}

// Narrowing to float happens at the parameter, before the double property stores the value. The
// bad text is cleared here directly as well as through PropChanged.
void TLDTimeOnDelay::SetDelay(float seconds)
{
    delay_->SetValue(seconds);
    badDelay_.reset();
}

void TLDTimeOnDelay::Prepare()
{
    // Without this reset, a second conversion would return the flag index from the first
    // conversion without adding any lines for it.
    generated_ = false;
}

QString TLDTimeOnDelay::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    // A delay text that failed to parse stops generation before any range check, and before any
    // timer or flag is taken from the model.
    if (badDelay_)
        throw TGenerationError(
            FormatText(KindText("IDS_220"), {QStringLiteral("delay"), Elided(*badDelay_), MessageName()}),
            this);
    // The program holds the delay with two decimals: it must not read 0.00.
    const double written = std::round(GetDelay() * 100.0) / 100.0;
    // The negated test also catches NaN, which fails both comparisons. CheckOptionRange is given
    // the raw delay, not the rounded one, so the value the user entered is the one reported.
    if (!(written >= MinTimerSeconds && written <= MaxTimerSeconds))
        CheckOptionRange(GetDelay(), MinTimerSeconds, MaxTimerSeconds, QStringLiteral("delay"), *this);
    // The rung builder may ask for this element's code more than once in a conversion. Only the
    // first request takes resources and adds lines.
    if (!generated_) {
        // The timer index is taken with the delay narrowed to float, matching the single precision
        // that SetDelay keeps.
        const int t = TakeFreeIndex(model, TResourcePool::Timer, *this, static_cast<float>(GetDelay()));
        // b is the output flag and c is the state flag. They are two separate indices from the
        // flag pool.
        const int b = TakeFreeIndex(model, TResourcePool::Flag, *this);
        const int c = TakeFreeIndex(model, TResourcePool::Flag, *this);
        // The delay text written into the lines has two decimals. Example: 1.5 becomes "1.50", the
        // form checked above for 0.00.
        AddLines(commands, QString::number(t), QString::number(b), QString::number(c),
                 FormatTwoDecimals(GetDelay()));
        // Only b is kept between calls; t and c appear only in the lines already added.
        outputFlag_ = b;
        generated_ = true;
    }
    // Every request in a conversion, including repeated ones, gets the same flag through Result.
    return Result(QString::number(outputFlag_));
}

void TLDTimeOnDelay::AddLines(TCommandList& commands, const QString& t, const QString& b, const QString& c,
                              const QString& d) const
{
    // Defines the handler word for timer t, which sets the output flag b to 1 when the timer runs
    // out.
    commands.Add(QStringLiteral(": OnTimer") + t + QStringLiteral(" 1 ") + Flag(b) + QStringLiteral("! ;"),
                 TPart(TPartKind::pkDefinition));
    // Both flags start clear, so the output is false at start-up, whatever the input.
    commands.Add(QStringLiteral(" 0 ") + Flag(b) + QStringLiteral("! 0 ") + Flag(c) + QStringLiteral("!"),
                 TPart(TPartKind::pkInit));
    // A true input with the state flag clear starts the timer and sets the
    // state; a false input with the state set stops it and clears both.
    commands.Add(Flag(c) + QStringLiteral("? NOT AND IF ") + d + QLatin1Char(' ') + t +
                     QStringLiteral(" TIMER! OnTimer") + t + QStringLiteral(" 1 ") + Flag(c) +
                     QStringLiteral("! THEN"),
                 TPart(TPartKind::pkExecHeadInput));
    // The input value from the rung is negated here, so this line acts only on a false input while
    // the state flag is set.
    commands.Add(QStringLiteral(" NOT ") + Flag(c) + QStringLiteral("? AND IF 0.0 ") + t +
                     QStringLiteral(" TIMER! STOP 0 ") + Flag(c) + QStringLiteral("! 0 ") + Flag(b) +
                     QStringLiteral("! THEN"),
                 TPart(TPartKind::pkExecHeadInput));
}

QString TLDTimeOnDelay::Result(const QString& b) const
{
    // The flag is ANDed with the rung input that precedes it, so the output is true only while the
    // input is true and the timer has run out.
    return Flag(b) + QStringLiteral("? AND");
}

void TLDTimeOnDelay::LoadFromScheme(pugi::xml_node element)
{
    TLDKind::LoadFromScheme(element);
    // Clears the delay before reading, so an absent, empty or unreadable option leaves 0 rather
    // than a value from before the load.
    delay_->SetValue(0.0);
    const QString text = Options().GetValue(kDelayOption);
    if (text.isEmpty())
        return;
    // A successful parse sets the delay and returns before badDelay_ is touched.
    if (const std::optional<double> delay = ParseDecimal(text)) {
        delay_->SetValue(*delay);
        return;
    }
    // The bad text is kept for SaveToScheme to write back unchanged and for GenerateCode to
    // refuse; NoteUnreadOption records it under the option key.
    badDelay_ = text;
    NoteUnreadOption(kDelayOption, text);
    WriteLog(NotANumberMessage(text, NumberKind::Decimal));
}

void TLDTimeOnDelay::SaveToScheme(pugi::xml_node element)
{
    // A bad text from the file is written back exactly as it was read; otherwise the delay goes
    // out in the general number form.
    Options().Add(kDelayOption, badDelay_ ? *badDelay_ : FormatGeneral(GetDelay()));
    TLDKind::SaveToScheme(element);
}

void TLDTimeOffDelay::AddLines(TCommandList& commands, const QString& t, const QString& b, const QString& c,
                               const QString& d) const
{
    // The off-delay handler clears the output flag b when the timer runs out, instead of setting
    // it.
    commands.Add(QStringLiteral(": OnTimer") + t + QStringLiteral(" 0 ") + Flag(b) + QStringLiteral("! ;"),
                 TPart(TPartKind::pkDefinition));
    commands.Add(QStringLiteral(" 0 ") + Flag(b) + QStringLiteral("! 0 ") + Flag(c) + QStringLiteral("!"),
                 TPart(TPartKind::pkInit));
    // A true input sets the output; a falling input (the state flag holds
    // the input of the cycle before) with the output set starts the timer,
    // whose handler clears the output.
    commands.Add(QStringLiteral(" IF 1 ") + Flag(b) + QStringLiteral("! THEN"),
                 TPart(TPartKind::pkExecHeadInput));
    // The input value precedes "NOT", so this fires when the input is false, the state flag holds
    // a true input from the cycle before, and the output is set. Example: input 1 then 0 with b
    // set starts the timer once.
    commands.Add(QStringLiteral(" NOT ") + Flag(c) + QStringLiteral("? AND ") + Flag(b) +
                     QStringLiteral("? AND IF ") + d + QLatin1Char(' ') + t +
                     QStringLiteral(" TIMER! OnTimer") + t + QStringLiteral(" THEN"),
                 TPart(TPartKind::pkExecHeadInput));
    // The state flag is stored last, after both tests have read the value from the cycle before.
    commands.Add(QLatin1Char(' ') + Flag(c) + QLatin1Char('!'), TPart(TPartKind::pkExecHeadInput));
}

QString TLDTimeOffDelay::Result(const QString& b) const
{
    // ORed with the rung input, so the output is true while the input is true and stays true after
    // it falls, until the handler clears b.
    return Flag(b) + QStringLiteral("? OR");
}
