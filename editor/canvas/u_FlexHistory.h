#pragma once

#include "u_FlexDocument.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QUndoStack>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// The kinds of history entries, in the order a caption provider tests them.
// A group is begun with one of the group kinds; single changes made outside
// any group become an entry of the action kind that records them.
enum class THistoryKind {
    PropAction,         // one property of one control
    PropGroup,          // several properties of one element
    DocRectAction,      // position and size of one control
    OrderAction,        // z-order of one control
    PointsAction,       // route and ends of one connector
    PanelSizeMoveGroup, // moving or resizing the selection
    PanelAlignGroup,
    PanelCreateControlsGroup,
    PanelDestroyControlsGroup,
    ControlGroupAction,
    ControlUngroupAction,
    PanelUngroupControlsGroup,
    PanelDuplicateGroup,
    PanelCloneGroup,
    PanelOrderGroup,
    PanelPointsGroup,
    PanelRerouteGroup,
    PanelColorGroup,
    PanelPropsGroup,
    ControlCreateGroup,  // creating one control
    ControlDestroyGroup, // destroying one control
};

// What a caption is built from: the entry's kind, the name of the control it
// was begun for (ActionSourceName) and, for a property change, the property
// path ("<control name>.<property>").
struct THistoryCaptionInfo
{
    THistoryKind kind;
    bool hasSource = false;
    QString sourceName;
    QString propPath;
};

// The control's Name, or its class name in angle brackets when the name is
// empty; an empty text without a control.
QString ActionSourceName(const TFlexControl* control);

// The caption text of each kind: the key of the translated text and the
// English text, in the order the kinds are tested.
struct THistoryCaptionText
{
    THistoryKind kind;
    const char* key;
    const char* english;
};
extern const std::array<THistoryCaptionText, 21> HistoryActionCaptions;
const THistoryCaptionText& HistoryCaptionText(THistoryKind kind);

// The caption of an entry from its kind's text: "%s" replaced by the property
// path (a property change) or the control's name (creating or destroying a
// control), the name appended (position, order, points), the text alone for
// the groups. Empty when the entry lacks what its kind needs.
QString CompleteHistoryCaption(const THistoryCaptionInfo& info, const QString& text);

// English captions; the editor plugs in its translated ones.
QString DefaultHistoryCaption(const THistoryCaptionInfo& info);

// Named properties of one control as texts.
using THistoryValues = std::vector<std::pair<QString, QString>>;

// The undo history of one document on a QUndoStack. Every change of a
// property of a control on the document is recorded while recording is on;
// changes between BeginGroup and EndGroup make one entry (nested groups join
// the outer one), a change outside any group makes an entry of its own. An
// entry that changed nothing is dropped, and so is everything about a
// control made and destroyed within one group.
class TFlexHistory : public QObject, private IFlexHistory
{
    Q_OBJECT
  public:
    explicit TFlexHistory(TFlexDocument& document, QObject* parent = nullptr);
    ~TFlexHistory() override;

    TFlexDocument& Document() const { return document_; }
    QUndoStack& Stack() { return stack_; }

    // Entries, and the index of the entry the next Undo takes back (-1 when
    // there is none).
    int ActionCount() const { return stack_.count(); }
    int CurrentIndex() const { return stack_.index() - 1; }
    QString ActionCaption(int index) const { return stack_.text(index); }
    bool CanUndo() const { return stack_.canUndo(); }
    bool CanRedo() const { return stack_.canRedo(); }
    void Undo();
    void Redo();
    void Clear();

