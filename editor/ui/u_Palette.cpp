/*
 * Builds the element palette: a fixed-width scroll area whose panel holds one picture button per
 * entry of the button table, each picture drawn from the library prototype of the button's class.
 * The palette keeps four picture lists (normal, active, disabled, pressed) indexed like the table.
 * Each button points at all four lists and copies one picture, by its ImageIndex, whenever its
 * state changes. UpdatePalette must run with a library for real symbols to appear: it redraws the
 * changed pictures, then calls setEnabled on every button, and that call copies the new pictures
 * in. Dragging a button past the drag distance asks the library for the prototype and starts a
 * copy drag that carries it.
 */
#include "u_Palette.h"

#include "DrawSurface.h"
#include "u_FlexDiagram.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"

#include <QApplication>
#include <QDrag>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

const std::array<TPaletteEntry, TElementPalette::ButtonCount>& PaletteEntries()
{
    // Function-local static built on the first call; its order fixes each button's ImageIndex and
    // so its place in the four picture lists.
    static const std::array<TPaletteEntry, TElementPalette::ButtonCount> entries{{
        {"btnMakeContact", "TLDMakeContact"},
        {"btnBreakContact", "TLDBreakContact"},
        {"btnAnalogContact", "TLDAnalogContact"},
        {"btnPositiveTransition", "TLDPositiveTransition"},
        {"btnNegativeTransition", "TLDNegativeTransition"},
        {"btnConstant", "TLDConstant"},
        {"btnRelayCoil", "TLDRelayCoil"},
        {"btnCellSMS", "TLDCellSMS"},
        {"btnCellVoice", "TLDCellVoice"},
        {"btnTimeOnDelay", "TLDTimeOnDelay"},
        {"btnTimeOffDelay", "TLDTimeOffDelay"},
        {"btnPulseCounter", "TLDPulseCounter"},
        {"btnTimeCounter", "TLDTimeCounter"},
        {"btnDigitalComparator", "TLDDigitalComparator"},
        {"btnAnalogComparator", "TLDAnalogComparator"},
        {"btnTimeComparator", "TLDTimeComparator"},
        {"btnDisplay", "TLDDisplay"},
    }};
    return entries;
}

// Starts at the picture size so that a button without lists still takes room in the column.
TCoolButton::TCoolButton(QWidget* parent) : QWidget(parent)
{
    setFixedSize(TElementPalette::PictureSize, TElementPalette::PictureSize);
}

void TCoolButton::TakeList(const TImageList*& slot, const TImageList* list)
{
    slot = list;
    // The button takes the size of the list's first picture; a null or empty list leaves the size
    // as it was.
    if (list && !list->isEmpty())
        setFixedSize(list->first().size());
    // Shows the normal or disabled look at once, so a button has a picture as soon as its lists
    // are set, provided ImageIndex was set first.
    DoMouseLeave();
}

void TCoolButton::setImages(const TImageList* list)
{
    TakeList(images_, list);
}
void TCoolButton::setActiveImages(const TImageList* list)
{
    TakeList(activeImages_, list);
}
void TCoolButton::setDisabledImages(const TImageList* list)
{
    TakeList(disabledImages_, list);
}
void TCoolButton::setDownImages(const TImageList* list)
{
    TakeList(downImages_, list);
}

void TCoolButton::setEnabled(bool value)
{
    QWidget::setEnabled(value);
    // QWidget::setEnabled does not touch picture_, so the picture is changed here. isEnabled also
    // reflects the parents, so under a disabled panel the button shows the disabled look even when
    // value is true.
    ChangeBitmap(ImageIndex, isEnabled() ? images_ : disabledImages_);
}

void TCoolButton::ChangeBitmap(int index, const TImageList* list)
{
    // The default ImageIndex of -1, or a missing list, keeps the old picture.
    if (!list || index < 0 || index >= list->size())
        return;
    picture_ = list->at(index);
    update();
}

