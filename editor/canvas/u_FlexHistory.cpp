/*
 * Records edits to a canvas document as undoable groups on a Qt undo stack. The document reports
 * each property change through PropChanging and PropChanged; a change made outside any group opens
 * an implicit group, which closes when its nesting depth returns to zero. Within a group, each
 * control id has a chain of records, and an open record of a kind keeps the values from before the
 * group's first change. Creation, destruction, reordering and caller-supplied closures get records
 * of their own. When the outermost group ends, Push reads the final values, drops records that
 * changed nothing and hands the rest to a THistoryGroupCommand; undo and redo replay them by id
 * through Replay and Apply.
 */
#include "u_FlexHistory.h"

#include "u_FlexConnector.h"

#include <algorithm>

namespace {

// The property of that name as the list would find it. The pack's geometry
// follows the name at the start of every control's list, and a connector's
// ends and route come first of their names in its own part of the list, so
// these are reached through the control: a walk over the list reads every
// property object before the one wanted, most of a connector's.
TFlexProp* PropNamed(const TFlexControl& control, const TFlexConnector* connector, const QString& name)
{
    if (name == u"Left")
        return &control.LeftProp();
    if (name == u"Top")
        return &control.TopProp();
    if (name == u"Width")
        return &control.WidthProp();
    if (name == u"Height")
        return &control.HeightProp();
    if (connector) {
        if (name == u"LinkA")
            return &connector->getLinkAProp();
        if (name == u"LinkB")
            return &connector->getLinkBProp();
        if (name == u"Points")
            return &connector->PointsProp();
    }
    // Any other name falls through to a search of the list; it gives null when no property bears
    // the name, and Read and Apply then skip that name.
    return control.Props().Find(name);
}

} // namespace

QString ActionSourceName(const TFlexControl* control)
{
    if (!control)
        return {};
    const QString& name = control->NameProp().Value();
    // A nameless control is named by its class in angle brackets: an unnamed control of class X
    // gives "<X>".
    return name.isEmpty() ? u'<' + control->ClassName() + u'>' : name;
}

// One row per history kind: a resource key and its English text. A %s marks where a property path
// or source name goes; texts ending in a space have the source name appended instead.
const std::array<THistoryCaptionText, 21> HistoryActionCaptions = {{
    {THistoryKind::PropAction, "IDS_55", "changing '%s' property"},
    {THistoryKind::PropGroup, "IDS_56", "change element properties"},
    {THistoryKind::DocRectAction, "IDS_57", "change position of "},
    {THistoryKind::OrderAction, "IDS_58", "change order of "},
    {THistoryKind::PointsAction, "IDS_59", "change points of "},
    {THistoryKind::PanelSizeMoveGroup, "IDS_60", "element moving"},
    {THistoryKind::PanelAlignGroup, "IDS_61", "element aligning"},
    {THistoryKind::PanelCreateControlsGroup, "IDS_62", "element creating"},
    {THistoryKind::PanelDestroyControlsGroup, "IDS_63", "element deleting"},
    {THistoryKind::ControlGroupAction, "IDS_64", "group elements"},
    {THistoryKind::ControlUngroupAction, "IDS_65", "ungroup elements"},
    {THistoryKind::PanelUngroupControlsGroup, "IDS_66", "ungroup control(s)"},
    {THistoryKind::PanelDuplicateGroup, "IDS_67", "duplicate control(s)"},
    {THistoryKind::PanelCloneGroup, "IDS_68", "clone control(s)"},
    {THistoryKind::PanelOrderGroup, "IDS_69", "change control(s) order"},
    {THistoryKind::PanelPointsGroup, "IDS_70", "change control(s) points"},
    {THistoryKind::PanelRerouteGroup, "IDS_71", "reroute control(s)"},
    {THistoryKind::PanelColorGroup, "IDS_72", "change control(s) color"},
    {THistoryKind::PanelPropsGroup, "IDS_73", "change control(s) properties"},
    {THistoryKind::ControlCreateGroup, "IDS_74", "creating '%s' element"},
    {THistoryKind::ControlDestroyGroup, "IDS_75", "destroying '%s' element"},
}};

