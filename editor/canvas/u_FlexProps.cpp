#include "u_FlexProps.h"

#include "KsConvert.h"

#include <QLocale>

TFlexProp::TFlexProp(TPropList& owner, QString name) : owner_(owner), name_(std::move(name)) {}

void TFlexProp::Changing()
{
    owner_.Listener().PropChanging(*this);
}

void TFlexProp::Changed()
{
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
    return QString::number(value_, 'g', QLocale::FloatingPointShortest);
}

void TDoubleProp::SetText(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        throw ConversionError("'" + text.toStdString() + "' is not a valid floating point value");
    SetValue(value);
}

namespace {

// Splits "a b c" into exactly `count` integers.
std::vector<int64_t> ParseFields(const QString& text, int count)
{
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
    return QString::number(value_.color) + u' ' + QString::number(value_.width) + u' '
        + QString::number(int(value_.style));
}

void TPenProp::SetText(const QString& text)
{
    const auto fields = ParseFields(text, 3);
    if (fields[0] < 0 || fields[2] < int(Qt::NoPen) || fields[2] > int(Qt::CustomDashLine))
        throw ConversionError("'" + text.toStdString() + "' is not a valid pen");
    SetValue({TColor(fields[0]), int32_t(fields[1]), Qt::PenStyle(fields[2])});
}

void TPenProp::Setup(DrawSurface& canvas, int zoomPercent) const
{
    canvas.pen.color = value_.color;
    canvas.pen.style = value_.style;
    canvas.pen.width = int(int64_t(value_.width) * zoomPercent / 100 / 1000);
}

TFlexProp* TPropList::Find(const QString& name) const
{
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
    for (const QString& line : value_) {
        text += u'\n';
        for (QChar c : line) {
            if (c == u'\\')
                text += QLatin1String("\\\\");
            else if (c == u'\n')
                text += QLatin1String("\\n");
            else if (c == u'\r')
                text += QLatin1String("\\r");
            else
                text += c;
        }
    }
    return text;
}

void TStringListProp::SetText(const QString& text)
{
    const QStringList parts = text.split(u'\n');
    const auto bad = [&text] { return ConversionError("'" + text.toStdString() + "' is not a valid list of lines"); };
    if (StrToUInt32(parts.front()) != uint32_t(parts.size() - 1))
        throw bad();
    QStringList lines;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString line;
        const QString& part = parts[i];
        for (qsizetype k = 0; k < part.size(); ++k) {
            if (part[k] != u'\\') {
                line += part[k];
                continue;
            }
            if (++k == part.size())
                throw bad();
            if (part[k] == u'\\')
                line += u'\\';
            else if (part[k] == u'n')
                line += u'\n';
            else if (part[k] == u'r')
                line += u'\r';
            else
                throw bad();
        }
        lines.append(line);
    }
    SetValue(lines);
}
