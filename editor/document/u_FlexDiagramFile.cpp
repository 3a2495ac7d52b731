// The diagram file operations of the ladder canvas: reading a *.lds file into
// a fresh canvas, writing it, and the text form the change test compares.

#include "u_FlexDiagram.h"

#include "Prompter.h"
#include "u_DiagramFile.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LDLibrary.h"
#include "u_LangManager.h"
#include "u_XmlUtil.h"

namespace {

// Empty text shows nothing, so callers can pass a message that is only set in some cases, such as
// the unmatched-device warning.
void Show(PromptKind kind, const QString& text)
{
    if (!text.isEmpty())
        ShowLangBox(kind, text);
}

// Copies the pointers up to their TIOInterface base, so one writer call serves both elements and
// connectors.
template <class T> std::vector<TIOInterface*> Writers(const std::vector<T*>& objects)
{
    return std::vector<TIOInterface*>(objects.begin(), objects.end());
}

} // namespace

int TFlexDiagram::LoadDiagram(const QString& fileName, IDevices devices, TLog* log,
                              const QString& devicesFile)
{
    // Recording stays off for the whole load, so the controls read from the file never become undo
    // entries.
    const TFlexHistory::TRecordingOff recordingOff(&History());
    QString unmatched;
    pugi::xml_document document;
    try {
        // A grid the canvas cannot hold is refused from the root's
        // attributes, before the rest of a file of any size is read.
        CheckDiagramHead(fileName, RowCount(), ColumnCount());
        LoadDiagramDocument(document, fileName);
    } catch (const TDiagramFileError&) {
        // A grid refused from the head or an unreadable file leaves only the rails, then the same
        // error goes on to the caller.
        DiscardDiagram();
        throw;
    }
    const pugi::xml_node root = document.document_element();
    try {
        const TDiagramHeader header = ReadDiagramHeader(root, log);
        // Missing rows or columns are checked as the current counts, and all of this happens
        // before anything on the canvas changes.
        CheckDiagramGrid(header.rows.value_or(RowCount()), header.columns.value_or(ColumnCount()),
                         header.cellSize);
        // The cell size first, so that rows and columns are sized with it.
        SetCellSize(header.cellSize);
        if (header.rows)
            SetRowCount(*header.rows);
        if (header.columns)
            SetColumnCount(*header.columns);
        SetBuild(header.build);
        SetSupportedBuild(header.supportedBuild);
        const TVersionVerdict verdict = CheckDiagramVersion(header.build, header.supportedBuild, fileName);
        // A refused version returns with the header values already set but no period, device,
        // title, model or elements read.
        if (verdict.result != DiagramFormat::Loaded) {
            for (const QString& message : verdict.messages)
                Show(PromptKind::Information, message);
            UpdateLanguage();
            return verdict.result;
        }
        SetPeriod(header.period);
        // A device id the list lacks is kept with the file's own model node, so saving writes both
        // back unchanged.
        keptDevice_.Clear();
        if (header.device >= 0) {
            if (const IDevice device = devices.FindById(header.device)) {
                SetDevice(device);
            } else {
                keptDevice_.Keep(header.device, root.child("model"));
                unmatched = UnmatchedDeviceMessage(header.device, devicesFile, !devices.IsNull());
            }
        }
        SetCaption(NodeText(root.child("title")));
        // Variables are read only when a model exists, which after a found device is that device's
        // fresh model.
        if (TDeviceModel* model = GetModel())
            model->LoadVariables(root.child("model"));
        ReadDiagramElements(*this, root, CreateElementByClassName);
        ReadDiagramConnectors(*this, root);
    } catch (const std::exception& error) {
        DiscardDiagram();
        // A value this reader cannot take is most likely one a newer writer
        // knows.
        throw TDiagramFileError(
            FileProblemText(MadeByNewerWriter(root) ? TFileProblem::Newer : TFileProblem::Damaged, fileName,
                            QString::fromUtf8(error.what())));
    }
    // Captions are refreshed once every element exists, and the device warning comes only after a
    // complete load.
    UpdateLanguage();
    Show(PromptKind::Warning, unmatched);
    return DiagramFormat::Loaded;
}

void TFlexDiagram::DiscardDiagram()
{
    // Everything but the two rails is taken off the canvas.
    for (TFlexControl* control : Controls())
        if (control != LeftRail() && control != RightRail())
            Take(control);
    SetDevice(IDevice());
    keptDevice_.Clear();
    SetFileName(QString());
}

void TFlexDiagram::SaveDiagram(const QString& fileName)
{
    pugi::xml_document document;
    BuildDiagramDocument(*this, document);
    SaveDiagramDocument(fileName, document);
}

QByteArray DiagramBytes(TFlexDiagram& diagram)
{
    pugi::xml_document document;
    BuildDiagramDocument(diagram, document);
    return DiagramDocumentBytes(document);
}

void BuildDiagramDocument(TFlexDiagram& diagram, pugi::xml_document& document)
{
    const std::vector<TLDElement*> elements = CollectElements(diagram);
    const std::vector<TLDConnector*> connectors = CollectConnectors(diagram);
    const TKeptDevice& kept = diagram.KeptDevice();
    const bool hasDevice = diagram.DeviceId() >= 0;

    TDiagramHeader header;
    header.rows = diagram.RowCount();
    header.columns = diagram.ColumnCount();
    header.cellSize = diagram.CellSize();
    header.period = diagram.Period();
    // Without a device of its own, the diagram writes the kept id that the device list did not
    // hold.
    header.device = hasDevice ? diagram.DeviceId() : kept.DeviceId();
    header.supportedBuild = SupportedBuildFor(elements);
    // Stored back on the diagram, so producing the bytes also updates its supported build.
    diagram.SetSupportedBuild(header.supportedBuild);

    pugi::xml_node root = document.append_child("diagram");
    WriteDiagramHeader(root, header);
    SetNodeText(root.append_child("title"), DiagramTitle(diagram.Caption()));
    // The kept model node is copied as read, and otherwise a model element is written, left empty
    // when there is no model.
    if (!hasDevice && kept.IsSet()) {
        kept.AppendModel(root);
    } else {
        const pugi::xml_node model = root.append_child("model");
        if (const TDeviceModel* deviceModel = diagram.GetModel())
            deviceModel->SaveVariables(model);
    }
    // Elements come before connectors, the same order in which LoadDiagram reads them back.
    WriteSchemeChildren(root, "element", Writers(elements));
    WriteSchemeChildren(root, "connector", Writers(connectors));
}

QString DiagramToText(TFlexDiagram& diagram)
{
    // The text is the UTF-8 decoding of the very bytes a save would write.
    return QString::fromUtf8(DiagramBytes(diagram));
}