const THistoryCaptionText& HistoryCaptionText(THistoryKind kind)
{
    // A linear search over the 21 rows.
    const auto row = std::find_if(HistoryActionCaptions.begin(), HistoryActionCaptions.end(),
                                  [kind](const THistoryCaptionText& text) { return text.kind == kind; });
    // A kind missing from the table falls back to the first row, the property caption.
    return row != HistoryActionCaptions.end() ? *row : HistoryActionCaptions.front();
}

QString CompleteHistoryCaption(const THistoryCaptionInfo& info, const QString& text)
{
    const auto format = [&text](const QString& value) {
        return QString(text).replace(QStringLiteral("%s"), value);
    };
    switch (info.kind) {
    case THistoryKind::PropAction:
        // A property that is not in its list has no path and no caption.
        return info.propPath.isEmpty() ? QString() : format(info.propPath);
    case THistoryKind::DocRectAction:
    case THistoryKind::OrderAction:
    case THistoryKind::PointsAction:
        // For example, "change position of " with source "Box1" gives "change position of Box1";
        // without a source the caption is empty.
        return info.hasSource ? text + info.sourceName : QString();
    case THistoryKind::ControlCreateGroup:
    case THistoryKind::ControlDestroyGroup:
        return info.hasSource ? format(info.sourceName) : QString();
    default:
        return text;
    }
}

QString DefaultHistoryCaption(const THistoryCaptionInfo& info)
{
    // This is the provider used when none is set. It fills in the untranslated English text.
    return CompleteHistoryCaption(info, QLatin1String(HistoryCaptionText(info.kind).english));
}

// One entry of the stack: the records of one group, kept in the order they
// were made; undo takes them back from the last to the first, redo makes
// them again from the first. The changes are already made when the entry is
// pushed, so its first redo does nothing; later undo and redo run with the
// history replaying (nothing recorded, connector ends not following their
// controls).
class THistoryGroupCommand final : public QUndoCommand
{
  public:
    THistoryGroupCommand(TFlexHistory& history, const QString& caption,
                         std::vector<TFlexHistory::Record> records)
        : QUndoCommand(caption), history_(history), records_(std::move(records))
    {
    }

    void undo() override
    {
        ++history_.replaying_;
        // Records are taken back in reverse, so a control destroyed late in the group is recreated
        // before earlier records (such as connector ends that were freed from it) are put back.
        for (auto record = records_.rbegin(); record != records_.rend(); ++record)
            history_.Replay(*record, true);
        --history_.replaying_;
    }

    void redo() override
    {
        // QUndoStack::push calls redo at once, and that first call must not apply the changes a
        // second time.
        if (first_) {
            first_ = false;
            return;
        }
        ++history_.replaying_;
        for (const TFlexHistory::Record& record : records_)
            history_.Replay(record, false);
        --history_.replaying_;
    }

  private:
    TFlexHistory& history_;
    std::vector<TFlexHistory::Record> records_;
    bool first_ = true;
};

TFlexHistory::TFlexHistory(TFlexDocument& document, QObject* parent)
    : QObject(parent), document_(document), captions_(DefaultHistoryCaption)
{
    // From here on, the document reports every property change of its controls to this history.
    document_.SetHistory(this);
    // The stack's index moves on push, undo and redo, and each move is passed on as changed.
    connect(&stack_, &QUndoStack::indexChanged, this, &TFlexHistory::changed);
}

TFlexHistory::~TFlexHistory()
{
    // The history is unhooked only if it is still the document's, so a history installed later
    // stays in place.
    if (document_.History() == this)
        document_.SetHistory(nullptr);
}

void TFlexHistory::Undo()
{
    // Moving the stack mid-group would replay changes over the records still being collected.
    if (!InGroup())
        stack_.undo();
}

void TFlexHistory::Redo()
{
    if (!InGroup())
        stack_.redo();
}

void TFlexHistory::Clear()
{
    stack_.clear();
    emit changed();
}

void TFlexHistory::SetCaptionProvider(std::function<QString(const THistoryCaptionInfo&)> provider)
{
    // An empty provider restores the default English captions.
    captions_ = provider ? std::move(provider) : DefaultHistoryCaption;
}