void TCoolButton::DoMouseEnter()
{
    ChangeBitmap(ImageIndex, isEnabled() ? activeImages_ : disabledImages_);
}

void TCoolButton::DoMouseLeave()
{
    ChangeBitmap(ImageIndex, isEnabled() ? images_ : disabledImages_);
}

void TCoolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void TCoolButton::enterEvent(QEnterEvent* event)
{
    DoMouseEnter();
    QWidget::enterEvent(event);
}

void TCoolButton::leaveEvent(QEvent* event)
{
    DoMouseLeave();
    QWidget::leaveEvent(event);
}

void TCoolButton::mousePressEvent(QMouseEvent* event)
{
    // Without a pressed list, the disabled look stands in.
    ChangeBitmap(ImageIndex, downImages_ ? downImages_ : disabledImages_);
    // Only a left press can start a drag; a press with any other button clears the flag.
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TCoolButton::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // The flag is cleared before the emit so that one press starts at most one drag.
        // OnStartDrag runs inside the emit and blocks in QDrag::exec, so the next line runs only
        // after the drop.
        pressed_ = false;
        emit startDrag(this);
        // The drag ends with the mouse elsewhere: back to the normal look.
        DoMouseLeave();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TCoolButton::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    // The release always shows the hover look; leaveEvent puts back the normal look once the
    // pointer is gone.
    DoMouseEnter();
    QWidget::mouseReleaseEvent(event);
}

TElementPalette::TElementPalette(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("scroller"));
    // Room for a column of buttons with its margins and for the vertical
    // scroll bar that comes when the window is too low for all of them.
    setFixedWidth(PictureSize + 2 * Margin + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    const QString background = QStringLiteral("background-color: #F0F0F0;");
    // Only the widgets with these two object names get the face colour, so the names set above and
    // below must match this selector.
    setStyleSheet(QStringLiteral("QScrollArea#scroller, QWidget#tbrLibrary {") + background + "}");

    tbrLibrary = new QWidget;
    tbrLibrary->setObjectName(QStringLiteral("tbrLibrary"));
    auto* layout = new QVBoxLayout(tbrLibrary);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(0);
    // The lists are filled with empty tiles before any button exists, so every ImageIndex has a
    // picture when setImages calls ChangeBitmap. RedrawPictures later replaces the pictures in
    // place, so the list addresses the buttons hold stay valid.
    for (int i = 0; i < ButtonCount; ++i) {
        const std::array<QPixmap, 4> looks = DrawLooks(nullptr);
        normal << looks[0];
        active << looks[1];
        disabled << looks[2];
        pressed << looks[3];
    }
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new TCoolButton(tbrLibrary);
        button->setObjectName(QLatin1String(PaletteEntries()[size_t(i)].objectName));
        button->setCaption(QLatin1String(PaletteEntries()[size_t(i)].className));
        // ImageIndex is set before the lists, because setting a list shows the picture at the
        // current index.
        button->ImageIndex = i;
        button->setImages(&normal);
        button->setActiveImages(&active);
        button->setDisabledImages(&disabled);
        button->setDownImages(&pressed);
        connect(button, &TCoolButton::startDrag, this, &TElementPalette::OnStartDrag);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        buttons_[size_t(i)] = button;
    }
    layout->addStretch(1);
    setWidget(tbrLibrary);
    setWidgetResizable(true);
    // Stays disabled until UpdatePalette gets a canvas. Each button is also disabled on its own,
    // because disabling the panel alone leaves a button's picture unchanged.
    tbrLibrary->setEnabled(false);
    for (TCoolButton* button : buttons_)
        button->setEnabled(false);
}

TElementPalette::~TElementPalette() = default;

// Linear search by class name; returns nullptr when no button has that caption.
TCoolButton* TElementPalette::ButtonOf(const QString& className) const
{
    for (TCoolButton* button : buttons_)
        if (button->getCaption() == className)
            return button;
    return nullptr;
}