    // Recording: on after construction; off while a guard lives.
    bool Recording() const { return enabled_ && suspended_ == 0 && replaying_ == 0; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    class TRecordingOff
    {
      public:
        explicit TRecordingOff(TFlexHistory* history) : history_(history)
        {
            if (history_)
                ++history_->suspended_;
        }
        ~TRecordingOff()
        {
            if (history_)
                --history_->suspended_;
        }
        TRecordingOff(const TRecordingOff&) = delete;
        TRecordingOff& operator=(const TRecordingOff&) = delete;

      private:
        TFlexHistory* history_;
    };

    // A group with a kind (for its caption) and the control it is about.
    // A caption given here is used as it stands.
    void BeginGroup(THistoryKind kind, const TFlexControl* source = nullptr, const QString& caption = {});
    void EndGroup();
    bool InGroup() const { return groupDepth_ > 0; }

    // Records a control that has just joined the document.
    void RecordCreate(TFlexControl& control);
    // Records and destroys a control; connector ends attached to it are
    // freed first (recorded too). Destroys while recording is off as well.
    void DestroyControl(TFlexControl* control);
    // Moves a control to a z-index and records the move.
    void ChangeOrder(TFlexControl& control, int index);
    // Records a change, already made, of something outside the properties
    // (a model entry) that belongs with the control: undo runs `undo`, redo
    // runs `redo`. Joins the open group, else makes an entry of its own
    // about the control. Nothing while recording is off.
    void RecordChange(const TFlexControl& about, std::function<void()> undo, std::function<void()> redo);

    void SetCaptionProvider(std::function<QString(const THistoryCaptionInfo&)> provider);

  signals:
    // After every change of the entries or of the current index.
    void changed();

  private:
    friend class THistoryGroupCommand;

    enum class RecordKind { Create, Destroy, Prop, Rect, Points, Order, Change };
    // What only the records of a control made or destroyed (its saved form)
    // and of an outside change (its two functions) hold.
    struct RecordPayload
    {
        TFlexControlState state;
        std::function<void()> undo = {};
        std::function<void()> redo = {};
    };
    static std::unique_ptr<RecordPayload>
    MakePayload(TFlexControlState state, std::function<void()> undo = {}, std::function<void()> redo = {})
    {
        return std::unique_ptr<RecordPayload>(
            new RecordPayload{std::move(state), std::move(undo), std::move(redo)});
    }
    static constexpr uint32_t NoRecord = UINT32_MAX;
    struct Record
    {
        RecordKind kind;
        uint32_t id;
        THistoryValues before = {};
        THistoryValues after = {};
        int indexBefore = -1;
        int indexAfter = -1;
        bool closed = false;
        // Taken out of the group (a control made and destroyed in it), or
        // left out of the entry (it changed nothing).
        bool dropped = false;
        // The place of the control's record made before this one.
        uint32_t previous = NoRecord;
        QString sourceName = {};
        std::unique_ptr<RecordPayload> payload = {};
    };

    void PropChanging(TFlexControl& control, const TFlexProp& prop) override;
    void PropChanged(TFlexControl& control, const TFlexProp& prop) override;
    bool Replaying() const override { return replaying_ > 0; }

    RecordKind KindOf(const TFlexControl& control, const TFlexProp& prop) const;
    static std::span<const QString> PropsOf(RecordKind kind, const TFlexProp& prop);
    static THistoryValues Read(const TFlexControl& control, const THistoryValues& names);
    Record* Find(RecordKind kind, uint32_t id);
    bool CreatedInGroup(uint32_t id) const;
    void AddRecord(Record record);
    // Takes every record of the control out of the group.
    void DropRecords(uint32_t id);
    void ClearRecords();
    void CloseRecords(const TFlexControl& control);
    void BeginImplicit(THistoryKind kind);
    void Push();
    QString Caption(const Record& first) const;
    // Takes a record's change back (undo) or makes it again.
    void Replay(const Record& record, bool undo);
    void Apply(uint32_t id, const THistoryValues& values);

    TFlexDocument& document_;
    QUndoStack stack_;
    std::function<QString(const THistoryCaptionInfo&)> captions_;
    bool enabled_ = true;
    int suspended_ = 0;
    int replaying_ = 0;

    int groupDepth_ = 0;
    bool implicit_ = false;
    int propDepth_ = 0;
    THistoryKind groupKind_ = THistoryKind::PropAction;
    uint32_t groupSource_ = 0;
    QString groupSourceName_;
    bool groupHasSource_ = false;
    QString groupCaption_;
    std::vector<Record> records_;
    // The place in records_ of each control's latest record, from which its
    // records are chained back (Record::previous), so that a group touching
    // many controls finds each one's records in constant time.
    std::unordered_map<uint32_t, uint32_t> recordsOf_;
};