void TFlexHistory::BeginGroup(THistoryKind kind, const TFlexControl* source, const QString& caption)
{
    // A nested Begin only deepens the count. The outermost group's kind, source and caption stay
    // as they were set.
    if (groupDepth_++ > 0)
        return;
    implicit_ = false;
    propDepth_ = 0;
    groupKind_ = kind;
    // The source is kept by id and by name, so the caption can still be made if the control is
    // deleted before Push.
    groupSource_ = source ? source->ID() : 0;
    groupHasSource_ = source != nullptr;
    groupSourceName_ = ActionSourceName(source);
    groupCaption_ = caption;
    ClearRecords();
}

void TFlexHistory::BeginImplicit(THistoryKind kind)
{
    BeginGroup(kind);
    // This is set after BeginGroup, which clears it.
    implicit_ = true;
}

void TFlexHistory::EndGroup()
{
    // An unmatched End is ignored. Only the End that closes the outermost group pushes.
    if (groupDepth_ == 0 || --groupDepth_ > 0)
        return;
    Push();
    implicit_ = false;
    ClearRecords();
}

TFlexHistory::RecordKind TFlexHistory::KindOf(const TFlexControl& control, const TFlexProp& prop) const
{
    // The four geometry properties are compared by address, not by name.
    const bool geometry = &prop == &control.LeftProp() || &prop == &control.TopProp() ||
                          &prop == &control.WidthProp() || &prop == &control.HeightProp();
    if (auto* connector = dynamic_cast<const TFlexConnector*>(&control)) {
        // On a connector, its rectangle, both links and its route fall under one Points record, so
        // undo restores them as a set.
        if (geometry || &prop == &connector->getLinkAProp() || &prop == &connector->getLinkBProp() ||
            &prop == &connector->PointsProp())
            return RecordKind::Points;
        return RecordKind::Prop;
    }
    return geometry ? RecordKind::Rect : RecordKind::Prop;
}

// Gives the names a record of that kind stores. A change to any one name records them all: a
// change to Top on a box stores Left, Top, Width and Height.
std::span<const QString> TFlexHistory::PropsOf(RecordKind kind, const TFlexProp& prop)
{
    static const std::array<QString, 4> rect = {QStringLiteral("Left"), QStringLiteral("Top"),
                                                QStringLiteral("Width"), QStringLiteral("Height")};
    static const std::array<QString, 7> points = {
        QStringLiteral("LinkA"), QStringLiteral("LinkB"), QStringLiteral("Points"), QStringLiteral("Left"),
        QStringLiteral("Top"),   QStringLiteral("Width"), QStringLiteral("Height")};
    switch (kind) {
    case RecordKind::Rect:
        return rect;
    case RecordKind::Points:
        return points;
    default:
        // This span refers to the property's own name string, so it is valid only while the
        // property lives; PropChanging uses it at once.
        return {&prop.Name(), 1};
    }
}

// Only the names in the list are used, and their texts are ignored. A name no longer found is
// skipped, so the result may be shorter than the list and then compares unequal to it.
THistoryValues TFlexHistory::Read(const TFlexControl& control, const THistoryValues& names)
{
    THistoryValues values;
    values.reserve(names.size());
    const auto* connector = dynamic_cast<const TFlexConnector*>(&control);
    for (const auto& [name, text] : names)
        if (const TFlexProp* prop = PropNamed(control, connector, name))
            values.emplace_back(name, prop->GetText());
    return values;
}

// Walks the id's chain from the newest record back. For example, records of id 7 at places 2
// (Rect) and 5 (Prop) give recordsOf_[7] = 5 and records_[5].previous = 2.
TFlexHistory::Record* TFlexHistory::Find(RecordKind kind, uint32_t id)
{
    const auto latest = recordsOf_.find(id);
    if (latest == recordsOf_.end())
        return nullptr;
    for (uint32_t place = latest->second; place != NoRecord; place = records_[place].previous) {
        Record& record = records_[place];
        // A closed record no longer takes changes, so a later change opens a new record of the
        // same kind.
        if (record.kind == kind && !record.closed)
            return &record;
    }
    return nullptr;
}