namespace {

const QColor Face(0xF0, 0xF0, 0xF0);

// Draws through another surface, but no single letter smaller than a given
// height: a smaller one is drawn at that height around the same centre, when
// it still lies within the room. Kinds whose symbols differ only by a letter
// (the analog contact, the transitions) stay told apart on a small picture.
class LegibleTextSurface final : public DrawSurface
{
  public:
    // room_ bounds where an enlarged letter may be placed; minPixels_ is the least pixel height
    // for a single letter.
    LegibleTextSurface(DrawSurface& inner, int minPixels, const QRect& room)
        : inner_(inner), minPixels_(minPixels), room_(room)
    {
    }

    void Polyline(const QPolygon& points) override
    {
        // Each call first copies this surface's pen, brush and font into the inner one, since the
        // element sets them only on the surface it is given.
        Sync();
        inner_.Polyline(points);
    }
    void Polygon(const QPolygon& points) override
    {
        Sync();
        inner_.Polygon(points);
    }
    void PolyBezier(const QPolygon& points) override
    {
        Sync();
        inner_.PolyBezier(points);
    }
    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        Sync();
        inner_.Ellipse(x1, y1, x2, y2);
    }
    void Rectangle(int x1, int y1, int x2, int y2) override
    {
        Sync();
        inner_.Rectangle(x1, y1, x2, y2);
    }
    void FillRect(const QRect& rect) override
    {
        Sync();
        inner_.FillRect(rect);
    }
    void TextOut(int x, int y, const QString& text) override
    {
        Sync();
        // Example: a letter at pixel size 6 whose box is centred on (20,20). With a least size of
        // 11, the box at size 11 is recentred on (20,20) and drawn at size 11 if it lies within
        // room_. Longer texts, and letters that would leave the room, keep their size.
        if (font.pixelSize < minPixels_ && text.size() == 1) {
            const QPoint centre = TextBox(x, y, text, font.pixelSize).center();
            const QRect size = TextBox(0, 0, text, minPixels_);
            const QRect larger =
                size.translated(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
            if (room_.contains(larger)) {
                // The larger size goes only into the inner font; the next Sync puts this surface's
                // font back.
                inner_.font.pixelSize = minPixels_;
                inner_.TextOut(larger.left(), larger.top(), text);
                return;
            }
        }
        inner_.TextOut(x, y, text);
    }

  protected:
    void DrawLine(QPoint from, QPoint to) override
    {
        Sync();
        inner_.MoveTo(from.x(), from.y());
        inner_.LineTo(to.x(), to.y());
    }
    // Only the pen position is passed on, without Sync, since nothing is drawn.
    void Moved(QPoint to) override { inner_.MoveTo(to.x(), to.y()); }

  private:
    void Sync()
    {
        inner_.pen = pen;
        inner_.brush = brush;
        inner_.font = font;
    }
    // Where TextOut at (x, y) puts the text: its top-left corner there.
    QRect TextBox(int x, int y, const QString& text, int pixelSize) const
    {
        QFont qfont(font.family);
        // Kept to at least 1 pixel so that a zero or negative size still makes a usable font.
        qfont.setPixelSize(std::max(1, pixelSize));
        const QFontMetrics metrics(qfont);
        return {x, y, metrics.horizontalAdvance(text), metrics.height()};
    }

    DrawSurface& inner_;
    int minPixels_;
    QRect room_;
};

// The element's symbol drawn into `box` of the picture (nothing without an
// element or a box).
void PaintSymbol(QPixmap& pixmap, TLDElement* element, const QRect& box)
{
    if (!element || box.isEmpty())
        return;
    QPainter painter(&pixmap);
    // The clip keeps inside the one-pixel border that Tile draws, so a symbol never covers the
    // border of the active and pressed looks.
    painter.setClipRect(QRect(1, 1, TElementPalette::PictureSize - 2, TElementPalette::PictureSize - 2));
    QPainterSurface surface(painter);
    // An enlarged letter must fit one pixel further in than the clip.
    LegibleTextSurface legible(
        surface, TElementPalette::MinLetterPixels,
        QRect(2, 2, TElementPalette::PictureSize - 4, TElementPalette::PictureSize - 4));
    // The prototype's placeholder name would only be noise on a button.
    element->PaintWithoutName(legible, box);
}

QPixmap Tile(const QColor& fill, const QColor& border)
{
    QPixmap pixmap(TElementPalette::PictureSize, TElementPalette::PictureSize);
    pixmap.fill(fill);
    // An invalid QColor means no border, as for the normal look.
    if (border.isValid()) {
        QPainter painter(&pixmap);
        painter.setPen(border);
        painter.drawRect(0, 0, TElementPalette::PictureSize - 1, TElementPalette::PictureSize - 1);
    }
    return pixmap;
}

// Grey and faded: each pixel's grey level moved two thirds of the way to the
// face colour.
QPixmap Faded(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            // The face red is 0xF0 (240). Black (grey 0) becomes (0 + 480) / 3 = 160, and white
            // (255) becomes 245.
            const int faded = (grey + 2 * Face.red()) / 3;
            line[x] = qRgb(faded, faded, faded);
        }
    }
    return QPixmap::fromImage(image);
}

