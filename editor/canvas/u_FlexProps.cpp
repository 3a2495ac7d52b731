/*
 * Implements the property kinds of a control, each turning its value into one line of text and
 * back. Every setter goes through Assign, which calls Changing and Changed; these forward to the
 * owning list's listener, before and after the store. Compound values (brush, pen) are written as
 * integers separated by single blanks and read back by ParseFields. String lists count their lines
 * first and escape each line so that no raw line feed is left inside one.
 */
#include "u_FlexProps.h"

#include "NumberFormat.h"

#include <QLocale>

QString EscapeLine(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString UnescapeLine(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash that is the last character is copied as it is; any other backslash is
        // dropped and the next character decides the output.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        // Only "n" and "r" are translated; a backslash followed by any other character yields that
        // character alone, so "\\\\" gives one backslash and "\\x" gives "x".
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

TFlexProp::TFlexProp(TPropList& owner, QString name) : owner_(owner), name_(std::move(name)) {}

void TFlexProp::Changing()
{
    // Runs before the field changes, so the listener sees the old value.
    owner_.Listener().PropChanging(*this);
}

void TFlexProp::Changed()
{
    // Runs after the store, so the listener sees the new value.
    owner_.Listener().PropChangedNotify(*this);
}

TStrProp::TStrProp(TPropList& owner, QString name, QString value)
    : TFlexProp(owner, std::move(name)), value_(std::move(value))
{
}

TIntProp::TIntProp(TPropList& owner, QString name, int32_t value)
    : TFlexProp(owner, std::move(name)), value_(value)
{
}

QString TIntProp::GetText() const
{
    return QString::number(value_);
}

void TIntProp::SetText(const QString& text)
{
    SetValue(StrToInt32(text));
}

TBoolProp::TBoolProp(TPropList& owner, QString name, bool value)
    : TFlexProp(owner, std::move(name)), value_(value)
{
}

QString TBoolProp::GetText() const
{
    return value_ ? QStringLiteral("1") : QStringLiteral("0");
}

void TBoolProp::SetText(const QString& text)
{
    // Only the exact texts "0" and "1" are accepted; "true", " 1" or "" throw.
    if (text != u"0" && text != u"1")
        throw ConversionError("'" + text.toStdString() + "' is not a valid boolean value");
    SetValue(text == u"1");
}

TDoubleProp::TDoubleProp(TPropList& owner, QString name, double value)
    : TFlexProp(owner, std::move(name)), value_(value)
{
}

QString TDoubleProp::GetText() const
{
    // FloatingPointShortest gives the fewest digits that read back to the same double, e.g. 0.1
    // becomes "0.1" and not "0.10000000000000001".
    return QString::number(value_, 'g', QLocale::FloatingPointShortest);
}

void TDoubleProp::SetText(const QString& text)
{
    SetValue(StrToDouble(text));
}

namespace {

// Splits "a b c" into exactly `count` integers.
std::vector<int64_t> ParseFields(const QString& text, int count)
{
    // The split is on every single blank, so two blanks in a row make an empty field and the count
    // no longer matches.
    const QStringList parts = text.split(u' ');
    if (parts.size() != count)
        throw ConversionError("'" + text.toStdString() + "' is not a valid property value");
    std::vector<int64_t> values;
    for (const QString& part : parts)
        values.push_back(part.startsWith(u'-') ? int64_t(StrToInt32(part)) : int64_t(StrToUInt32(part)));
    return values;
}

} // namespace

TBrushProp::TBrushProp(TPropList& owner, QString name) : TFlexProp(owner, std::move(name)) {}

QString TBrushProp::GetText() const
{
    return QString::number(value_.color) + u' ' + QString::number(value_.style == BrushStyle::Clear ? 1 : 0);
}

void TBrushProp::SetText(const QString& text)
{
    const auto fields = ParseFields(text, 2);
    // The style field must be 0 or 1 and the colour must not be negative.
    if (fields[0] < 0 || fields[1] < 0 || fields[1] > 1)
        throw ConversionError("'" + text.toStdString() + "' is not a valid brush");
    SetValue({TColor(fields[0]), fields[1] == 1 ? BrushStyle::Clear : BrushStyle::Solid});
}

void TBrushProp::Setup(DrawSurface& canvas) const
{
    canvas.brush.color = value_.color;
    canvas.brush.style = value_.style;
}

TPenProp::TPenProp(TPropList& owner, QString name) : TFlexProp(owner, std::move(name)) {}

QString TPenProp::GetText() const
{
    return QString::number(value_.color) + u' ' + QString::number(value_.width) + u' ' +
           QString::number(int(value_.style));
}

void TPenProp::SetText(const QString& text)
{
    const auto fields = ParseFields(text, 3);
    // The style must lie in the range of Qt::PenStyle, from NoPen to CustomDashLine; the width is
    // not range-checked.
    if (fields[0] < 0 || fields[2] < int(Qt::NoPen) || fields[2] > int(Qt::CustomDashLine))
        throw ConversionError("'" + text.toStdString() + "' is not a valid pen");
    SetValue({TColor(fields[0]), int32_t(fields[1]), Qt::PenStyle(fields[2])});
}

void TPenProp::Setup(DrawSurface& canvas, int zoomPercent) const
{
    canvas.pen.color = value_.color;
    canvas.pen.style = value_.style;
    // The 64-bit product keeps a large width times the zoom from overflowing. For example, 1500
    // units at 200% gives 1500 * 200 / 100 / 1000 = 3 pixels, while 400 units at 100% truncates to
    // 0.
    canvas.pen.width = int(int64_t(value_.width) * zoomPercent / 100 / 1000);
}

TFlexProp* TPropList::Find(const QString& name) const
{
    // A linear scan in creation order; the first property with that name wins.
    for (const auto& prop : props_)
        if (prop->Name() == name)
            return prop.get();
    return nullptr;
}

QStringList TPropList::Names() const
{
    QStringList names;
    for (const auto& prop : props_)
        names << prop->Name();
    return names;
}

TStringListProp::TStringListProp(TPropList& owner, QString name) : TFlexProp(owner, std::move(name)) {}

QString TStringListProp::GetText() const
{
    QString text = QString::number(value_.size());
    // For example, {"a", "b\nc"} becomes "2\na\nb\\nc". Escaping keeps each line free of raw line
    // feeds, so splitting on '\n' recovers them.
    for (const QString& line : value_)
        text += u'\n' + EscapeLine(line);
    return text;
}

void TStringListProp::SetText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // The first field is the count and the rest are the lines. "0" leaves no lines and matches,
    // while "1\n" leaves one empty line.
    if (StrToUInt32(lines.takeFirst()) != uint32_t(lines.size()))
        throw ConversionError("'" + text.toStdString() + "' is not a valid list of lines");
    for (QString& line : lines)
        line = UnescapeLine(line);
    SetValue(lines);
}
