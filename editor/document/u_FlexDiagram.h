#pragma once

#include "device_conf.h"
#include "u_DeviceModel.h"
#include "u_DiagramFile.h"
#include "u_FlexPanel.h"
#include "u_FlexSchemeControl.h"
#include "u_LDConnector.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

class QMimeData;
class TFlexConnector;
class TFlexDiagram;
class TLDControlsLibrary;
class TLDElement;
class TLinkPointProp;

// A power rail: a black strip 5000 units wide along the left (side 0) or
// right (side 1) edge of a ladder canvas, with one link point per row on its
// inner edge. Rails keep the position they are given (no page clamping).
class TFlexBorder : public TFlexSchemeControl, public IFlexRail
{
  public:
    // The position, not the rail side of the same name.
    using TFlexControl::Left;

    static constexpr int32_t RailWidth = 5000;

    QString ClassName() const override { return QStringLiteral("TFlexBorder"); }

    // Side 1 moves the rail to the canvas's right edge, side 0 to x 0.
    void SetSide(int side);
    int GetSide() const override { return side_; }

    void Paint(DrawSurface& canvas, const QRect& paintRect) override;
    // The canvas's row count; 0 off a canvas.
    int GetDefaultLinkPointCount() const override;
    // Row i's point at y = cell x (i + 0.55), truncated, on the inner edge;
    // an index outside the rows gives half a cell.
    QPoint GetDefaultLinkPoint(int index) const override;
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }

  protected:
    friend class TFlexControl;
    TFlexBorder() = default;
    void ControlCreate() override;
    void PropChanged(TFlexProp& prop) override;

  private:
    const TFlexDiagram* Diagram() const;
    int side_ = IFlexRail::Left;
};

// Ordered from a rail link point index to the connector ends sitting on it;
// every end on a shared point is kept.
using TLinkPointPropsMap = std::multimap<int, std::pair<TFlexConnector*, int>>;

// The first link point index of the control whose position equals the
// document point exactly; -1 when none does.
int LinkPointIndexAt(const TFlexControl& control, QPoint point);

inline constexpr int MinZoomPercent = 10;
inline constexpr int MaxZoomPercent = 1000;
int ClampZoomPercent(int percent);
// Sets the clamped zoom and returns the zoom then in force.
int SetClampedScale(TFlexPanel& panel, int percent);

// The main cycle period of a new diagram.
inline const QString DefaultPeriod = QString::fromLatin1(DiagramFormat::DefaultPeriod);

// The ladder canvas: the drawing surface of one diagram page and the diagram
// document. A grid of rows and columns of square cells between two power
// rails; wires drawn from link points and checked on release; elements
// dropped from the palette; the device (held by id and looked up in the
// current device description document) and the device variable model.
class TFlexDiagram : public TFlexPanel
{
    Q_OBJECT
  public:
    static constexpr TColor HighlightColour = 0xC08C00;
    static constexpr TColor RefusedColour = 255;
    static constexpr int DefaultRefusedDelayMs = 500;

    explicit TFlexDiagram(QWidget* owner = nullptr);
    ~TFlexDiagram() override;

    void SetLibrary(TLDControlsLibrary* library) { library_ = library; }
    TLDControlsLibrary* Library() const { return library_; }

    // The device list of the current device description document; asked
    // whenever the device is looked up.
    void SetDeviceSource(std::function<IDevices()> source) { deviceSource_ = std::move(source); }
    // Keeps the device's id. A device with another id than the one held (or
    // the first one) gets a fresh device variable model; the same device
    // keeps the model and its marker initial values. A null device clears
    // the device and the model.
    void SetDevice(const IDevice& device);
    // The held device in the current document; null without one or when
    // the document has no device of that id.
    IDevice GetDeviceNode() const;
    int DeviceId() const { return deviceId_; }
    // Binds the model to the current document's device of the held id,
    // keeping its values; call whenever the device document is replaced.
    void RebindDevice();
    TDeviceModel* GetModel() const { return model_.get(); }
    // Sets (a value) or erases (none) the initial value of marker flag
    // `number` in the device variable model and records it in the history
    // as a change about the element, so it undoes together with the
    // element's option changes of the same group. Nothing without a model.
    void SetMarkerValue(const TFlexControl& about, int32_t number, std::optional<bool> value);

