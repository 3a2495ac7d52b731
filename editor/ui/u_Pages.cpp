/*
 * Builds the tab pages of the main window and the records that own them. A diagram page wraps a
 * ladder canvas with Copy, Paste, Delete and Options actions, a popup menu that also mirrors the
 * main window's page actions, and a FormLanguage holding its texts in four languages. Copy and
 * Paste move elements through the clipboard under the ladder MIME type, and a refused paste
 * becomes a localised message assembled from fragments. The options window is opened through
 * TfrmOptions; its command stays off until the close callback turns it on again. TDiagrams owns
 * TDiagramElements records, and each record removes its page from the tab widget and deletes it
 * when destroyed.
 */
#include "u_Pages.h"

#include "FormLanguage.h"
#include "TextFormat.h"
#include "u_DiagramClipboard.h"
#include "u_DiagramFile.h"
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"
#include "u_LangManager.h"
#include "u_frmCodeViewer.h"
#include "u_frmOptions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each entry lists its text in English, Ukrainian, Polish and Russian, in that order; the Polish
// captions of actCopy and actPaste are empty strings. The caption keys are the object names
// MakeAction gives the actions.
FormTextTable DiagramFrameTexts()
{
    FormTextTable table(QStringLiteral("TframeDiagram"));
    table.SetCaption(QStringLiteral("actDelete"), {QStringLiteral("Delete"), QStringLiteral("Видалити"),
                                                   QStringLiteral("Usuń"), QStringLiteral("Удалить")});
    table.SetCaption(QStringLiteral("actOptions"), {QStringLiteral("Options"), QStringLiteral("Параметри"),
                                                    QStringLiteral("Opcje"), QStringLiteral("Параметры")});
    table.SetCaption(QStringLiteral("actCopy"), {QStringLiteral("Copy"), QStringLiteral("Копіювати"),
                                                 QString(), QStringLiteral("Копировать")});
    table.SetCaption(QStringLiteral("actPaste"), {QStringLiteral("Paste"), QStringLiteral("Вставити"),
                                                  QString(), QStringLiteral("Вставить")});
    // The text ends with a newline, so the error text Paste appends starts on a line of its own.
    table.SetText(QStringLiteral("IDS_0"),
                  {QStringLiteral("The clipboard holds no ladder elements that can be "
                                  "pasted; nothing was pasted.\n"),
                   QStringLiteral("Буфер обміну не містить елементів схеми, які можна вставити; нічого не "
                                  "вставлено.\n"),
                   QStringLiteral("Schowek nie zawiera elementów schematu, które można wkleić; nic nie "
                                  "wklejono.\n"),
                   QStringLiteral("Буфер обмена не содержит элементов схемы, которые можно вставить; ничего "
                                  "не вставлено.\n")});
    // One element of the clipboard refused: the element, then what is wrong.
    table.SetText(QStringLiteral("PasteRefused"),
                  {QStringLiteral("Element %s cannot be pasted: %s. Nothing was pasted."),
                   QStringLiteral("Елемент %s не можна вставити: %s. Нічого не вставлено."),
                   QStringLiteral("Nie można wkleić elementu %s: %s. Nic nie wklejono."),
                   QStringLiteral("Элемент %s нельзя вставить: %s. Ничего не вставлено.")});
    table.SetText(
        QStringLiteral("PasteUnknownKind"),
        {QStringLiteral("The clipboard holds an element of the unknown kind \"%s\"; nothing was "
                        "pasted."),
         QStringLiteral("Буфер обміну містить елемент невідомого виду \"%s\"; нічого не вставлено."),
         QStringLiteral("Schowek zawiera element nieznanego rodzaju \"%s\"; nic nie wklejono."),
         QStringLiteral("Буфер обмена содержит элемент неизвестного вида \"%s\"; ничего не "
                        "вставлено.")});
    // This fragment and the ones after it are filled into the second %s of PasteRefused by
    // PasteRefusalText; their own %s are filled in order from the error's item and value.
    table.SetText(QStringLiteral("PasteNotNumber"),
                  {QStringLiteral("its \"%s\" is \"%s\", which is not a whole number the diagram can hold"),
                   QStringLiteral("його \"%s\" дорівнює \"%s\", а це не ціле число, яке може містити схема"),
                   QStringLiteral("jego \"%s\" ma wartość \"%s\", która nie jest liczbą całkowitą, jaką może "
                                  "przechowywać schemat"),
                   QStringLiteral("его \"%s\" равно \"%s\", а это не целое число, которое может хранить "
                                  "схема")});
    table.SetText(QStringLiteral("PasteBadWidth"),
                  {QStringLiteral("its width is %s, and an element's width must be from 1 to %s"),
                   QStringLiteral("його ширина %s, а ширина елемента має бути від 1 до %s"),
                   QStringLiteral("jego szerokość wynosi %s, a szerokość elementu musi wynosić od 1 do %s"),
                   QStringLiteral("его ширина %s, а ширина элемента должна быть от 1 до %s")});
    table.SetText(QStringLiteral("PasteBadHeight"),
                  {QStringLiteral("its height is %s, and an element's height must be from 1 to %s"),
                   QStringLiteral("його висота %s, а висота елемента має бути від 1 до %s"),
                   QStringLiteral("jego wysokość wynosi %s, a wysokość elementu musi wynosić od 1 do %s"),
                   QStringLiteral("его высота %s, а высота элемента должна быть от 1 до %s")});
    table.SetText(QStringLiteral("PastePins"),
                  {QStringLiteral("its pins are not those of its kind"),
                   QStringLiteral("його виводи не такі, як у елементів цього виду"),
                   QStringLiteral("jego piny nie są takie jak w elementach tego rodzaju"),
                   QStringLiteral("его выводы не такие, как у элементов этого вида")});
    table.SetText(QStringLiteral("PasteBadOption"),
                  {QStringLiteral("its option \"%s\" holds \"%s\", which cannot be read"),
                   QStringLiteral("його параметр \"%s\" містить \"%s\", що не можна прочитати"),
                   QStringLiteral("jego opcja \"%s\" zawiera \"%s\", czego nie można odczytać"),
                   QStringLiteral("его параметр \"%s\" содержит \"%s\", что нельзя прочитать")});
    table.SetText(QStringLiteral("PasteNoOption"),
                  {QStringLiteral("it has no option \"%s\""),
                   QStringLiteral("у нього немає параметра \"%s\""), QStringLiteral("nie ma opcji \"%s\""),
                   QStringLiteral("у него нет параметра \"%s\"")});
    table.SetText(QStringLiteral("PasteUnreadable"), {QStringLiteral("its data cannot be read (%s)"),
                                                      QStringLiteral("його дані не можна прочитати (%s)"),
                                                      QStringLiteral("nie można odczytać jego danych (%s)"),
                                                      QStringLiteral("его данные нельзя прочитать (%s)")});
    table.SetText(
        QStringLiteral("NoFreePlace"),
        {QStringLiteral("There is no free place in the diagram for the pasted elements; nothing was pasted. "
                        "Make room or add rows in Scheme options."),
         QStringLiteral("У схемі немає вільного місця для елементів, що вставляються; нічого не вставлено. "
                        "Звільніть місце або додайте рядки в параметрах схеми."),
         QStringLiteral("Na schemacie nie ma wolnego miejsca na wklejane elementy; nic nie wklejono. "
                        "Zwolnij miejsce lub dodaj wiersze w opcjach schematu."),
         QStringLiteral("В схеме нет свободного места для вставляемых элементов; ничего не вставлено. "
                        "Освободите место или добавьте строки в параметрах схемы.")});
    return table;
}

