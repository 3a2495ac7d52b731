/*
 * Implements the base canvas control and the text form of its saved state. Initialization clears
 * the property list, rebuilds it and then applies defaults. Id changes go through the owning
 * document when there is one, so its index follows. Property-change callbacks are passed to the
 * owner on both sides of the control's own PropChanged hook. SaveState and LoadState move the id
 * and property texts by name, and StateToText and StateFromText turn that state into lines and
 * back. TLinkPointIndex finds the first link point at a document point, either by walking the
 * points or through a hash table built once.
 */
#include "u_FlexControl.h"

#include "NumberFormat.h"
#include "u_FlexDocument.h"

TFlexControl::~TFlexControl() = default;

void TFlexControl::SetID(uint32_t id)
{
    // With an owner, ChangeId re-keys the document's id index and stores the id itself; writing
    // id_ directly there would leave that index pointing at the old id.
    if (owner_)
        owner_->ChangeId(*this, id);
    else
        id_ = id;
}

void TFlexControl::InitializeControl()
{
    // Clearing first means a second initialization starts from an empty list. CreateProperties
    // must precede ControlCreate, because the defaults are written into properties that have to
    // exist already.
    props_.Clear();
    CreateProperties();
    ControlCreate();
}

void TFlexControl::CreateProperties()
{
    name_ = &props_.Create<TStrProp>(QStringLiteral("Name"));
    left_ = &props_.Create<TIntProp>(QStringLiteral("Left"));
    top_ = &props_.Create<TIntProp>(QStringLiteral("Top"));
    width_ = &props_.Create<TIntProp>(QStringLiteral("Width"));
    height_ = &props_.Create<TIntProp>(QStringLiteral("Height"));
    hint_ = &props_.Create<TStrProp>(QStringLiteral("Hint"));
    showHint_ = &props_.Create<TBoolProp>(QStringLiteral("ShowHint"));
    tag_ = &props_.Create<TIntProp>(QStringLiteral("Tag"));
    transparency_ = &props_.Create<TIntProp>(QStringLiteral("Transparency"));
    // Only Visible and Selectable are given an explicit initial value (true).
    visible_ = &props_.Create<TBoolProp>(QStringLiteral("Visible"), true);
    selectable_ = &props_.Create<TBoolProp>(QStringLiteral("Selectable"), true);
}

void TFlexControl::ControlCreate() {}

void TFlexControl::PropChanged(TFlexProp&) {}

void TFlexControl::CopyControlFrom(const TFlexControl& source)
{
    // Properties are matched by name and copied as text, so a source of another class passes on
    // only the names both have.
    for (int i = 0; i < source.props_.Count(); ++i) {
        const TFlexProp& from = source.props_.At(i);
        if (TFlexProp* to = props_.Find(from.Name()))
            to->SetText(from.GetText());
    }
}

QPoint TFlexControl::GetDefaultLinkPoint(int) const
{
    return QPoint();
}

QPoint TFlexControl::LinkPointPos(int index) const
{
    const QPoint p = GetDefaultLinkPoint(index);
    // The default points are offsets from the top-left corner: Left 2000, Top 500 and a default
    // point (100, 300) give (2100, 800).
    return QPoint(Left() + p.x(), Top() + p.y());
}

namespace {

uint64_t PointKey(QPoint point)
{
    // Casting through uint32_t stops a negative y from sign-extending into the x half, so (-1, 0)
    // and (0, -1) get different keys.
    return (uint64_t(uint32_t(point.x())) << 32) | uint32_t(point.y());
}

} // namespace

TLinkPointIndex::TLinkPointIndex(const TFlexControl& control, size_t lookups) : control_(control)
{
    const int count = control.GetDefaultLinkPointCount();
    // The table is built only for two or more look-ups on at least 8 link points. Its positions
    // are taken here and do not follow later moves of the control.
    if (lookups < 2 || count < 8)
        return;
    tabled_ = true;
    table_.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        table_.emplace(PointKey(control.LinkPointPos(i)), i); // the first of a position stays
}

