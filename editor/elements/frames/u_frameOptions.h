#pragma once

#include "device_conf.h"

#include "u_FlexDiagram.h"
#include <QMetaObject>
#include <QRect>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <pugixml.hpp>

#include <exception>
#include <utility>

class FormLanguage;
class FormTextTable;
class QComboBox;
class QLabel;
class QLineEdit;
class TFlexControl;
class TLDElement;

// The base of every element's option frame. A frame is made by the element
// (TLDElement::CreateOptionsFrame, from the frames registered with
// RegisterOptionFrames) for the diagram's device node and shown in the
// options window (TfrmOptions), which takes ownership of it. Its designed
// height decides the window's height; its width follows the window.
//
// A frame writes into its element as soon as one of its controls changes;
// only a user's choice writes, never a selection the frame makes itself.
// Frames that gather all their edits into one undo step open a pending group
// on the element's canvas (BeginPendingGroup); EndPendingAction ends it,
// exactly once, when the window closes.
class TframeOptions : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int DesignedWidth = 287;
    static constexpr int DesignedHeight = 98;

    TframeOptions(QWidget* owner, pugi::xml_node device);
    ~TframeOptions() override;

    // The diagram's device; a null device when the diagram has none.
    IDevice Device() const { return IDevice(device_); }

    // Stores the canvas whose history holds the pending group.
    virtual void SetDiagram(TFlexDiagram* diagram);
    TFlexDiagram* Diagram() const { return diagram_; }
    // Ends the pending group on the diagram's history, when both are set;
    // afterwards there is none, so a second call does nothing.
    virtual void EndPendingAction();
    bool HasPendingAction() const { return pendingGroup_; }

    // The frame's exit event: writes what a control holds but has not yet
    // written (the value edit of the constant). Called when the focus leaves
    // the frame and by the window when it is deactivated, before it hides.
    virtual void CommitOnExit() {}
    // Runs the exit event after taking the item typed into each editable
    // list, showing what they throw: however the frame is left, a typed
    // choice is kept as Enter keeps it.
    void FrameExit();

    // Repaints every child control, in child order (the focus entered the
    // frame).
    void FrameEnter();

    // The binder of the frame's text table (captions follow the language).
    FormLanguage* Language() const { return language_; }

  signals:
    // A modal dialog of the frame opens or closes. While one is open, the
    // options window does not close on deactivation.
    void modalChildOpened();
    void modalChildClosed();

  protected:
    // Begins a property-change group about the element on the diagram's
    // history with the caption as it stands; it becomes the frame's pending
    // group and the diagram the frame's diagram. Nothing without a diagram.
    void BeginPendingGroup(TFlexDiagram* diagram, const TFlexControl& element, const QString& caption);

    // A control of the frame with its object name (the key of its texts) at
    // its designed place.
    template <class W> W* AddControl(const char* name, const QRect& geometry)
    {
        auto* control = new W(this);
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(geometry);
        return control;
    }
    // A static text, right-justified unless told otherwise.
    QLabel* AddLabel(const char* name, const QString& text, const QRect& geometry,
                     Qt::Alignment alignment = Qt::AlignRight);

    // Data roles of a device pin entry of a combo box: the pin's name and
    // number (a copy, never a node of the device document).
    static constexpr int PinNameRole = Qt::UserRole;
    static constexpr int PinNumberRole = Qt::UserRole + 1;
    // Appends an entry per pin, in list order: its name followed by its
    // number ("DI1"), or by its number only when above 0 (numberAlways
    // false: "POW", "AI", "AI1").
    static void AddPinEntries(QComboBox& combo, const IDevicePins& pins, bool numberAlways = true);
    // The index of the first entry of that pin; -1 when none.
    static int FindPinEntry(const QComboBox& combo, const QString& name, int number);

    // Makes the list editable without ever taking typed text as an item of
    // its own, and keeps it showing what it holds: on Enter, when the list
    // is left and when the frame is left, typed text that names an item
    // chooses it (as a user's choice: activated is emitted), and text that
    // names none gives way to the selected item again (to an empty text when
    // none is selected).
    static void MakeEditableItemList(QComboBox& combo);
    // Chooses the item whose text is typed into the editable list, when it
    // is not the selected one; true when it did.
    static bool TakeTypedItem(QComboBox& combo);

    // Applies the frame's text table (replacing the one a base frame set),
    // linked to the language switch when the program has one.
    void SetTextTable(const FormTextTable& table);

    // Runs a handler; what it throws is shown in an error box through the
    // prompter and goes no further (nothing crosses the event loop).
    template <class F> void Guarded(F&& body) noexcept
    {
        try {
            std::forward<F>(body)();
        } catch (const std::exception& error) {
            ReportError(QString::fromUtf8(error.what()));
        } catch (...) {
            ReportError(QStringLiteral("Unknown error"));
        }
    }
    void ReportError(const QString& text) noexcept;

    // Marks a modal dialog of the frame as open for its lifetime.
    class ModalChild
    {
      public:
        explicit ModalChild(TframeOptions& frame) : frame_(&frame) { emit frame.modalChildOpened(); }
        ~ModalChild()
        {
            if (frame_)
                emit frame_->modalChildClosed();
        }
        ModalChild(const ModalChild&) = delete;
        ModalChild& operator=(const ModalChild&) = delete;

      private:
        QPointer<TframeOptions> frame_;
    };

    // The canvas the control lies on, when it is a ladder canvas.
    static TFlexDiagram* DiagramOf(const TFlexControl& control);
    // Repaints the canvas the control lies on, when it has one.
    static void RefreshCanvasOf(const TFlexControl& control);

  private:
    void FocusChanged(QWidget* old, QWidget* now);

    pugi::xml_node device_;
    QPointer<TFlexDiagram> diagram_;
    bool pendingGroup_ = false;
    FormLanguage* language_ = nullptr;
    QMetaObject::Connection focusWatch_;
};

// A frame that edits the element's name: used as it stands by the kinds
// that have nothing else to set, and the base of most other frames, which
// move the name label and edit to places of their own.
class TframeNameEditor : public TframeOptions
{
    Q_OBJECT
  public:
    static constexpr int DesignedHeight = 33;

    TframeNameEditor(QWidget* owner, TLDElement& element, pugi::xml_node device);

    TLDElement& Element() const { return element_; }

    // The name rows of the frame's text table; frames derived from this one
    // add them to their own tables.
    static void AddNameRows(FormTextTable& table);

    QLabel* lblName;
    QLineEdit* edtName;

  protected:
    // Renames the element on every keystroke, to whatever is typed (also ""
    // or a name another element has), and repaints its canvas.
    void edtNameChange(const QString& text);

  private:
    TLDElement& element_;
};