// WidgetWithChildrenShortcut makes the keys fire only while the focus is inside this page, so the
// same keys on several diagram pages do not clash.
QAction* MakeAction(QWidget* owner, const char* name, const QKeySequence& shortcut)
{
    auto* action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

// Double clicks on the canvas open the options window once the press has
// selected the element under the mouse.
class DoubleClickFilter final : public QObject
{
  public:
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick))
    {
    }

  protected:
    // Returning false lets the canvas see the double click as usual; singleShot(0) with this
    // filter as context runs the call after the event is handled, and drops it if the filter is
    // deleted first.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            QTimer::singleShot(0, this, onDoubleClick_);
        return false;
    }

  private:
    std::function<void()> onDoubleClick_;
};

} // namespace

// Without a language manager the English text is used.
QString HistoryActionCaption(const THistoryCaptionInfo& info)
{
    const THistoryCaptionText& text = HistoryCaptionText(info.kind);
    return CompleteHistoryCaption(info,
                                  langManager ? langManager->Text(text.key) : QLatin1String(text.english));
}

TframeDiagram::TframeDiagram(QWidget* owner, TLDControlsLibrary* library, const QList<QAction*>& pageActions)
    : TframeTab(owner)
{
    setObjectName(QStringLiteral("frameDiagram"));
    canvas_ = new TFlexDiagram(this);
    canvas_->SetLibrary(library);
    canvas_->SetScale(100);
    // Entries get their caption once, when recorded, through HistoryActionCaption.
    canvas_->History().SetCaptionProvider(HistoryActionCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas_);

    // Ctrl+C, Ctrl+V, Delete and Ctrl+Alt+O reach these actions only while the focus is inside
    // this page.
    actCopy = MakeAction(this, "actCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    actPaste = MakeAction(this, "actPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    actDelete = MakeAction(this, "actDelete", QKeySequence(Qt::Key_Delete));
    actOptions = MakeAction(this, "actOptions", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    connect(actCopy, &QAction::triggered, this, [this] { CopySelection(); });
    connect(actPaste, &QAction::triggered, this, [this] { Paste(); });
    connect(actDelete, &QAction::triggered, this, &TframeDiagram::actDeleteExecute);
    connect(actOptions, &QAction::triggered, this, &TframeDiagram::actOptionsExecute);

    mnuPanel = new QMenu(this);
    mnuPanel->setObjectName(QStringLiteral("mnuPanel"));
    mnuPanel->addAction(actCopy);
    mnuPanel->addAction(actPaste);
    mnuPanel->addAction(actDelete);
    mnuPanel->addAction(actOptions);
    mnuPanel->addSeparator();
    // An item of the main window (Close) may delete this page, and with it
    // this menu, which Qt must not lose while it delivers the item: each is
    // an item of the menu's own that passes the choice on once the menu is
    // done, and shows the action's text, state and keys.
    for (QAction* action : pageActions) {
        auto* item = new QAction(mnuPanel);
        // Runs once now and again on each change of the action; the item is parented to the menu,
        // so it and this connection go with the menu.
        const auto mirror = [item, action] {
            item->setText(action->text());
            item->setEnabled(action->isEnabled());
            item->setShortcut(action->shortcut());
        };
        mirror();
        // Its keys work only while the menu has the focus, so they never
        // compete with the action's own.
        item->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::changed, item, mirror);
        connect(item, &QAction::triggered, action, &QAction::trigger, Qt::QueuedConnection);
        mnuPanel->addAction(item);
    }
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is mapped from the viewport to the screen, so the menu opens at the
    // mouse.
    connect(canvas_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuPanel->popup(canvas_->viewport()->mapToGlobal(pos)); });
    // The filter is parented to this frame and watches the viewport, where the mouse events
    // arrive.
    canvas_->viewport()->installEventFilter(new DoubleClickFilter(this, [this] { actOptionsExecute(); }));

    connect(canvas_, &TFlexPanel::selectionChanged, this, &TframeDiagram::CanvasNotify);
    // Paste tracks the clipboard too, not only the selection, so copying in another page enables
    // it here.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { actPaste->setEnabled(HasLadderDiagramFormat(QApplication::clipboard()->mimeData())); });

    language_ =
        new FormLanguage(this, DiagramFrameTexts(), langManager ? langManager->langDispatcher : nullptr);
    actDelete->setEnabled(false);
    actOptions->setEnabled(false);
    // Sets all four commands from the current selection and clipboard.
    CanvasNotify();
}