// The part of the symbol its drawing covers (without the name), as fractions
// of the symbol's box: found by drawing it four times its size once.
QRectF DrawnPart(TLDElement& element)
{
    constexpr int Magnify = 4;
    constexpr int Pad = 8;
    const QSize size(element.SymbolWidth() * Magnify, element.SymbolHeight() * Magnify);
    // A symbol with zero width or height counts as filling its whole box.
    if (size.isEmpty())
        return {0, 0, 1, 1};
    // The pad around the magnified box catches strokes that reach past the box edges; they give
    // fractions below 0 or above 1.
    QImage image(size + QSize(2 * Pad, 2 * Pad), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QPainterSurface surface(painter);
        element.PaintWithoutName(surface, QRect(QPoint(Pad, Pad), size));
    }
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0)
                drawn |= QRect(x, y, 1, 1);
    }
    if (drawn.isEmpty())
        return {0, 0, 1, 1};
    // Example: a 20 x 10 symbol is drawn in an 80 x 40 box at (8,8). If its pixels span x 8..87
    // and y 8..27, the result is (0, 0, 1, 0.5).
    return {double(drawn.left() - Pad) / size.width(), double(drawn.top() - Pad) / size.height(),
            double(drawn.width()) / size.width(), double(drawn.height()) / size.height()};
}

} // namespace

QRect TElementPalette::SymbolBox(TLDElement& element)
{
    if (element.Width() <= 0 || element.Height() <= 0)
        return {};
    // The drawn part, not the whole box, fills the room: the empty band the
    // name leaves and the free space of tall symbols would only shrink it.
    const QRectF part = DrawnPart(element);
    // This leaves three pixels free on each side of the 40-pixel picture.
    const double room = PictureSize - 6;
    // The scale makes the drawn part, not the whole box, fill 34 pixels in its limiting direction.
    // Example: a 20 x 10 element whose drawn part is (0, 0, 1, 0.5) gets min(34/20, 34/5) = 1.7,
    // which gives a 34 x 17 box.
    const double scale =
        std::min(room / (part.width() * element.Width()), room / (part.height() * element.Height()));
    const int width = std::max(1, int(element.Width() * scale));
    const int height = std::max(1, int(element.Height() * scale));
    // Continuing the example: the part's centre (0.5, 0.25) becomes (17, 4.25), rounded to (17,
    // 4). The box's top-left is then (3, 16), and the drawn half is centred near (20, 20).
    const QPointF centre = QPointF(part.center().x() * width, part.center().y() * height);
    const QPoint middle(PictureSize / 2, PictureSize / 2);
    return {middle - centre.toPoint(), QSize(width, height)};
}