bool TFlexHistory::CreatedInGroup(uint32_t id) const
{
    const auto latest = recordsOf_.find(id);
    if (latest == recordsOf_.end())
        return false;
    // Any creation of the id anywhere in the chain counts.
    for (uint32_t place = latest->second; place != NoRecord; place = records_[place].previous)
        if (records_[place].kind == RecordKind::Create)
            return true;
    return false;
}

void TFlexHistory::AddRecord(Record record)
{
    const auto place = uint32_t(records_.size());
    // The first record of an id becomes the chain's head. A later one links back to the old head
    // and replaces it: after places 2 and 5, the head is 5.
    const auto [latest, first] = recordsOf_.try_emplace(record.id, place);
    if (!first) {
        record.previous = latest->second;
        latest->second = place;
    }
    records_.push_back(std::move(record));
}

void TFlexHistory::DropRecords(uint32_t id)
{
    const auto latest = recordsOf_.find(id);
    if (latest == recordsOf_.end())
        return;
    // Dropped records stay in records_ until Push skips and erases them.
    for (uint32_t place = latest->second; place != NoRecord; place = records_[place].previous)
        records_[place].dropped = true;
    // Erasing the head makes the id's next record start a fresh chain.
    recordsOf_.erase(latest);
}

void TFlexHistory::ClearRecords()
{
    records_.clear();
    recordsOf_.clear();
}

void TFlexHistory::PropChanging(TFlexControl& control, const TFlexProp& prop)
{
    // While an implicit group is open, the depth counts nested changes, so changes set off by this
    // one (connector ends following) land in the same group.
    if (implicit_)
        ++propDepth_;
    if (!Recording())
        return;
    const RecordKind kind = KindOf(control, prop);
    if (groupDepth_ == 0) {
        BeginImplicit(kind == RecordKind::Rect     ? THistoryKind::DocRectAction
                      : kind == RecordKind::Points ? THistoryKind::PointsAction
                                                   : THistoryKind::PropAction);
        // The increment above did not run, because implicit_ was still false, so the depth starts
        // at one here.
        propDepth_ = 1;
    }
    // A control created in this group is captured whole at Push, so its changes need no records.
    if (CreatedInGroup(control.ID()))
        return;
    Record* record = Find(kind, control.ID());
    const std::span<const QString> names = PropsOf(kind, prop);
    // Only a connector's changes make records of its route.
    const auto* connector =
        kind == RecordKind::Points ? static_cast<const TFlexConnector*>(&control) : nullptr;
    if (!record) {
        AddRecord({.kind = kind, .id = control.ID(), .sourceName = ActionSourceName(&control)});
        record = &records_.back();
        record->before.reserve(names.size());
    }
    // Only the first value seen for each name is kept. If Left goes from 100 to 200 to 300 in one
    // group, the record holds 100, and Push reads 300.
    for (const QString& name : names) {
        const bool known = std::any_of(record->before.begin(), record->before.end(),
                                       [&name](const auto& value) { return value.first == name; });
        if (!known)
            if (const TFlexProp* p = PropNamed(control, connector, name))
                record->before.emplace_back(name, p->GetText());
    }
}

void TFlexHistory::PropChanged(TFlexControl&, const TFlexProp&)
{
    // When the change that opened the implicit group finishes, its depth returns to zero and the
    // group is pushed.
    if (implicit_ && propDepth_ > 0 && --propDepth_ == 0)
        EndGroup();
}

// Reads the final values while the control is still on the document and marks its records closed.
// Push drops any open record whose control is gone, so these would otherwise be lost.
void TFlexHistory::CloseRecords(const TFlexControl& control)
{
    const auto latest = recordsOf_.find(control.ID());
    if (latest == recordsOf_.end())
        return;
    for (uint32_t place = latest->second; place != NoRecord; place = records_[place].previous) {
        Record& record = records_[place];
        if (record.closed)
            continue;
        if (record.kind == RecordKind::Prop || record.kind == RecordKind::Rect ||
            record.kind == RecordKind::Points)
            record.after = Read(control, record.before);
        else if (record.kind == RecordKind::Order)
            record.indexAfter = document_.IndexOf(&control);
        record.closed = true;
    }
}

