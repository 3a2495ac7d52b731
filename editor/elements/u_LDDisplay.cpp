/*
 * Implements the display element, which prints a text on the controller's character display.
 * Loading reads the place, text and colour from options and notes faults for a place that is no
 * whole number within the display. Generation checks the text, colour and place, then emits a
 * print word, a store word and an init line that share one flag and one timer taken from the
 * model. The rung's code receives the name of the store word.
 */
#include "u_LDDisplay.h"

#include "NumberFormat.h"
#include "TextFormat.h"
#include "device_conf.h"
#include "u_CommandList.h"
#include "u_DeviceModel.h"
#include "u_LDKinds.h"
#include "u_XmlUtil.h"

namespace {

// The text of the last child of "options" whose lower-cased tag is `name`,
// as the option list picks it, but with only the control characters at
// either end removed: the blanks stay.
QString UntrimmedOption(pugi::xml_node element, const QString& name)
{
    // Each match overwrites value, so the last matching child wins; with no match the text is
    // empty.
    QString value;
    for (pugi::xml_node child : element.child("options").children())
        if (child.type() == pugi::node_element && NodeName(child).toLower() == name)
            value = NodeText(child);
    qsizetype begin = 0;
    qsizetype end = value.size();
    // Only code units below 0x20 are cut, so a leading or trailing space (0x20) stays.
    while (begin < end && value[begin].unicode() < 0x20)
        ++begin;
    while (end > begin && value[end - 1].unicode() < 0x20)
        --end;
    return value.mid(begin, end - begin);
}

} // namespace

void TLDDisplay::FillDisplayColors(QStringList& colors)
{
    colors = {QStringLiteral("BLACK"),  QStringLiteral("WHITE"),    QStringLiteral("RED"),
              QStringLiteral("ORANGE"), QStringLiteral("YELLOW"),   QStringLiteral("GREEN"),
              QStringLiteral("BLUE"),   QStringLiteral("DEEPBLUE"), QStringLiteral("VIOLET")};
}

void TLDDisplay::CreateProperties()
{
    TLDKind::CreateProperties();
    xPos_ = &Props().Create<TIntProp>(QStringLiteral("XPos"), 0);
    yPos_ = &Props().Create<TIntProp>(QStringLiteral("YPos"), 0);
    text_ = &Props().Create<TStrProp>(QStringLiteral("Text"));
    textColor_ = &Props().Create<TStrProp>(QStringLiteral("TextColor"), QStringLiteral("BLACK"));
}

bool TLDDisplay::IsSupportedBy(const IDevice& device) const
{
    return DeviceHasFeature(device, QString::fromLatin1(FeatureLCDDisplay));
}

QString TLDDisplay::GenerateCode(TCommandList& commands, TDeviceModel& model)
{
    CheckProgramText(GetText(), QStringLiteral("text"), *this);
    QStringList colors;
    FillDisplayColors(colors);
    // QStringList::contains compares case-sensitively here, so "black" is refused even though
    // "BLACK" is offered.
    if (!colors.contains(GetTextColor()))
        throw TGenerationError(FormatText(KindText("IDS_232"), {Elided(GetTextColor()), MessageName()}),
                               this);
    // Faults from the file are refused before the range check, so the message names the file's
    // text and not the 0 the load stored in its place.
    CheckOptionFault(*xPos_);
    CheckOptionFault(*yPos_);
    CheckOptionRange(GetXPos(), 0, MaxColumn, QStringLiteral("column"), *this);
    CheckOptionRange(GetYPos(), 0, MaxRow, QStringLiteral("row"), *this);

    const QString print = QStringLiteral("WORD") + QString::number(model.NextNumber());
    const QString store = QStringLiteral("WORD") + QString::number(model.NextNumber());
    // TakeFreeIndex marks the flag true and gives the timer a 1.0 period in the model; it throws
    // when the pool has no free index.
    const QString flag =
        QString::number(TakeFreeIndex(model, TResourcePool::Flag, *this)) + QStringLiteral(" FLAG");
    const QString timer =
        QString::number(TakeFreeIndex(model, TResourcePool::Timer, *this, 1.0f)) + QStringLiteral(" TIMER");
    // Every character of the text is one byte of the controller's code page
    // (the converter refuses any other), so this many blanks cover it.
    const QString blanks(GetText().size(), QLatin1Char(' '));
    const QString color = GetTextColor();
    // With text "Hi", colour RED, column 2, row 1, flag 4, timer 3 and print word WORD5, the line
    // reads ': WORD5 4 FLAG? IF RED\r." Hi " ELSE RED\r." followed by four spaces and '" THEN 2 1
    // PRINT 1.0 3 TIMER! WORD5 ;'.
    commands.Add(QStringLiteral(": ") + print + QLatin1Char(' ') + flag + QStringLiteral("? IF ") + color +
                     QStringLiteral("\r.\" ") + GetText() + QStringLiteral(" \" ELSE ") + color +
                     QStringLiteral("\r.\" ") + blanks + QStringLiteral(" \" THEN ") +
                     QString::number(GetXPos()) + QLatin1Char(' ') + QString::number(GetYPos()) +
                     QStringLiteral(" PRINT 1.0 ") + timer + QStringLiteral("! ") + print +
                     QStringLiteral(" ;"),
                 TPart(TPartKind::pkDefinition));
    commands.Add(QStringLiteral(": ") + store + QLatin1Char(' ') + flag + QStringLiteral("! ;"),
                 TPart(TPartKind::pkDefinition));
    // At start the flag is cleared and the print word runs once, so the blanks are shown and the
    // timer cycle begins.
    commands.Add(QStringLiteral(" FALSE ") + flag + QStringLiteral("! ") + print, TPart(TPartKind::pkInit));
    return QLatin1Char(' ') + store;
}

void TLDDisplay::LoadFromScheme(pugi::xml_node element)
{
    TLDElement::LoadFromScheme(element);
    // Either place that is no whole number puts both at 0, as older files
    // were read; a text the frame could not have stored (no whole number, or
    // beyond the display) is refused at conversion, naming it.
    const TWholeOption x = ReadWholeOption(Options(), QStringLiteral("x"), 0, MaxColumn);
    const TWholeOption y = ReadWholeOption(Options(), QStringLiteral("y"), 0, MaxRow);
    // Both places are taken only when both parse; x "3" with y "a" gives column 0 and row 0.
    const bool read = x.held && y.held;
    SetXPos(read ? *x.held : 0);
    SetYPos(read ? *y.held : 0);
    // Faults are noted per option: x "20" is held as 20 but is refused at conversion as beyond
    // MaxColumn, while y stays usable.
    NoteWholeFault(*xPos_, QStringLiteral("x"), QStringLiteral("column"), x, 0, MaxColumn);
    NoteWholeFault(*yPos_, QStringLiteral("y"), QStringLiteral("row"), y, 0, MaxRow);
    // The text is read from the element itself so that its surrounding blanks survive. It is then
    // added to Options so the save writes it the same way.
    const QString text = UntrimmedOption(element, QStringLiteral("text"));
    Options().Add(QStringLiteral("text"), text);
    SetText(text);
    SetTextColor(Options().GetValue(QStringLiteral("color")));
}

void TLDDisplay::SaveToScheme(pugi::xml_node element)
{
    Options().Add(QStringLiteral("x"), OptionText(*xPos_, QString::number(GetXPos())));
    Options().Add(QStringLiteral("y"), OptionText(*yPos_, QString::number(GetYPos())));
    Options().Add(QStringLiteral("text"), GetText());
    Options().Add(QStringLiteral("color"), GetTextColor());
    TLDElement::SaveToScheme(element);
}
