#include "u_frmMain.h"

#include "FileNames.h"
#include "FormLanguage.h"
#include "TextFormat.h"
#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LDLibrary.h"
#include "u_MainRuntime.h"
#include "u_frmDeviceConfig.h"
#include "u_frmItems.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The main window's file and page commands: open, new, save, close and exit,
// files dropped or handed over, and the device list they need.

namespace {

bool NamesDiagram(const QString& name)
{
    return name.contains(QLatin1String(".lds"));
}

// Two names of one file compare equal: links and "." or ".." are resolved
// where the file exists, and a name whose file is gone compares as the
// system would resolve it.
bool SameFile(const QString& one, const QString& other)
{
    const QString canonicalA = CanonicalPath(one);
    const QString canonicalB = CanonicalPath(other);
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    const QString folder = CurrentDirectory();
    return ResolvedFileName(one, folder) == ResolvedFileName(other, folder);
}

// The wait cursor over every window of the program while it lives; shown
// at once, since the work it covers may not let the event loop run.
class TBusyCursor
{
  public:
    TBusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::sync();
    }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

// Counts a wait that pumps events: while one runs, the document commands are
// off, so nothing closes or deletes a page twice.
class TfrmMain::TWaitGuard
{
  public:
    explicit TWaitGuard(TfrmMain& form) : form_(form)
    {
        ++form_.waiting_;
        form_.UpdateActions();
    }
    ~TWaitGuard()
    {
        --form_.waiting_;
        form_.UpdateActions();
    }
    TWaitGuard(const TWaitGuard&) = delete;
    TWaitGuard& operator=(const TWaitGuard&) = delete;

  private:
    TfrmMain& form_;
};

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    if (waiting_ > 0 || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    QStringList names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names << PathOfLocalUrl(url);
    GuardedCall([&] {
        for (const QString& name : names)
            if (NamesDiagram(name))
                OpenDiagramFile(name);
    });
}

void TfrmMain::OpenCommandLineFiles()
{
    // The first argument is the program itself, never a diagram.
    OpenLdsArguments(settings_.arguments.mid(1));
}

void TfrmMain::OpenLdsArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (NamesDiagram(argument))
            OpenDiagramFile(argument);
}

void TfrmMain::actOpenSchemeExecute()
{
    if (waiting_ > 0)
        return;
    const QString name = Prompter().OpenFileName(actOpenScheme->text().remove(QLatin1Char('&')),
                                                 lastDirectory_, Text("Filter"));
    if (name.isEmpty())
        return;
    OpenDiagramFile(name);
    WriteLastDirectory();
}

void TfrmMain::OpenDiagramFile(const QString& name)
{
    // Named as a first start and a later one both name it, whatever way it
    // came.
    const QString fileName = ResolvedFileName(name, CurrentDirectory());
    if (!IsRegularFile(fileName)) {
        language_->Show(PromptKind::Error, Text("IDS_26") + fileName);
        return;
    }
    // A file already open is shown, not opened on a second page: two pages
    // of one file would save over each other's edits.
    const auto showOpen = [&] {
        TDiagramElements* open = DiagramRecordOfFile(fileName);
        if (open)
            pages->setCurrentWidget(open->frame);
        return open != nullptr;
    };
    if (showOpen())
        return;
    // Reading the device list and a large diagram takes seconds. The page is
    // made only once the list is there, so the window never shows an empty
    // canvas in the diagram's place meanwhile.
    const TBusyCursor busy;
    lastDirectory_ = DirectoryOfPath(QFileInfo(fileName).absoluteFilePath());
    IDevices devices = HeldDevices();
    if (!devices)
        devices = LoadDevices(DevicesFileName());
    // The wait ran other commands: a hand-over may have opened the file.
    if (showOpen())
        return;
    TDiagramElements* record = AddDiagramPage();
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    diagram->SetFileName(fileName);
    UpdatePageCaptions(record);
    int result = DiagramFormat::TooOld;
    try {
        result = diagram->LoadDiagram(fileName, devices, runtime_->Log(), DevicesFileName());
    } catch (const TDiagramFileError& error) {
        // Nothing of a file the reader refused stays open to be saved over it.
        ClosePage(diagrams_.IndexOf(record), true);
        throw;
    }
    if (result != DiagramFormat::Loaded) {
        ClosePage(diagrams_.IndexOf(record), true);
        return;
    }
    UpdatePageCaptions(record);
    UpdateZoomControls(ActiveDiagram());
    UpdateActions();
    SetStatusText(Text("DiagramOpened"));
}

