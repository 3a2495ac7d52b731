#include "u_FlexHistory.h"

#include "u_FlexConnector.h"

#include <algorithm>

QString ActionSourceName(const TFlexControl* control)
{
    if (!control)
        return {};
    const QString& name = control->NameProp().Value();
    return name.isEmpty() ? u'<' + control->ClassName() + u'>' : name;
}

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
    const auto row = std::find_if(HistoryActionCaptions.begin(), HistoryActionCaptions.end(),
                                  [kind](const THistoryCaptionText& text) { return text.kind == kind; });
    return row != HistoryActionCaptions.end() ? *row : HistoryActionCaptions.front();
}

QString CompleteHistoryCaption(const THistoryCaptionInfo& info, const QString& text)
{
    const auto format = [&text](const QString& value) { return QString(text).replace(QStringLiteral("%s"), value); };
    switch (info.kind) {
    case THistoryKind::PropAction:
        // A property that is not in its list has no path and no caption.
        return info.propPath.isEmpty() ? QString() : format(info.propPath);
    case THistoryKind::DocRectAction:
    case THistoryKind::OrderAction:
    case THistoryKind::PointsAction:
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
    return CompleteHistoryCaption(info, QLatin1String(HistoryCaptionText(info.kind).english));
}

// One entry of the stack: the actions of one group. The changes are already
// made when the entry is pushed, so its first redo does nothing; later undo
// and redo run with the history replaying (nothing recorded, connector ends
// not following their controls).
class THistoryGroupCommand final : public QUndoCommand
{
public:
    THistoryGroupCommand(TFlexHistory& history, const QString& caption) : QUndoCommand(caption), history_(history) {}

    void undo() override
    {
        ++history_.replaying_;
        QUndoCommand::undo();
        --history_.replaying_;
    }

    void redo() override
    {
        if (first_) {
            first_ = false;
            return;
        }
        ++history_.replaying_;
        QUndoCommand::redo();
        --history_.replaying_;
    }

private:
    TFlexHistory& history_;
    bool first_ = true;
};

THistoryAction::THistoryAction(TFlexHistory& history, uint32_t id, QUndoCommand* parent)
    : QUndoCommand(parent), history_(history), id_(id)
{
}

TFlexDocument& THistoryAction::Document() const
{
    return history_.Document();
}

TFlexControl* THistoryAction::Control() const
{
    return history_.Document().FindControlById(id_);
}

TControlCreateHistoryAction::TControlCreateHistoryAction(TFlexHistory& history, TFlexControlState state, int index,
                                                         QUndoCommand* parent)
    : THistoryAction(history, state.id, parent), state_(std::move(state)), index_(index)
{
}

void TControlCreateHistoryAction::undo()
{
    Document().Remove(Control());
}

void TControlCreateHistoryAction::redo()
{
    if (!Control())
        Document().RecreateControl(state_, index_);
}

TControlDestroyHistoryAction::TControlDestroyHistoryAction(TFlexHistory& history, TFlexControlState state, int index,
                                                           QUndoCommand* parent)
    : THistoryAction(history, state.id, parent), state_(std::move(state)), index_(index)
{
}

void TControlDestroyHistoryAction::undo()
{
    if (!Control())
        Document().RecreateControl(state_, index_);
}

void TControlDestroyHistoryAction::redo()
{
    Document().Remove(Control());
}

TPropHistoryAction::TPropHistoryAction(TFlexHistory& history, uint32_t id, Values before, Values after,
                                       QUndoCommand* parent)
    : THistoryAction(history, id, parent), before_(std::move(before)), after_(std::move(after))
{
}

void TPropHistoryAction::Apply(const Values& values)
{
    TFlexControl* control = Control();
    if (!control)
        return;
    for (const auto& [name, text] : values)
        if (TFlexProp* prop = control->Props().Find(name))
            prop->SetText(text);
}

TOrderHistoryAction::TOrderHistoryAction(TFlexHistory& history, uint32_t id, int before, int after,
                                         QUndoCommand* parent)
    : THistoryAction(history, id, parent), before_(before), after_(after)
{
}

void TOrderHistoryAction::MoveTo(int index)
{
    if (auto control = Document().Take(Control()))
        Document().Insert(index, std::move(control));
}

TFlexHistory::TFlexHistory(TFlexDocument& document, QObject* parent)
    : QObject(parent), document_(document), captions_(DefaultHistoryCaption)
{
    document_.SetHistory(this);
    connect(&stack_, &QUndoStack::indexChanged, this, &TFlexHistory::changed);
}

TFlexHistory::~TFlexHistory()
{
    if (document_.History() == this)
        document_.SetHistory(nullptr);
}

void TFlexHistory::Undo()
{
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
    captions_ = provider ? std::move(provider) : DefaultHistoryCaption;
}

void TFlexHistory::BeginGroup(THistoryKind kind, const TFlexControl* source, const QString& caption)
{
    if (groupDepth_++ > 0)
        return;
    implicit_ = false;
    propDepth_ = 0;
    groupKind_ = kind;
    groupSource_ = source ? source->ID() : 0;
    groupHasSource_ = source != nullptr;
    groupSourceName_ = ActionSourceName(source);
    groupCaption_ = caption;
    ClearRecords();
}

void TFlexHistory::BeginImplicit(THistoryKind kind)
{
    BeginGroup(kind);
    implicit_ = true;
}

void TFlexHistory::EndGroup()
{
    if (groupDepth_ == 0 || --groupDepth_ > 0)
        return;
    Push();
    implicit_ = false;
    ClearRecords();
}

TFlexHistory::RecordKind TFlexHistory::KindOf(const TFlexControl& control, const TFlexProp& prop) const
{
    const bool geometry = &prop == &control.LeftProp() || &prop == &control.TopProp()
        || &prop == &control.WidthProp() || &prop == &control.HeightProp();
    if (auto* connector = dynamic_cast<const TFlexConnector*>(&control)) {
        if (geometry || &prop == &connector->getLinkAProp() || &prop == &connector->getLinkBProp()
            || &prop == &connector->PointsProp())
            return RecordKind::Points;
        return RecordKind::Prop;
    }
    return geometry ? RecordKind::Rect : RecordKind::Prop;
}

QStringList TFlexHistory::PropsOf(RecordKind kind, const TFlexControl&, const TFlexProp& prop)
{
    switch (kind) {
    case RecordKind::Rect:
        return {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"), QStringLiteral("Height")};
    case RecordKind::Points:
        return {QStringLiteral("LinkA"), QStringLiteral("LinkB"), QStringLiteral("Points"), QStringLiteral("Left"),
                QStringLiteral("Top"), QStringLiteral("Width"), QStringLiteral("Height")};
    default:
        return {prop.Name()};
    }
}

TPropHistoryAction::Values TFlexHistory::Read(const TFlexControl& control, const TPropHistoryAction::Values& names)
{
    TPropHistoryAction::Values values;
    for (const auto& [name, text] : names)
        if (const TFlexProp* prop = control.Props().Find(name))
            values.emplace_back(name, prop->GetText());
    return values;
}

TFlexHistory::Record* TFlexHistory::Find(RecordKind kind, uint32_t id)
{
    const auto places = recordsOf_.find(id);
    if (places == recordsOf_.end())
        return nullptr;
    for (size_t place : places->second) {
        Record& record = records_[place];
        if (record.kind == kind && !record.closed)
            return &record;
    }
    return nullptr;
}

bool TFlexHistory::CreatedInGroup(uint32_t id) const
{
    const auto places = recordsOf_.find(id);
    return places != recordsOf_.end()
        && std::any_of(places->second.begin(), places->second.end(),
                       [this](size_t place) { return records_[place].kind == RecordKind::Create; });
}

void TFlexHistory::AddRecord(Record record)
{
    recordsOf_[record.id].push_back(records_.size());
    records_.push_back(std::move(record));
}

void TFlexHistory::DropRecords(uint32_t id)
{
    const auto places = recordsOf_.find(id);
    if (places == recordsOf_.end())
        return;
    for (size_t place : places->second)
        records_[place].dropped = true;
    recordsOf_.erase(places);
}

void TFlexHistory::ClearRecords()
{
    records_.clear();
    recordsOf_.clear();
}

void TFlexHistory::PropChanging(TFlexControl& control, const TFlexProp& prop)
{
    if (implicit_)
        ++propDepth_;
    if (!Recording())
        return;
    const RecordKind kind = KindOf(control, prop);
    if (groupDepth_ == 0) {
        BeginImplicit(kind == RecordKind::Rect     ? THistoryKind::DocRectAction
                      : kind == RecordKind::Points ? THistoryKind::PointsAction
                                                   : THistoryKind::PropAction);
        propDepth_ = 1;
    }
    if (CreatedInGroup(control.ID()))
        return;
    Record* record = Find(kind, control.ID());
    if (!record) {
        AddRecord({kind, control.ID(), {}, {}, {}, -1, -1, false, ActionSourceName(&control)});
        record = &records_.back();
    }
    for (const QString& name : PropsOf(kind, control, prop)) {
        const bool known = std::any_of(record->before.begin(), record->before.end(),
                                       [&name](const auto& value) { return value.first == name; });
        if (!known)
            if (const TFlexProp* p = control.Props().Find(name))
                record->before.emplace_back(name, p->GetText());
    }
}

void TFlexHistory::PropChanged(TFlexControl&, const TFlexProp&)
{
    if (implicit_ && propDepth_ > 0 && --propDepth_ == 0)
        EndGroup();
}

void TFlexHistory::CloseRecords(const TFlexControl& control)
{
    const auto places = recordsOf_.find(control.ID());
    if (places == recordsOf_.end())
        return;
    for (size_t place : places->second) {
        Record& record = records_[place];
        if (record.closed)
            continue;
        if (record.kind == RecordKind::Prop || record.kind == RecordKind::Rect || record.kind == RecordKind::Points)
            record.after = Read(control, record.before);
        else if (record.kind == RecordKind::Order)
            record.indexAfter = document_.IndexOf(&control);
        record.closed = true;
    }
}

void TFlexHistory::RecordCreate(TFlexControl& control)
{
    if (!Recording() || document_.IndexOf(&control) < 0)
        return;
    const bool own = groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::ControlCreateGroup, &control);
    DropRecords(control.ID());
    AddRecord({RecordKind::Create, control.ID(), {}, {}, {}, -1, -1, false, ActionSourceName(&control)});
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
    document_.DetachConnectorsFrom(*control);
    if (Recording()) {
        const uint32_t id = control->ID();
        if (CreatedInGroup(id)) {
            DropRecords(id);
        } else {
            CloseRecords(*control);
            Record record{RecordKind::Destroy, id, {}, {}, document_.CaptureControl(*control), -1, -1, true,
                          ActionSourceName(control)};
            record.indexBefore = document_.IndexOf(control);
            AddRecord(std::move(record));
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
    index = std::clamp(index, 0, document_.Count() - 1);
    if (index == before)
        return;
    const bool own = Recording() && groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::OrderAction, &control);
    if (Recording() && !CreatedInGroup(control.ID()) && !Find(RecordKind::Order, control.ID()))
        AddRecord({RecordKind::Order, control.ID(), {}, {}, {}, before, -1, false, ActionSourceName(&control)});
    document_.Insert(index, document_.Take(&control));
    if (own)
        EndGroup();
}

void TFlexHistory::RecordChange(const TFlexControl& about, std::function<void()> undo, std::function<void()> redo)
{
    if (!Recording() || !undo || !redo)
        return;
    const bool own = groupDepth_ == 0;
    if (own)
        BeginGroup(THistoryKind::PropGroup, &about);
    Record record{RecordKind::Change, about.ID(), {}, {}, {}, -1, -1, true, ActionSourceName(&about)};
    record.undo = std::move(undo);
    record.redo = std::move(redo);
    AddRecord(std::move(record));
    if (own)
        EndGroup();
}

QString TFlexHistory::Caption() const
{
    if (!groupCaption_.isEmpty())
        return groupCaption_;
    THistoryCaptionInfo info;
    info.kind = groupKind_;
    const Record& first = records_.front();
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
        info.sourceName = control ? ActionSourceName(control) : groupHasSource_ ? groupSourceName_ : first.sourceName;
    }
    return captions_(info);
}

void TFlexHistory::Push()
{
    std::vector<Record> kept;
    for (Record& record : records_) {
        if (record.dropped)
            continue;
        TFlexControl* control = document_.FindControlById(record.id);
        if (!record.closed) {
            if (!control)
                continue;
            switch (record.kind) {
            case RecordKind::Create:
                record.state = document_.CaptureControl(*control);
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
        const bool unchanged = record.kind == RecordKind::Order
            ? record.indexBefore == record.indexAfter
            : (record.kind != RecordKind::Create && record.kind != RecordKind::Destroy
               && record.kind != RecordKind::Change && record.before == record.after);
        if (!unchanged)
            kept.push_back(std::move(record));
    }
    records_ = std::move(kept);
    recordsOf_.clear();
    if (records_.empty())
        return;
    auto* group = new THistoryGroupCommand(*this, Caption());
    for (Record& record : records_) {
        switch (record.kind) {
        case RecordKind::Create:
            new TControlCreateHistoryAction(*this, record.state, record.indexAfter, group);
            break;
        case RecordKind::Destroy:
            new TControlDestroyHistoryAction(*this, record.state, record.indexBefore, group);
            break;
        case RecordKind::Order:
            new TOrderHistoryAction(*this, record.id, record.indexBefore, record.indexAfter, group);
            break;
        case RecordKind::Rect:
            new TDocRectHistoryAction(*this, record.id, record.before, record.after, group);
            break;
        case RecordKind::Points:
            new TPointsHistoryAction(*this, record.id, record.before, record.after, group);
            break;
        case RecordKind::Prop:
            new TPropHistoryAction(*this, record.id, record.before, record.after, group);
            break;
        case RecordKind::Change:
            new TChangeHistoryAction(std::move(record.undo), std::move(record.redo), group);
            break;
        }
    }
    stack_.push(group);
}