int TLinkPointIndex::Find(QPoint point) const
{
    if (tabled_) {
        const auto it = table_.find(PointKey(point));
        return it == table_.end() ? -1 : it->second;
    }
    for (int i = 0; i < control_.GetDefaultLinkPointCount(); ++i)
        if (control_.LinkPointPos(i) == point)
            return i;
    return -1;
}

void TFlexControl::Paint(DrawSurface&, const QRect&) {}

bool TFlexControl::IsPointInside(int x, int y) const
{
    if (!owner_)
        return false;
    return DocRect().contains(owner_->ClientToDoc(QPoint(x, y)));
}

void TFlexControl::PropChanging(TFlexProp& prop)
{
    if (owner_)
        owner_->NotifyPropChanging(*this, prop);
}

// The document re-indexes first (bands, connector ends), so the control's PropChanged and the
// document's change handlers both see indexes that match the new value.
void TFlexControl::PropChangedNotify(TFlexProp& prop)
{
    if (owner_)
        owner_->NotifyPropStored(*this, prop);
    PropChanged(prop);
    if (owner_)
        owner_->NotifyPropChanged(*this, prop);
}

TFlexControlState TFlexControl::SaveState() const
{
    TFlexControlState state;
    // ClassName is virtual, so the most derived name is saved; RecreateControl later uses it to
    // pick the class. The form field is left empty.
    state.className = ClassName();
    state.id = id_;
    for (int i = 0; i < props_.Count(); ++i)
        state.props.emplace_back(props_.At(i).Name(), props_.At(i).GetText());
    return state;
}

void TFlexControl::LoadState(const TFlexControlState& state)
{
    // Going through SetID keeps an owner's id index in step. Names the control lacks are ignored,
    // and properties missing from the state keep their current value.
    SetID(state.id);
    for (const auto& [name, text] : state.props)
        if (TFlexProp* prop = props_.Find(name))
            prop->SetText(text);
}

QString StateToText(const TFlexControlState& state)
{
    QString name;
    // The header line carries the Name property's value; if the name appears twice, the last one
    // wins.
    for (const auto& [prop, value] : state.props)
        if (prop == u"Name")
            name = value;
    QString text =
        QStringLiteral("object ") + EscapeLine(name) + QStringLiteral(": ") + state.className + u'\n';
    text += QStringLiteral("  ID = ") + QString::number(state.id) + u'\n';
    for (const auto& [prop, value] : state.props)
        text += QStringLiteral("  ") + prop + QStringLiteral(" = ") + EscapeLine(value) + u'\n';
    text += QStringLiteral("end\n");
    return text;
}

TFlexControlState StateFromText(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    const auto fail = [] { throw ConversionError("malformed control record"); };
    if (lines.isEmpty() || !lines[0].startsWith(QStringLiteral("object ")))
        fail();
    // Everything after the last colon is the class name. A missing colon gives -1 and fails. The
    // name in the header is not read back; it comes from its own property line.
    const qsizetype colon = lines[0].lastIndexOf(u':');
    if (colon < 2)
        fail();
    TFlexControlState state;
    state.className = lines[0].mid(colon + 1).trimmed();
    bool ended = false;
    // Reading stops at "end", so later lines, including the empty string left by the final
    // newline, are ignored.
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QString& line = lines[i];
        if (line == u"end") {
            ended = true;
            continue;
        }
        // The split is at the first " = ", so a value may contain " = " but a property name may
        // not.
        const qsizetype eq = line.indexOf(QStringLiteral(" = "));
        if (!line.startsWith(QStringLiteral("  ")) || eq < 0)
            fail();
        const QString prop = line.mid(2, eq - 2);
        const QString value = UnescapeLine(line.mid(eq + 3));
        // The ID line may stand anywhere before "end" and is kept out of props; without it the id
        // stays 0.
        if (prop == u"ID")
            state.id = StrToUInt32(value);
        else
            state.props.emplace_back(prop, value);
    }
    if (!ended)
        fail();
    return state;
}
