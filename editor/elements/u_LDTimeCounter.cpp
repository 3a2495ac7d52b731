/*
 * Builds the time-counter element: an integer Precision property, the program lines that add up
 * controller-clock seconds, and the "precision" option in a scheme file. GenerateCode takes three
 * integer variables and two word numbers from the device model. It adds two word definitions, two
 * start-up lines and four per-cycle lines, and returns the rung expression for the total, divided
 * as the precision says. LoadFromScheme records any fault in the option text through
 * NoteWholeFault, and GenerateCode raises it through CheckOptionFault. CreateProperties must run
 * before any getter, setter or load, since precision_ starts as a null pointer.
 */
#include "u_LDTimeCounter.h"

#include "NumberFormat.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"

namespace {

// Option key read by LoadFromScheme and written by SaveToScheme; changing it renames the option in
// every scheme file, and older files then load with the default precision.
const QString kPrecisionOption = QStringLiteral("precision");

// Maps the precision to the division appended to the stored seconds: 1 gives minutes (60), 2 hours
// (3600), 3 days (86400). Example: precision 2 with 7200 seconds stored gives 7200 / 3600 = 2.
QString Divisor(int32_t precision)
{
    switch (precision) {
    case 1:
        return QStringLiteral(" 60 /");
    case 2:
        return QStringLiteral(" 3600 /");
    case 3:
        return QStringLiteral(" 86400 /");
    // Precision 0, and any value outside 1 to 3 that reaches here, adds no division, so the output
    // is raw seconds.
    default:
        return QString();
    }
}

} // namespace

// The base properties are created first; the Precision property then starts at DefaultPrecision
// (2, hours), and precision_ points at it inside Props().
void TLDTimeCounter::CreateProperties()
{
    TLDKind::CreateProperties();
    // Props() owns the property; the element keeps only this pointer, which the getter, setter,
    // GenerateCode and SaveToScheme dereference without a check.
    precision_ = &Props().Create<TIntProp>(QStringLiteral("Precision"), DefaultPrecision);
}

int32_t TLDTimeCounter::GetPrecision() const
{
    return precision_->Value();
}

void TLDTimeCounter::SetPrecision(int32_t precision)
{
    precision_->SetValue(precision);
}

QString TLDTimeCounter::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    // Seconds, minutes, hours or days, as the option frame offers them.
    CheckOptionFault(*precision_);
    // Both checks run before any variable or word number is taken from the model, and a precision
    // outside 0 to 3 set after loading is caught here as well.
    CheckOptionRange(GetPrecision(), MinPrecision, MaxPrecision, QStringLiteral("precision"), *this);
    // Three separate integer indices: a holds the total seconds, b the clock of the cycle before,
    // c the clock of this cycle. Each text is "<index> VAR", read with "?" and stored with "!".
    const QString a =
        QString::number(TakeFreeIndex(model, TResourcePool::Integer, *this)) + QStringLiteral(" VAR");
    const QString b =
        QString::number(TakeFreeIndex(model, TResourcePool::Integer, *this)) + QStringLiteral(" VAR");
    const QString c =
        QString::number(TakeFreeIndex(model, TResourcePool::Integer, *this)) + QStringLiteral(" VAR");
    // Two word names built from two successive NextNumber calls; the first word adds time and the
    // second resets it, and each is later called with one input pin.
    const QString add = QStringLiteral("WORD") + QString::number(model.NextNumber());
    const QString reset = QStringLiteral("WORD") + QString::number(model.NextNumber());
    // Defines the add word: when its input is true, a = a + c - b. Example: a = 10, b = 1000, c =
    // 1003 gives a = 13.
    commands.Add(QStringLiteral(": ") + add + QStringLiteral(" IF ") + a + QStringLiteral("? ") + c +
                     QStringLiteral("? + ") + b + QStringLiteral("? - ") + a + QStringLiteral("! THEN ;"),
                 TPart(TPartKind::pkDefinition));
    // Defines the reset word: when its input is true, 0 is stored into a. The number of cycles it
    // stays true does not matter, since each cycle only stores 0.
    commands.Add(QStringLiteral(": ") + reset + QStringLiteral(" IF  0 ") + a + QStringLiteral("! THEN ;"),
                 TPart(TPartKind::pkDefinition));
    // At start-up the total is cleared and b takes the clock, so the first cycle counts only the
    // seconds since start-up rather than the whole clock value.
    commands.Add(QStringLiteral("0 ") + a + QLatin1Char('!'), TPart(TPartKind::pkInit));
    commands.Add(QStringLiteral("UTC? ") + b + QLatin1Char('!'), TPart(TPartKind::pkInit));
    // Each cycle: the clock into c, c - b added while running, the reset
    // after the adding, so both in one cycle leave 0, then c into b.
    commands.Add(QStringLiteral("UTC? ") + c + QLatin1Char('!'), TPart(TPartKind::pkExecHead));
    // Pin 0 drives the add word and pin 1 the reset word. Both go in after c is read, so an add
    // sees this cycle's clock.
    commands.Add(add, TPart(TPartKind::pkExecHeadInput, 0));
    commands.Add(reset, TPart(TPartKind::pkExecHeadInput, 1));
    // Moving this store before the add word would make c - b always 0, and the counter would never
    // grow.
    commands.Add(c + QStringLiteral("? ") + b + QLatin1Char('!'), TPart(TPartKind::pkExecHead));
    // Example: a at index 7 with precision 2 yields "7 VAR? 3600 /".
    return a + QLatin1Char('?') + Divisor(GetPrecision());
}

// The base load runs first so that Options() holds this element's options before "precision" is
// read through ReadWholeOption with the 0 to 3 range.
void TLDTimeCounter::LoadFromScheme(pugi::xml_node element)
{
    TLDKind::LoadFromScheme(element);
    const TWholeOption read = ReadWholeOption(Options(), kPrecisionOption, MinPrecision, MaxPrecision);
    // An absent or empty option gives the default, 2, rather than keeping whatever precision the
    // element held before.
    if (read.text.isEmpty()) {
        SetPrecision(DefaultPrecision);
    } else if (read.held) {
        // Only a text read as a whole number reaches SetPrecision; the rest of this branch chain
        // leaves the precision untouched.
        SetPrecision(*read.held);
    } else {
        // A text that is no integer only goes to the log here; the precision keeps its earlier
        // value, and the call below still records the fault.
        WriteLog(NotANumberMessage(read.text, NumberKind::Whole));
    }
    // Any other text than the frame's four precisions is refused at
    // conversion: a minutes counter must never become an hours counter.
    NoteWholeFault(*precision_, kPrecisionOption, QStringLiteral("precision"), read, MinPrecision,
                   MaxPrecision);
}

void TLDTimeCounter::SaveToScheme(pugi::xml_node element)
{
    // The option is added before the base save, so the base writes it with the element's other
    // options. OptionText chooses the text from the property and the decimal form of the
    // precision.
    Options().Add(kPrecisionOption, OptionText(*precision_, QString::number(GetPrecision())));
    TLDKind::SaveToScheme(element);
}