    int32_t CellSize() const { return cellSize_; }
    void SetCellSize(int32_t size);
    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return columnCount_; }
    // Below 1 becomes 1; grows to keep every control above the bottom.
    void SetRowCount(int rows);
    // Below 1 becomes 1; grows so that every element ends left of the
    // right rail: ceil((left + width - grid offset) / cell).
    void SetColumnCount(int columns);
    void SetDocumentHeight(int32_t height);
    void SetDocumentWidth(int32_t width);
    // Puts every connector end that sits on a rail link point back on that
    // point after the rails changed size.
    void ReanchorRailConnectors();

    TFlexBorder* LeftRail() const;
    TFlexBorder* RightRail() const;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    const QString& FileName() const { return fileName_; }
    // Sets the caption to the name as well.
    void SetFileName(const QString& name);
    const QString& Period() const { return period_; }
    void SetPeriod(const QString& period);
    int Build() const { return build_; }
    void SetBuild(int build) { build_ = build; }
    int SupportedBuild() const { return supportedBuild_; }
    void SetSupportedBuild(int build) { supportedBuild_ = build; }

    TLDElement* HighlightElement() const;
    int32_t LinkPointToleranceValue() const { return LinkPointTolerance(); }

    // All elements black, no highlighted element; not recorded.
    void ClearHighlight();
    // Every element's caption and hint anew; not recorded.
    void UpdateLanguage();

    // Called with the name of a diagram property after it changed.
    std::function<void(const QString&)> OnDiagramPropChanged;
    void PropChanged(const QString& name);

    // How long a refused wire stays red before it goes.
    void SetRefusedWireDelay(int ms) { refusedDelayMs_ = ms; }

    // Whether a drag carries an element from the palette.
    static bool IsElementDrag(const QMimeData* data);
    // Places a clone of the prototype in the grid cell under the client
    // point, as one history entry; the clone, or none (also for an element
    // the diagram's device does not support, and for a cell another element
    // takes up).
    TFlexControl* DropElement(const TFlexSchemeControl& prototype, QPoint client);
    // The top-left corner, in document units, of the grid cell that holds
    // the point; a point outside the grid finds the nearest cell.
    QPoint CellAt(QPoint doc) const;
    // Whether no element but those of `ignoring` (ids) takes up any part of
    // the rectangle (document units): no two elements ever share a cell.
    bool IsPlaceFree(const QRect& rect, const std::unordered_set<uint32_t>& ignoring = {}) const;

    // Reads a diagram file into this fresh canvas with history recording off
    // (DiagramFormat::Result). A file too old or too new is refused with its
    // message and nothing after the root's attributes is read. A file that
    // cannot be read (not XML, a number that is not one) throws
    // TDiagramFileError and leaves the canvas empty, without device and
    // without a file name, so nothing partial can be saved over the file. A
    // device id the list does not hold is kept with the file's model and
    // written back; it and elements of unknown classes are reported in a
    // message each, the device's naming the list's file (devicesFile). The
    // log gets the line of a bad period.
    virtual int LoadDiagram(const QString& fileName, IDevices devices, TLog* log = nullptr,
                            const QString& devicesFile = QString());
    // Replaces the file with exactly the bytes of DiagramBytes; a failure
    // throws TDiagramFileError and leaves the file as it was.
    virtual void SaveDiagram(const QString& fileName);
    // The device id the device list did not hold, with the file's model; it
    // is written while the canvas has no device of its own.
    const TKeptDevice& KeptDevice() const { return keptDevice_; }

    // Re-creation by class name: a connector, else an element of the
    // library (or the factory) restored from its saved form.
    std::unique_ptr<TFlexControl> CreateControl(const QString& className) override;
    TFlexControlState CaptureControl(const TFlexControl& control) const override;
    void RestoreControl(TFlexControl& control, const TFlexControlState& state) override;
    // A deleted element undoes its bookkeeping in the device variable model
    // (a marker contact's initial value); undo puts it back.
    void ControlRemoving(TFlexControl& control) override;

  signals:
    // True exactly while an element is highlighted (the page's Copy command).
    void highlightChanged(bool highlighted);

  protected:
    std::unique_ptr<TFlexConnector> CreateConnector() override;
    // Moved or resized elements never come to lie on another element.
    bool PlacesFree(const std::vector<std::pair<uint32_t, QRect>>& places) const override;
    void CanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) override;
    void CanvasMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos) override;
    void CanvasMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) override;
    bool CanvasMouseWheel(int delta) override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void SetHighlight(TLDElement* element);
    // Removes everything but the rails, the device and the file name.
    void DiscardDiagram();

    TFlexToolMode savedMode_ = ftmSelect;
    uint32_t highlightId_ = 0;
    bool connecting_ = false;
    int deviceId_ = -1;
    std::function<IDevices()> deviceSource_;
    std::unique_ptr<TDeviceModel> model_;
    TLDControlsLibrary* library_ = nullptr;
    uint32_t leftRail_ = 0;
    uint32_t rightRail_ = 0;
    int32_t cellSize_ = 100000;
    int rowCount_ = 0;
    int columnCount_ = 0;
    QString caption_;
    QString fileName_;
    QString period_ = DefaultPeriod;
    int build_ = 26;
    int supportedBuild_ = 10;
    int refusedDelayMs_ = DefaultRefusedDelayMs;
    TKeptDevice keptDevice_;
    std::map<uint32_t, std::function<void(TDeviceModel&)>> removedBookkeeping_;
};

// The diagram as its file holds it; sets the diagram's supported build.
QByteArray DiagramBytes(TFlexDiagram& diagram);
// The same as an XML tree, built into an empty document.
void BuildDiagramDocument(TFlexDiagram& diagram, pugi::xml_document& document);
// The same as text, for the change test: equal to the saved file's text
// exactly when saving now would write the same bytes.
QString DiagramToText(TFlexDiagram& diagram);