TframeDiagram::~TframeDiagram()
{
    // The window closes as it always does, before the canvas it edits goes;
    // the page, its Qt parent, then deletes it.
    CloseOptionsWindow();
}

QWidget* TframeDiagram::OptionsWindow() const
{
    return TfrmOptions::OpenOn(*this);
}

void TframeDiagram::CloseOptionsWindow()
{
    if (TfrmOptions* window = TfrmOptions::OpenOn(*this))
        window->FormDeactivate();
}

void TframeDiagram::CanvasNotify()
{
    // Example: a selection holding only a wire enables Delete and Options but not Copy, which
    // needs at least one TLDElement.
    const std::vector<TFlexControl*> selected = canvas_->Selected();
    actDelete->setEnabled(!selected.empty());
    actOptions->setEnabled(!selected.empty());
    actCopy->setEnabled(std::any_of(selected.begin(), selected.end(),
                                    [](TFlexControl* c) { return dynamic_cast<TLDElement*>(c) != nullptr; }));
    actPaste->setEnabled(HasLadderDiagramFormat(QApplication::clipboard()->mimeData()));
}

void TframeDiagram::actDeleteExecute()
{
    // With none or several controls selected nothing is deleted, though the command is enabled for
    // any non-empty selection.
    if (canvas_->Selected().size() != 1)
        return;
    TFlexHistory& history = canvas_->History();
    // The deletion and the wire cleanup form one history group, so a single undo brings all of
    // them back.
    history.BeginGroup(THistoryKind::PanelDestroyControlsGroup);
    canvas_->DeleteSelection();
    const std::vector<TFlexControl*> controls = canvas_->Controls();
    // The copy taken above is walked from the last control to the first; each wire no longer
    // linked is destroyed through the history so it can be undone.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (auto* wire = dynamic_cast<TLDConnector*>(*it); wire && !IsConnectorLinked(*wire))
            history.DestroyControl(wire);
    history.EndGroup();
    canvas_->ClearHighlight();
    canvas_->viewport()->update();
}