std::array<QPixmap, 4> TElementPalette::DrawLooks(TFlexSchemeControl* prototype)
{
    // The box is measured once for the three looks that draw the symbol.
    auto* element = dynamic_cast<TLDElement*>(prototype);
    // A prototype that is not a TLDElement, or no prototype at all, gives an empty box;
    // PaintSymbol then draws nothing and the looks are plain tiles.
    const QRect box = element ? SymbolBox(*element) : QRect();
    QPixmap normalLook = Tile(Face, QColor());
    PaintSymbol(normalLook, element, box);
    QPixmap activeLook = Tile(QColor(0xE5, 0xF1, 0xFB), QColor(0x00, 0x78, 0xD7));
    PaintSymbol(activeLook, element, box);
    QPixmap pressedLook = Tile(QColor(0xCC, 0xE4, 0xF7), QColor(0x00, 0x54, 0x99));
    // The pressed symbol moves one pixel right and down, so the button seems pushed in.
    PaintSymbol(pressedLook, element, box.translated(1, 1));
    // The disabled look is faded from the normal one, symbol included.
    return {normalLook, activeLook, Faded(normalLook), pressedLook};
}

void TElementPalette::RedrawPictures(const TLDControlsLibrary* library)
{
    for (int i = 0; i < ButtonCount; ++i) {
        TFlexSchemeControl* prototype =
            library ? library->Find(QLatin1String(PaletteEntries()[size_t(i)].className)) : nullptr;
        // Prototypes are compared by pointer: an unchanged pointer keeps its pictures, while a new
        // or vanished prototype is redrawn. The first call draws every entry, including those
        // without a prototype.
        if (drawn_ && drawnFrom_[size_t(i)] == prototype)
            continue;
        const std::array<QPixmap, 4> looks = DrawLooks(prototype);
        // Assigned by index into the same lists, so the buttons' pointers stay valid; a button
        // shows the new picture only at its next ChangeBitmap.
        normal[i] = looks[0];
        active[i] = looks[1];
        disabled[i] = looks[2];
        pressed[i] = looks[3];
        drawnFrom_[size_t(i)] = prototype;
    }
    drawn_ = true;
}

void TElementPalette::UpdatePalette(const TLDControlsLibrary* library, TFlexDiagram* canvas)
{
    library_ = library;
    // Pictures are redrawn before the setEnabled calls below, which copy them into the buttons.
    RedrawPictures(library);
    tbrLibrary->setEnabled(canvas != nullptr);
    for (TCoolButton* button : buttons_)
        button->setEnabled(tbrLibrary->isEnabled());
    if (!canvas)
        return;
    const IDevice device = canvas->GetDeviceNode();
    for (TCoolButton* button : buttons_) {
        const auto* element =
            library ? dynamic_cast<const TLDElement*>(library->Find(button->getCaption())) : nullptr;
        // A button stays disabled when its class is missing from the library, is not a TLDElement,
        // or is not supported by the canvas's device.
        button->setEnabled(element && element->IsSupportedBy(device));
    }
}

std::unique_ptr<TLDElementDragObject> TElementPalette::btnElementStartDrag(TCoolButton* sender) const
{
    TFlexSchemeControl* prototype = sender && library_ ? library_->Find(sender->getCaption()) : nullptr;
    if (!prototype)
        return nullptr;
    // The library's prototype itself is changed: the button's tooltip becomes its hint, with the
    // hint shown, and the drag object carries that same prototype.
    prototype->HintProp().SetValue(sender->toolTip());
    prototype->ShowHintProp().SetValue(true);
    return std::make_unique<TLDElementDragObject>(prototype);
}

void TElementPalette::OnStartDrag(TCoolButton* sender)
{
    std::unique_ptr<TLDElementDragObject> data = btnElementStartDrag(sender);
    if (!data)
        return;
    auto* drag = new QDrag(sender);
    drag->setPixmap(sender->Picture());
    // QDrag takes ownership of the mime data, hence the release; the QDrag itself is a child of
    // the button. exec blocks until the drop and offers only a copy.
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
}