TDiagramElements* TfrmMain::DiagramRecordOfFile(const QString& fileName) const
{
    for (int i = 0; i < diagrams_.Count(); ++i) {
        TDiagramElements* record = diagrams_.At(i);
        if (const TframeDiagram* frame = record->Diagram())
            if (!frame->Canvas()->FileName().isEmpty() && SameFile(frame->Canvas()->FileName(), fileName))
                return record;
    }
    return nullptr;
}

IDevices TfrmMain::HeldDevices()
{
    return devicesDocument_ ? DevicesOfDocument(*devicesDocument_, runtime_ ? runtime_->Log() : nullptr)
                            : IDevices();
}

void TfrmMain::actEditDeviceExecute()
{
    const QString path = DevicesFileName();
    if (!HeldDevices() && !LoadDevices(path))
        return;
    // The editor works on a copy of the held list: Cancel leaves the list,
    // and the diagrams bound to it, as they were when the editor opened.
    auto edited = std::make_unique<pugi::xml_document>();
    edited->reset(*devicesDocument_);
    {
        TfrmDeviceConfig editor(this, *edited);
        if (!Prompter().RunForm(editor))
            return;
    }
    try {
        SaveDeviceDocument(*edited, path);
    } catch (...) {
        // The file could not be written: the changes stay in memory for the
        // next OK, and the diagrams are bound to them.
        devicesDocument_ = std::move(edited);
        for (int i = 0; i < diagrams_.Count(); ++i)
            if (TframeDiagram* frame = diagrams_.At(i)->Diagram())
                frame->Canvas()->RebindDevice();
        throw;
    }
    devicesDocument_.reset();
    LoadDevices(path);
    QStringList orphaned;
    for (int i = 0; i < diagrams_.Count(); ++i)
        if (TframeDiagram* frame = diagrams_.At(i)->Diagram())
            if (frame->Canvas()->DeviceId() >= 0 && !frame->Canvas()->GetDeviceNode())
                orphaned << pages->tabText(pages->indexOf(frame));
    language_->Show(PromptKind::Warning, Text("IDS_38"));
    if (!orphaned.isEmpty()) {
        const QString text = Text("DeviceRemoved") + QLatin1Char(' ') + orphaned.join(QStringLiteral(", "));
        language_->Show(PromptKind::Warning, text);
        SetStatusText(text);
    }
}

IDevices TfrmMain::LoadDevices(const QString& fileName)
{
    if (devicesDocument_)
        return HeldDevices();
    TFileReadResult read;
    {
        TWaitGuard wait(*this);
        read = ReadThroughFileThread(runtime_->Endpoint(), fileName, settings_.devicesTimeoutMs,
                                     settings_.devicesPauseMs);
    }
    const QString quoted = QLatin1Char('"') + fileName + QLatin1Char('"');
    const auto fail = [&](const char* headline, const QString& reason) {
        language_->Show(PromptKind::Error, Text(headline) + QStringLiteral("\n\n") + reason);
        return IDevices();
    };
    if (read.status == TFileReadResult::TimedOut) {
        SetStatusText(Text("IDS_7"));
        return fail("IDS_7", FormatText(Text("DevicesTimedOut"), {quoted}));
    }
    if (read.status == TFileReadResult::Failed)
        return fail("IDS_4", FileReadProblem(fileName));
    // Held only once it is a device list, so a failed read leaves nothing
    // behind and the next command reads the file again.
    auto document = std::make_unique<pugi::xml_document>();
    const QString problem =
        DevicesListProblem(ReadDeviceList(*document, QByteArray::fromStdString(read.content)));
    if (!problem.isEmpty())
        return fail("IDS_4", FormatText(Text("DevicesNotList"), {quoted, problem}));
    devicesDocument_ = std::move(document);
    for (int i = 0; i < diagrams_.Count(); ++i)
        if (TframeDiagram* frame = diagrams_.At(i)->Diagram())
            frame->Canvas()->RebindDevice();
    return HeldDevices();
}