void TframeDiagram::actOptionsExecute()
{
    // A double click while the command is off (window open or opening) does nothing.
    if (!actOptions->isEnabled())
        return;
    actOptions->setEnabled(false);
    const std::vector<TFlexControl*> selected = canvas_->Selected();
    if (selected.size() != 1 || !dynamic_cast<TLDElement*>(selected.front()))
        return;
    // The window closes an earlier one and lets events through for a moment
    // before it opens; the command is off meanwhile, so a second request
    // does nothing.
    auto* element = static_cast<TLDElement*>(selected.front());
    // ShowFor lets events through before the window opens, so this frame may be deleted meanwhile;
    // the guarded pointer lets both the callback and the line below check it.
    const QPointer<TframeDiagram> self(this);
    TfrmOptions* window = TfrmOptions::ShowFor(*element, *canvas_, *this, [self](TfrmOptions*) {
        if (self)
            self->OptionsClosed();
    });
    // No window came up, so the command is turned on again, but only if the frame still exists.
    if (!window && self)
        actOptions->setEnabled(true);
}

void TframeDiagram::OptionsClosed()
{
    actOptions->setEnabled(true);
}

bool TframeDiagram::CopySelection()
{
    // Closing the window first writes what it holds, so the copied elements carry the latest
    // option values.
    CloseOptionsWindow();
    const QByteArray payload = ClipboardPayload(canvas_->Selected());
    // An empty payload leaves the clipboard as it was.
    if (payload.isEmpty())
        return false;
    // The clipboard takes ownership of the QMimeData passed to setMimeData.
    auto* data = new QMimeData;
    data->setData(LadderDiagramMimeType, payload);
    QApplication::clipboard()->setMimeData(data);
    return true;
}

void TframeDiagram::Paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!HasLadderDiagramFormat(data))
        return;
    try {
        // Running out of room is only a warning; any other return passes silently.
        if (PasteElements(*canvas_, data->data(LadderDiagramMimeType)) == NoFreePlace)
            language_->Show(PromptKind::Warning, language_->Text(QStringLiteral("NoFreePlace")));
    } catch (const TElementEntryError& error) {
        // An entry error gets a sentence naming the element; other file errors and any
        // std::exception get IDS_0 followed by their own text.
        language_->Show(PromptKind::Error, PasteRefusalText(error));
    } catch (const TDiagramFileError& error) {
        language_->Show(PromptKind::Error, language_->Text(QStringLiteral("IDS_0")) + error.Text());
    } catch (const std::exception& error) {
        language_->Show(PromptKind::Error,
                        language_->Text(QStringLiteral("IDS_0")) + QString::fromUtf8(error.what()));
    }
}