void TFlexHistory::RecordCreate(TFlexControl& control)
{
    // Nothing is recorded for a control that is not on this document.
    if (!Recording() || document_.IndexOf(&control) < 0)
        return;
    const bool own = groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::ControlCreateGroup, &control);
    // Earlier records under the id are cut off; the creation's state, captured at Push, covers
    // them.
    DropRecords(control.ID());
    AddRecord({.kind = RecordKind::Create, .id = control.ID(), .sourceName = ActionSourceName(&control)});
    if (own)
        EndGroup();
}

void TFlexHistory::DestroyControl(TFlexControl* control)
{
    if (!control || document_.IndexOf(control) < 0)
        return;
    const bool own = Recording() && groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::ControlDestroyGroup, control);
    // Ends are freed first, so the connectors' Points records come before the Destroy record. Undo
    // then recreates the control before putting the ends back on it.
    document_.DetachConnectorsFrom(*control);
    if (Recording()) {
        const uint32_t id = control->ID();
        if (CreatedInGroup(id)) {
            // A control created and destroyed in one group leaves no record at all.
            DropRecords(id);
        } else {
            CloseRecords(*control);
            AddRecord({.kind = RecordKind::Destroy,
                       .id = id,
                       .indexBefore = document_.IndexOf(control),
                       .closed = true,
                       .sourceName = ActionSourceName(control),
                       .payload = MakePayload(document_.CaptureControl(*control))});
        }
    }
    document_.Remove(control);
    if (own)
        EndGroup();
}

void TFlexHistory::ChangeOrder(TFlexControl& control, int index)
{
    const int before = document_.IndexOf(&control);
    if (before < 0)
        return;
    // The index is clamped to the list: with 5 controls, 9 becomes 4.
    index = std::clamp(index, 0, document_.Count() - 1);
    if (index == before)
        return;
    const bool own = Recording() && groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::OrderAction, &control);
    // Each control gets one Order record per group, which keeps the z-index from before the
    // group's first move.
    if (Recording() && !CreatedInGroup(control.ID()) && !Find(RecordKind::Order, control.ID()))
        AddRecord({.kind = RecordKind::Order,
                   .id = control.ID(),
                   .indexBefore = before,
                   .sourceName = ActionSourceName(&control)});
    document_.Insert(index, document_.Take(&control));
    if (own)
        EndGroup();
}

void TFlexHistory::RecordChange(const TFlexControl& about, std::function<void()> undo,
                                std::function<void()> redo)
{
    // Both closures are required; a missing one records nothing.
    if (!Recording() || !undo || !redo)
        return;
    const bool own = groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::PropGroup, &about);
    // The record is closed, so Push reads nothing for it and never counts it as unchanged.
    AddRecord({.kind = RecordKind::Change,
               .id = about.ID(),
               .closed = true,
               .sourceName = ActionSourceName(&about),
               .payload = MakePayload({}, std::move(undo), std::move(redo))});
    if (own)
        EndGroup();
}

QString TFlexHistory::Caption(const Record& first) const
{
    // A caption given to BeginGroup wins over any made one.
    if (!groupCaption_.isEmpty())
        return groupCaption_;
    THistoryCaptionInfo info;
    info.kind = groupKind_;
    // An implicit group, or a property group without a source, is named after its first record.
    // The path is the control's name, a dot and the first recorded property, for example
    // "Box1.Color".
    if (implicit_ || (groupKind_ == THistoryKind::PropAction && !groupHasSource_)) {
        info.hasSource = true;
        const TFlexControl* control = document_.FindControlById(first.id);
        info.sourceName = control ? ActionSourceName(control) : first.sourceName;
        if (!first.before.empty()) {
            const QString name = control ? control->NameProp().Value() : first.sourceName;
            info.propPath = name + u'.' + first.before.front().first;
        }
    } else {
        // Without a source of its own a group is about its first record's control.
        const uint32_t id = groupHasSource_ ? groupSource_ : first.id;
        info.hasSource = true;
        const TFlexControl* control = document_.FindControlById(id);
        // The name is taken from the live control first, then from the group's saved name, then
        // from the record's saved name.
        info.sourceName = control           ? ActionSourceName(control)
                          : groupHasSource_ ? groupSourceName_
                                            : first.sourceName;
    }
    return captions_(info);
}