QString TfrmMain::FileReadProblem(const QString& fileName) const
{
    const QString quoted = QLatin1Char('"') + fileName + QLatin1Char('"');
    // Asked again here, since the file thread's reply only says that the
    // read failed.
    const QByteArray path = PathToBytes(fileName);
    struct stat status = {};
    int error = ::stat(path.constData(), &status) == 0 ? 0 : errno;
    if (error == 0 && S_ISDIR(status.st_mode))
        return FormatText(Text("DevicesFolder"), {quoted});
    if (error == 0) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
    }
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FormatText(Text("DevicesMissing"), {quoted});
    case EACCES:
    case EPERM:
        return FormatText(Text("DevicesNoPermission"), {quoted});
    default:
        return FormatText(Text("DevicesUnreadable"),
                          {quoted, QString::fromLocal8Bit(std::strerror(error ? error : EIO))});
    }
}

QString TfrmMain::DevicesListProblem(const TDeviceListProblem& problem) const
{
    switch (problem.kind) {
    case TDeviceListProblem::None:
        return QString();
    case TDeviceListProblem::Empty:
        return Text("DevicesEmpty");
    case TDeviceListProblem::CutShort:
        return Text("DevicesCutShort");
    case TDeviceListProblem::NotXml:
        return problem.line > 0 ? FormatText(Text("DevicesNotXml"), {problem.line}) : problem.detail;
    case TDeviceListProblem::OtherRoot:
        return FormatText(Text("DevicesRoot"), {problem.detail});
    case TDeviceListProblem::SameId:
        return FormatText(Text("DevicesSameId"), {problem.id, problem.first, problem.second});
    }
    return problem.detail;
}

QString TfrmMain::SymbolProblem(const TSymbolProblem& problem) const
{
    const QString quoted = QLatin1Char('"') + problem.fileName + QLatin1Char('"');
    const auto notSymbol = [&](const QString& reason) {
        return FormatText(Text("SymbolNotSymbol"), {quoted, reason});
    };
    switch (problem.kind) {
    case TSymbolProblem::Unreadable:
        return FileReadProblem(problem.fileName);
    case TSymbolProblem::Empty:
        return notSymbol(Text("DevicesEmpty"));
    case TSymbolProblem::CutShort:
        return notSymbol(Text("SymbolCutShort"));
    case TSymbolProblem::NotXml:
        return notSymbol(problem.line > 0 ? FormatText(Text("DevicesNotXml"), {problem.line})
                                          : problem.detail);
    case TSymbolProblem::NoKind:
        return notSymbol(Text("SymbolNoKind"));
    case TSymbolProblem::UnknownKind:
        return notSymbol(FormatText(Text("SymbolUnknownKind"), {problem.detail}));
    case TSymbolProblem::BadSymbol:
        break;
    }
    return FormatText(Text("SymbolBad"), {quoted, problem.detail});
}

void TfrmMain::ReportSymbolProblems()
{
    if (!runtime_ || runtime_->SymbolProblems().empty())
        return;
    QStringList lines{Text("SymbolsNotUsed"), QString()};
    for (const TSymbolProblem& problem : runtime_->SymbolProblems())
        lines << SymbolProblem(problem);
    language_->Show(PromptKind::Error, lines.join(u'\n'));
}

QString TfrmMain::SettingsReadProblem() const
{
    const QString fileName = SettingsFileName();
    // A file that opens but gives no settings is damaged; otherwise it says
    // why it cannot be opened.
    QFile file(fileName);
    if (QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly))
        return FormatText(Text("SettingsDamaged"), {QLatin1Char('"') + fileName + QLatin1Char('"')});
    return FileReadProblem(fileName);
}