QString TframeDiagram::PasteRefusalText(const TElementEntryError& error) const
{
    using Fault = TElementEntryError::Fault;
    const auto text = [this](const char* key, std::initializer_list<FormatArg> args) {
        // FormatText fills the %s markers of the looked-up text in order from `args`.
        return FormatText(language_->Text(QLatin1String(key)), args);
    };
    QString what;
    switch (error.GetFault()) {
    case Fault::UnknownClass:
        // Returned whole, not wrapped in PasteRefused, as this text already says nothing was
        // pasted and no element name is added.
        return text("PasteUnknownKind", {error.Item()});
    case Fault::NotNumber:
        what = text("PasteNotNumber", {error.Item(), error.Value()});
        break;
    case Fault::BadSize:
        // Only the item "realwidth" picks the width text; any other item picks the height text.
        // Example: value "0" gives "its width is 0, and an element's width must be from 1 to "
        // followed by MaxControlSize.
        what = text(error.Item() == u"realwidth" ? "PasteBadWidth" : "PasteBadHeight",
                    {error.Value(), QString::number(TLDElement::MaxControlSize)});
        break;
    case Fault::Pins:
        what = text("PastePins", {});
        break;
    case Fault::BadOption:
        // An empty value means the option is missing altogether, not unreadable.
        what = error.Value().isEmpty() ? text("PasteNoOption", {error.Item()})
                                       : text("PasteBadOption", {error.Item(), error.Value()});
        break;
    case Fault::Unreadable:
        what = text("PasteUnreadable", {error.Detail()});
        break;
    }
    // Example: element "X1" with a Pins fault gives "Element X1 cannot be pasted: its pins are not
    // those of its kind. Nothing was pasted."
    return text("PasteRefused", {error.Name(), what});
}

void TframeDiagram::UpdateLanguage()
{
    // The canvas's element texts switch along with the page.
    canvas_->UpdateLanguage();
    // The open options window's caption is the element's hint.
    if (TfrmOptions* window = TfrmOptions::OpenOn(*this))
        window->UpdateLanguage();
}

TframeCodeView::TframeCodeView(QWidget* owner) : TframeTab(owner)
{
    setObjectName(QStringLiteral("frameCodeView"));
    viewer_ = new TfrmCodeViewer(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer_);
}

void TframeCodeView::SetText(const QString& text)
{
    viewer_->ShowText(text);
}

TDiagramElements::~TDiagramElements()
{
    // Without a tab widget the frame is only deleted; a frame no longer on the tab widget (index
    // -1) is deleted without a removeTab.
    if (pages) {
        const int index = pages->indexOf(frame);
        if (index >= 0)
            pages->removeTab(index);
    }
    delete frame;
}

TDiagramElements* TDiagrams::At(int index) const
{
    // Any index outside 0..Count()-1, negative ones included, gives nullptr.
    return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

TDiagramElements* TDiagrams::Of(const QWidget* frame) const
{
    // Linear search by frame pointer; nullptr when no record holds that frame.
    for (const auto& item : items_)
        if (item->frame == frame)
            return item.get();
    return nullptr;
}

int TDiagrams::IndexOf(const TDiagramElements* record) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == record)
            return int(i);
    return -1;
}

TDiagramElements* TDiagrams::Append(std::unique_ptr<TDiagramElements> record)
{
    items_.push_back(std::move(record));
    return items_.back().get();
}

void TDiagrams::Remove(TDiagramElements* record)
{
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [record](const auto& item) { return item.get() == record; });
    if (it == items_.end())
        return;
    // Out of the list first: deleting the page changes the active tab, and
    // whoever that tells must not find the record being deleted.
    std::unique_ptr<TDiagramElements> doomed = std::move(*it);
    items_.erase(it);
}

void TDiagrams::Clear()
{
    // Removes from the back, one record per pass, until the list is empty.
    while (!items_.empty())
        Remove(items_.back().get());
}

std::unique_ptr<TDiagramElements> NewDiagramPage(QTabWidget* pages, const QList<QAction*>& actions,
                                                 TLDControlsLibrary* library)
{
    // The frame starts as a child of the tab widget; addTab then places it on its own page.
    auto* frame = new TframeDiagram(pages, library, actions);
    auto record = std::make_unique<TDiagramElements>(pages, frame);
    // The caption goes on the canvas before addTab, which reads it back as the tab text.
    frame->Canvas()->SetCaption(LangText("IDS_5"));
    const int index = pages->addTab(frame, frame->Canvas()->Caption());
    pages->setCurrentIndex(index);
    return record;
}

std::unique_ptr<TDiagramElements> NewCodePage(QTabWidget* pages)
{
    auto* frame = new TframeCodeView(pages);
    auto record = std::make_unique<TDiagramElements>(pages, frame);
    // The tab starts with no caption.
    const int index = pages->addTab(frame, QString());
    pages->setCurrentIndex(index);
    return record;
}
