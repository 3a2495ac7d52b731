#pragma once

#include "u_FlexDiagram.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QVariantAnimation;
class TLDElement;
class TframeOptions;
class TfrmOptions;

// The floating options window of a diagram page: a borderless window that
// stays on top, lies along the bottom edge of the page (as wide as the page
// less two pixels) and hosts the option frame of the one selected element.
// It slides up into view, and it goes away as soon as it or the program
// loses the focus: the frame commits (its exit event), the window fades out,
// the canvas becomes a tab stop again and the window closes. Closing
// notifies the page, ends the frame's pending undo group and deletes the
// frame, all before control returns to the event loop, so no later action
// can join the frame's group.
//
// The page opens it with ShowFor:
//
//     TfrmOptions::ShowFor(element, diagram, page, [this](TfrmOptions*) {
//         /* enable the Options command again */ });
//
// which closes the page's open window first, makes the element's frame for
// the diagram's device and shows the window placed on the page. The window
// is a child of the page (deleted with it) but a window of its own.
class TfrmOptions : public QWidget
{
    Q_OBJECT
  public:
    // Animation and pause lengths in milliseconds; tests set them to 0.
    struct Timing
    {
        int slideMs = 300;
        int fadeMs = 300;
        // Events let through after closing the page's previous window.
        int replacePumpMs = 200;
    };
    // The timing windows get when none is given.
    static Timing& DefaultTiming();

    static constexpr int CaptionHeight = 16;
    static constexpr int DesignedClientWidth = 518;
    static constexpr int DesignedClientHeight = 200;

    explicit TfrmOptions(QWidget* owner = nullptr, Timing timing = DefaultTiming());
    ~TfrmOptions() override;

    // Opens the options window of the element on the page showing the
    // diagram: closes the page's open window (and lets events through for a
    // moment), makes the element's frame for the diagram's device, and shows
    // the window with the element's hint as caption, placed on the page's
    // bottom edge, with the focus. onDestroyed runs when the window closes.
    // Returns the window; none (and no window) when the element's kind has
    // no frame.
    static TfrmOptions* ShowFor(TLDElement& element, TFlexDiagram& diagram, QWidget& page,
                                std::function<void(TfrmOptions*)> onDestroyed = {});
    // The open options window of the page; none when there is none.
    static TfrmOptions* OpenOn(const QWidget& page);

    // The canvas whose tab stop the window switches off while it is shown.
    void SetDiagram(TFlexDiagram* diagram);
    // Shows three blanks followed by the text in the caption strip.
    void SetCaption(const QString& text);
    QString Caption() const;
    // The element whose hint the caption shows (ShowFor sets it), found on
    // the diagram by its id.
    void SetElement(const TLDElement& element);
    // Shows the element's hint again, as the language in force gives it.
    void UpdateLanguage();
    // Hosts the frame (taking ownership; a frame hosted before ends its group
    // and is deleted): the window's height becomes the frame's height + the
    // caption strip + 2 and the frame fills the rest. Nothing for a null
    // frame.
    void SetFrame(TframeOptions* frame);
    TframeOptions* Frame() const;
    // Width: the page's width less 2; bottom edge on the page's bottom edge,
    // left edge 1 pixel right of the page's left edge (screen coordinates).
    // A window narrower than the frame's controls scrolls the frame
    // sideways; it is then higher by the scroll bar.
    void PlaceOn(const QWidget& page);

    // Deactivation: the frame commits, the window fades out and hides, the
    // canvas is a tab stop again, and the window closes. Runs once. While a
    // modal dialog of the frame is open it is put off until the dialog has
    // closed, and then runs only when the program is still inactive.
    void FormDeactivate();
    bool Closing() const { return closing_; }

    // The controls of a frame that Tab and Shift+Tab walk, in reading order
    // (rows from the top, each from the left): those that take the focus by
    // Tab and are enabled and shown. The window walks them whatever order
    // the frame made them in, round from the last to the first, and stops on
    // nothing else (its own panels, the scroll area).
    static std::vector<QWidget*> TabStops(const QWidget& frame);

    // Called with the window when it closes (or is destroyed unclosed).
    std::function<void(TfrmOptions*)> OnOptionsDestroyed;

  protected:
    // Ctrl+Z, Ctrl+Y and Delete belong to this window while it is active:
    // its text fields use them, and nothing else takes them (the main
    // window's undo, redo and delete never act on the diagram from here).
    bool event(QEvent* event) override;
    // Esc closes the window as any close does, keeping its edits, and gives
    // the canvas the focus again.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab move through the frame's TabStops.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormShow();
    // Frame exit, fade and hide, the canvas's tab stop back; once.
    void Leave();
    void RecheckDeactivation();
    // The page's notification, the frame's pending group, the frame; once.
    void FormDestroy();
    void ModalChildOpened();
    void ModalChildClosed();
    void LayoutBody();
    void FadeOut();
    // The window's height at this width: the frame's designed height, the
    // caption strip and 2, and the scroll bar when the frame needs it.
    int HeightFor(int width) const;

    Timing timing_;
    QWidget* body_;
    QLabel* pnlCaption_;
    QWidget* pnlFrame_;
    QScrollArea* scroller_;
    int frameHeight_ = 0;
    // A Qt child of pnlFrame_, which owns it; deleted early when the window
    // closes, and then forgotten here by itself.
    QPointer<TframeOptions> frame_;
    QPointer<TFlexDiagram> diagram_;
    uint32_t elementId_ = 0;
    QPointer<QVariantAnimation> slide_;
    int slideOffset_ = 0;
    Qt::FocusPolicy canvasPolicy_ = Qt::StrongFocus;
    bool canvasPolicySaved_ = false;
    int modalChildren_ = 0;
    bool deactivationPutOff_ = false;
    bool wasActive_ = false;
    bool closing_ = false;
    bool destroyed_ = false;
    QMetaObject::Connection appDeactivation_;
};