IDevices TfrmMain::DevicesForCommand()
{
    IDevices devices = HeldDevices();
    if (devices)
        return devices;
    SetStatusText(Text("IDS_2"));
    devices = LoadDevices(DevicesFileName());
    if (!devices)
        SetStatusText(Text("IDS_4"));
    return devices;
}

void TfrmMain::actNewSchemeExecute()
{
    if (waiting_ > 0)
        return;
    const IDevices devices = DevicesForCommand();
    if (!devices)
        return;
    TfrmItems dialog(this, devices);
    if (!Prompter().RunForm(dialog)) {
        SetStatusText(Text("IDS_6"));
        return;
    }
    TDiagramElements* record = AddDiagramPage();
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    {
        const TFlexHistory::TRecordingOff quiet(&diagram->History());
        diagram->SetDevice(dialog.SelectedDevice());
        diagram->SetPeriod(dialog.Period());
        diagram->SetRowCount(dialog.RowCount());
        diagram->SetColumnCount(dialog.ColumnCount());
    }
    SetStatusText(Text("IDS_5"));
}

void TfrmMain::actSchemeOptionsExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (!record || !record->Diagram())
        return;
    const IDevices devices = DevicesForCommand();
    if (!devices)
        return;
    if (diagrams_.IndexOf(record) < 0)
        return;
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    TfrmItems dialog(this, *diagram, devices);
    if (!Prompter().RunForm(dialog) || diagrams_.IndexOf(record) < 0)
        return;
    const TFlexHistory::TRecordingOff quiet(&diagram->History());
    const auto options = [diagram] {
        return std::tuple(diagram->DeviceId(), diagram->Period(), diagram->RowCount(),
                          diagram->ColumnCount());
    };
    const auto before = options();
    // A device of the list cannot change here (a diagram without one
    // chooses it); setting the same device again would rebuild the device
    // variable model and drop the marker values held there.
    const IDevice selected = dialog.SelectedDevice();
    if (selected && selected.Get_Id() != diagram->DeviceId())
        diagram->SetDevice(selected);
    diagram->SetPeriod(dialog.Period());
    diagram->SetRowCount(dialog.RowCount());
    diagram->SetColumnCount(dialog.ColumnCount());
    diagram->viewport()->update();
    if (options() != before)
        SetStatusText(Text("DiagramChanged"));
}

void TfrmMain::actSaveSchemeExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (record && record->Diagram() && SaveRecord(record))
        SetStatusText(Text("DiagramSaved"));
}

void TfrmMain::actSaveAsSchemeExecute()
{
    if (waiting_ > 0)
        return;
    TDiagramElements* record = ActivePageRecord();
    if (record && record->Diagram() && SaveRecordAs(record))
        SetStatusText(Text("DiagramSaved"));
}

bool TfrmMain::SaveRecord(TDiagramElements* record)
{
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    if (diagram->FileName().isEmpty())
        return SaveRecordAs(record);
    try {
        diagram->SaveDiagram(diagram->FileName());
    } catch (const TDiagramFileError& error) {
        ReportError(error.Text());
        return false;
    }
    return true;
}

