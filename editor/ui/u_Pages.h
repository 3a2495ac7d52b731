#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class FormLanguage;
class QAction;
class QMenu;
class QTabWidget;
class TElementEntryError;
class TFlexDiagram;
class TLDControlsLibrary;
class TLDElement;
class TfrmCodeViewer;

struct THistoryCaptionInfo;
// The caption of a diagram's history entry in the active language; fixed
// when the entry is recorded, so a later switch leaves it as it was.
QString HistoryActionCaption(const THistoryCaptionInfo& info);

// The content of one tab page of the main window.
class TframeTab : public QWidget
{
    Q_OBJECT
  public:
    explicit TframeTab(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void UpdateLanguage() {}
};

// A diagram page: one ladder canvas with the commands Delete, Options, Copy
// and Paste in its popup menu, followed by the main window's page commands.
class TframeDiagram : public TframeTab
{
    Q_OBJECT
  public:
    TframeDiagram(QWidget* owner, TLDControlsLibrary* library, const QList<QAction*>& pageActions);
    ~TframeDiagram() override;

    TFlexDiagram* Canvas() const { return canvas_; }

    // Puts the selected ladder elements on the clipboard, in selection
    // order; false when no element is selected.
    virtual bool CopySelection();
    // Pastes the clipboard's elements; data the reader refuses pastes
    // nothing and says why.
    virtual void Paste();
    // What the user is told when one element of the clipboard is refused.
    QString PasteRefusalText(const TElementEntryError& error) const;
    // The canvas's element texts and the open options window's caption
    // follow the language in force.
    void UpdateLanguage() override;

    // Enables the commands for the canvas's selection and the clipboard.
    void CanvasNotify();
    // Deletes the one selected control and every wire no longer linked at
    // both ends, as one undo step.
    void actDeleteExecute();
    // Opens the options window of the one selected element, closing any
    // earlier one; the command stays off while the window is open.
    void actOptionsExecute();
    QWidget* OptionsWindow() const;
    // Closes the open options window the way losing the focus does: the
    // frame writes what it holds, its undo group ends, the window goes.
    // Nothing when none is open.
    void CloseOptionsWindow();

    QMenu* mnuPanel;
    QAction* actDelete;
    QAction* actOptions;
    QAction* actCopy;
    QAction* actPaste;

  private:
    void OptionsClosed();

    TFlexDiagram* canvas_;
    FormLanguage* language_ = nullptr;
};

// A code page: a code viewer filling the page.
class TframeCodeView : public TframeTab
{
    Q_OBJECT
  public:
    explicit TframeCodeView(QWidget* owner);
    void SetText(const QString& text);
    TfrmCodeViewer* Viewer() const { return viewer_; }

  private:
    TfrmCodeViewer* viewer_;
};

// One tab page of the main window and, for a diagram page, its code page.
struct TDiagramElements
{
    TDiagramElements(QTabWidget* pages, TframeTab* frame) : pages(pages), frame(frame) {}
    // Takes the page off the tab widget and deletes it.
    ~TDiagramElements();
    TDiagramElements(const TDiagramElements&) = delete;
    TDiagramElements& operator=(const TDiagramElements&) = delete;

    TframeDiagram* Diagram() const { return qobject_cast<TframeDiagram*>(frame); }
    TframeCodeView* Code() const { return qobject_cast<TframeCodeView*>(frame); }

    QTabWidget* pages;
    TframeTab* frame;
    TDiagramElements* partner = nullptr;  // on a code page: its diagram page
    TDiagramElements* codePage = nullptr; // on a diagram page: its code page
};

// The records of the open pages, in page order; owns them.
class TDiagrams
{
  public:
    int Count() const { return int(items_.size()); }
    TDiagramElements* At(int index) const;
    TDiagramElements* Of(const QWidget* frame) const;
    int IndexOf(const TDiagramElements* record) const;
    TDiagramElements* Append(std::unique_ptr<TDiagramElements> record);
    // Deletes the record and its page; nothing for one not in the list.
    void Remove(TDiagramElements* record);
    void Clear();

  private:
    std::vector<std::unique_ptr<TDiagramElements>> items_;
};

// A diagram page added as the last, active tab, captioned "No name".
std::unique_ptr<TDiagramElements> NewDiagramPage(QTabWidget* pages, const QList<QAction*>& actions,
                                                 TLDControlsLibrary* library);
// A code page added as the last, active tab; the caller captions it.
std::unique_ptr<TDiagramElements> NewCodePage(QTabWidget* pages);