void TFlexHistory::Push()
{
    // Each record still open reads its control's values now; a record that
    // changed nothing is left out. The entry then takes the records over.
    const Record* first = nullptr;
    for (Record& record : records_) {
        if (record.dropped)
            continue;
        if (!record.closed) {
            // The control is found by id, because a control may have been removed and recreated at
            // another address.
            TFlexControl* control = document_.FindControlById(record.id);
            if (!control) {
                record.dropped = true;
                continue;
            }
            switch (record.kind) {
            case RecordKind::Create:
                // The full state is captured at the end of the group, so redo recreates the
                // control with all of the group's changes.
                record.payload = MakePayload(document_.CaptureControl(*control));
                record.indexAfter = document_.IndexOf(control);
                break;
            case RecordKind::Order:
                record.indexAfter = document_.IndexOf(control);
                break;
            default:
                record.after = Read(*control, record.before);
                break;
            }
        }
        // A record whose values returned to their start is unchanged: Left going 100, 200, then
        // back to 100 is dropped.
        const bool unchanged =
            record.kind == RecordKind::Order
                ? record.indexBefore == record.indexAfter
                : (record.kind != RecordKind::Create && record.kind != RecordKind::Destroy &&
                   record.kind != RecordKind::Change && record.before == record.after);
        if (unchanged) {
            record.dropped = true;
            continue;
        }
        // Every Create and Destroy record gets a payload, because Replay reads payload->state.
        if (!record.payload && (record.kind == RecordKind::Create || record.kind == RecordKind::Destroy))
            record.payload = MakePayload({});
        if (!first)
            first = &record;
    }
    recordsOf_.clear();
    // A group that changed nothing pushes no entry.
    if (!first)
        return;
    // The caption is made before erase_if, which shifts the records and would leave first pointing
    // at another one.
    const QString caption = Caption(*first);
    std::erase_if(records_, [](const Record& record) { return record.dropped; });
    // QUndoStack::push takes ownership of the command.
    auto* group = new THistoryGroupCommand(*this, caption, std::move(records_));
    // The moved-from vector is cleared so the next group starts empty.
    records_.clear();
    stack_.push(group);
}

void TFlexHistory::Replay(const Record& record, bool undo)
{
    switch (record.kind) {
    case RecordKind::Create:
    case RecordKind::Destroy: {
        // Taking a creation back or destroying again removes the control;
        // the other two bring it back with its id, at its place.
        const TFlexControlState& state = record.payload->state;
        TFlexControl* control = document_.FindControlById(state.id);
        // The control is removed when a creation is undone or a destruction is redone.
        if ((record.kind == RecordKind::Create) == undo)
            document_.Remove(control);
        else if (!control)
            document_.RecreateControl(state, record.kind == RecordKind::Create ? record.indexAfter
                                                                               : record.indexBefore);
        break;
    }
    case RecordKind::Order:
        // Take gives nothing for a control that cannot be found, and the record is then skipped.
        if (auto control = document_.Take(document_.FindControlById(record.id)))
            document_.Insert(undo ? record.indexBefore : record.indexAfter, std::move(control));
        break;
    case RecordKind::Change:
        (undo ? record.payload->undo : record.payload->redo)();
        break;
    case RecordKind::Prop:
    case RecordKind::Rect:
    case RecordKind::Points:
        Apply(record.id, undo ? record.before : record.after);
        break;
    }
}

void TFlexHistory::Apply(uint32_t id, const THistoryValues& values)
{
    // The control is looked up by id, since a recreated control has a new address. A control that
    // is not found leaves the values unapplied.
    TFlexControl* control = document_.FindControlById(id);
    if (!control)
        return;
    const auto* connector = dynamic_cast<const TFlexConnector*>(control);
    for (const auto& [name, text] : values)
        if (TFlexProp* prop = PropNamed(*control, connector, name))
            prop->SetText(text);
}