bool TfrmMain::SaveRecordAs(TDiagramElements* record)
{
    QString name = Prompter().SaveFileName(actSaveAsScheme->text().remove(QLatin1Char('&')), lastDirectory_,
                                           Text("Filter"), QStringLiteral("diagram"));
    if (name.isEmpty() || diagrams_.IndexOf(record) < 0)
        return false;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".lds");
    name = ResolvedFileName(name, CurrentDirectory());
    // Two pages on one file would save over each other's edits: a file open
    // on another page is not saved over (closing that page is the user's
    // choice, with its own question about its edits).
    if (const TDiagramElements* open = DiagramRecordOfFile(name); open && open != record) {
        language_->Show(PromptKind::Warning, FormatText(Text("SaveAsOpenElsewhere"),
                                                        {name, pages->tabText(pages->indexOf(open->frame))}));
        return false;
    }
    TFlexDiagram* diagram = record->Diagram()->Canvas();
    // The file holds the title of its new name; a save that fails puts the
    // old name and caption back and remembers nothing of the failed one, so
    // Save does not try it again and no dialog starts in its folder.
    const QString oldFileName = diagram->FileName();
    const QString oldCaption = diagram->Caption();
    diagram->SetFileName(name);
    try {
        diagram->SaveDiagram(name);
    } catch (const TDiagramFileError& error) {
        diagram->SetFileName(oldFileName);
        diagram->SetCaption(oldCaption);
        ReportError(error.Text());
        return false;
    } catch (...) {
        diagram->SetFileName(oldFileName);
        diagram->SetCaption(oldCaption);
        throw;
    }
    lastDirectory_ = DirectoryOfPath(QFileInfo(name).absoluteFilePath());
    WriteLastDirectory();
    if (diagrams_.IndexOf(record) >= 0)
        UpdatePageCaptions(record);
    return true;
}

bool TfrmMain::IsDiagramUnchanged(TFlexDiagram& diagram)
{
    if (diagram.FileName().isEmpty())
        return false;
    TFileReadResult read;
    {
        TWaitGuard wait(*this);
        read = ReadThroughFileThread(runtime_->Endpoint(), diagram.FileName(), settings_.changeTimeoutMs,
                                     settings_.changePauseMs);
    }
    if (read.status == TFileReadResult::TimedOut) {
        SetStatusText(Text("IDS_8"));
        return false;
    }
    if (read.status == TFileReadResult::Failed)
        return false;
    const QByteArray now = DiagramBytes(diagram);
    return read.content.size() == size_t(now.size()) &&
           std::equal(read.content.begin(), read.content.end(), now.constBegin());
}

PromptButton TfrmMain::ClosePage(int index, bool noAsk)
{
    TDiagramElements* record = diagrams_.At(index);
    if (!record)
        return PromptButton::None;
    PromptButton answer = PromptButton::None;
    if (TframeDiagram* frame = record->Diagram()) {
        TFlexDiagram* diagram = frame->Canvas();
        if (!noAsk && !IsDiagramUnchanged(*diagram)) {
            if (diagrams_.IndexOf(record) < 0)
                return PromptButton::None;
            // The question is about the page on screen, named in it.
            pages->setCurrentWidget(frame);
            answer = language_->Ask(
                PromptKind::Confirmation,
                Text("IDS_3") + QStringLiteral("\n\n") + pages->tabText(pages->indexOf(frame)),
                {PromptButton::Yes, PromptButton::No, PromptButton::Cancel}, PromptButton::Yes);
            if (answer == PromptButton::Cancel)
                return answer;
            // A Save dialog cancelled (or a file that cannot be written)
            // keeps the page: closing it would lose the edits.
            if (answer == PromptButton::Yes && !SaveRecord(record))
                return PromptButton::Cancel;
        }
        if (record->codePage)
            diagrams_.Remove(record->codePage);
        disconnect(&diagram->History(), nullptr, this, nullptr);
        diagram->History().SetEnabled(false);
    } else if (record->partner) {
        record->partner->codePage = nullptr;
    }
    diagrams_.Remove(record);
    return answer;
}

PromptButton TfrmMain::CloseAllPages()
{
    while (diagrams_.Count() > 0)
        if (ClosePage(0) == PromptButton::Cancel)
            return PromptButton::Cancel;
    return PromptButton::None;
}

void TfrmMain::actClosePageExecute()
{
    if (waiting_ > 0)
        return;
    ClosePage(pages->currentIndex() >= 0 ? diagrams_.IndexOf(ActivePageRecord()) : -1);
}

void TfrmMain::actCloseAllExecute()
{
    if (waiting_ > 0)
        return;
    CloseAllPages();
}

void TfrmMain::actExitExecute()
{
    if (waiting_ > 0)
        return;
    close();
}
