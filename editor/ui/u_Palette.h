#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class TFlexDiagram;
class TFlexSchemeControl;
class TLDControlsLibrary;
class TLDElement;
class TLDElementDragObject;

// A list of equally sized pictures, one per element kind.
using TImageList = QList<QPixmap>;

// A picture button: its picture comes from one of four image lists at
// ImageIndex, by state: normal, under the mouse, disabled, pressed. The
// picture changes only on those events and on setEnabled; disabling a parent
// alone leaves the old picture until setEnabled is called again.
class TCoolButton final : public QWidget
{
    Q_OBJECT
  public:
    explicit TCoolButton(QWidget* parent = nullptr);

    // The lists are not owned and must outlive the button. Setting one takes
    // the size of its pictures and shows the normal (or disabled) look.
    void setImages(const TImageList* list);
    void setActiveImages(const TImageList* list);
    void setDisabledImages(const TImageList* list);
    void setDownImages(const TImageList* list);

    // A plain field: setting it changes no picture by itself.
    int ImageIndex = -1;

    // Own state and that of every parent.
    bool isEnabled() const { return QWidget::isEnabled(); }
    // Sets the own state, then shows the normal or disabled picture.
    void setEnabled(bool value);

    // The element class name the button stands for (never translated).
    QString getCaption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

    // Copies picture `index` of the list into the button; nothing without a
    // list or for an index outside it.
    void ChangeBitmap(int index, const TImageList* list);
    void DoMouseEnter();
    void DoMouseLeave();

    const QPixmap& Picture() const { return picture_; }
    QSize sizeHint() const override { return {40, 40}; }

  signals:
    // The mouse moved the drag distance with the left button down.
    void startDrag(TCoolButton* sender);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void TakeList(const TImageList*& slot, const TImageList* list);

    const TImageList* images_ = nullptr;
    const TImageList* activeImages_ = nullptr;
    const TImageList* disabledImages_ = nullptr;
    const TImageList* downImages_ = nullptr;
    QPixmap picture_;
    QString caption_;
    QPoint pressAt_;
    bool pressed_ = false;
};

// The element palette: a vertical scroller ("scroller") holding a panel
// ("tbrLibrary") of seventeen picture buttons, one per element kind. The
// pictures are drawn from each kind's library prototype, so they look like
// the elements on the canvas.
class TElementPalette final : public QScrollArea
{
    Q_OBJECT
  public:
    static constexpr int ButtonCount = 17;
    static constexpr int PictureSize = 40;
    // Space around the column of buttons.
    static constexpr int Margin = 2;
    // The least height of a text in a picture, in pixels: a symbol's letter
    // (the analog contact's "A", the transitions' "P" and "N") stays
    // readable.
    static constexpr int MinLetterPixels = 11;

    explicit TElementPalette(QWidget* parent = nullptr);
    ~TElementPalette() override;

    // Enables the panel when there is a canvas and each button when the
    // library has a prototype of its class that the canvas's device supports;
    // redraws the pictures of prototypes it has not drawn yet. The library is
    // kept (not owned) for drags.
    void UpdatePalette(const TLDControlsLibrary* library, TFlexDiagram* canvas);

    // The drag data for a button: the library's prototype of its class, whose
    // hint becomes the button's hint. None without a prototype.
    std::unique_ptr<TLDElementDragObject> btnElementStartDrag(TCoolButton* sender) const;

    TCoolButton* Button(int index) const { return buttons_.at(size_t(index)); }
    TCoolButton* ButtonOf(const QString& className) const;
    QWidget* tbrLibrary = nullptr;
    TImageList normal;
    TImageList active;
    TImageList disabled;
    TImageList pressed;

    // The four looks of one prototype (or of an empty tile without one), in
    // the order normal, active, disabled, pressed.
    static std::array<QPixmap, 4> DrawLooks(TFlexSchemeControl* prototype);
    // Where a picture puts the element's symbol box: its drawing centred and
    // filling the picture but for a few pixels at the edges, proportions
    // kept. Empty for an element without size.
    static QRect SymbolBox(TLDElement& element);

  private:
    void RedrawPictures(const TLDControlsLibrary* library);
    void OnStartDrag(TCoolButton* sender);

    std::array<TCoolButton*, ButtonCount> buttons_{};
    std::array<const TFlexSchemeControl*, ButtonCount> drawnFrom_{};
    bool drawn_ = false;
    const TLDControlsLibrary* library_ = nullptr;
};

// The button table: object name and element class name by image index.
struct TPaletteEntry
{
    const char* objectName;
    const char* className;
};
const std::array<TPaletteEntry, TElementPalette::ButtonCount>& PaletteEntries();
