#include "../common/Patience.h"
#include "MainWindowSupport.h"
#include "ProgramDirectory.h"
#include "Xmllint.h"
#include "u_DiagramClipboard.h"
#include "u_LDConnector.h"
#include "u_LangManager.h"
#include "u_Pages.h"
#include "u_frmOptions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

namespace {

// A diagram page over the start-stop example: elements DI1 (make contact),
// DI2 (break contact), RO1 (coil), and six wires.
class PageTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Make();
        form->OpenDiagramFile(Example("start-stop.lds", "page.lds"));
        page = form->ActivePageRecord()->Diagram();
        ASSERT_NE(page, nullptr);
        canvas = page->Canvas();
        QApplication::clipboard()->clear();
    }

    std::vector<TLDElement*> Elements() const
    {
        std::vector<TLDElement*> elements;
        for (TFlexControl* control : canvas->Controls())
            if (auto* element = dynamic_cast<TLDElement*>(control))
                elements.push_back(element);
        return elements;
    }
    std::vector<TLDConnector*> Wires() const
    {
        std::vector<TLDConnector*> wires;
        for (TFlexControl* control : canvas->Controls())
            if (auto* wire = dynamic_cast<TLDConnector*>(control))
                wires.push_back(wire);
        return wires;
    }
    TLDElement* ElementNamed(const QString& name) const
    {
        for (TLDElement* element : Elements())
            if (element->GetName() == name)
                return element;
        return nullptr;
    }
    void PutOnClipboard(const QByteArray& payload)
    {
        auto* data = new QMimeData;
        data->setData(LadderDiagramMimeType, payload);
        QApplication::clipboard()->setMimeData(data);
    }
    QByteArray Clipboard() const
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data ? data->data(LadderDiagramMimeType) : QByteArray();
    }

    TframeDiagram* page = nullptr;
    TFlexDiagram* canvas = nullptr;
};

const char* const OneContact = R"(<clipboard>
	<element id="90" left="105000" top="0" width="100" height="100" realwidth="100000" realheight="100000">
		<cid>%1</cid>
		<io><pin x="0" y="55" type="input" valuetype="boolean">1</pin><pin x="100" y="55" type="output" valuetype="boolean">2</pin></io>
		<options><number>1</number><type>DI</type></options>
	</element>
</clipboard>)";

} // namespace

TEST_F(PageTest, CopyPutsTheSelectedElementsInSelectionOrderAndNoWires)
{
    canvas->Select(Wires().front());
    EXPECT_FALSE(page->CopySelection());
    EXPECT_FALSE(HasLadderDiagramFormat(QApplication::clipboard()->mimeData()));

    canvas->Select(ElementNamed("RO1"));
    canvas->Select(ElementNamed("DI1"));
    ASSERT_TRUE(page->CopySelection());
    const QByteArray payload = Clipboard();
    ASSERT_TRUE(payload.endsWith('\0'));
    const QString file = Path("clipboard.xml");
    WriteAll(file, payload.left(payload.size() - 1));
    EXPECT_EQ(Xmllint({"--noout", file}), QString());

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(payload.constData()));
    QStringList classes;
    for (pugi::xml_node element : document.child("clipboard").children())
        classes << QString::fromUtf8(element.name()) + ":" + element.child_value("cid");
    EXPECT_EQ(classes, QStringList({"element:TLDRelayCoil", "element:TLDMakeContact"}));
    // The tab indentation of diagram files.
    EXPECT_TRUE(payload.contains("\n\t<element")) << payload.constData();
}

TEST_F(PageTest, PastedElementsTakeFreeCellsWithFreshIdsAndTheirNames)
{
    TLDElement* source = ElementNamed("DI2");
    canvas->Select(source);
    ASSERT_TRUE(page->CopySelection());
    const int before = int(Elements().size());
    page->Paste();
    page->Paste();
    const std::vector<TLDElement*> elements = Elements();
    ASSERT_EQ(int(elements.size()), before + 2);
    std::set<uint32_t> ids;
    for (TFlexControl* control : canvas->Controls())
        ids.insert(control->ID());
    EXPECT_EQ(int(ids.size()), canvas->Count());
    // The copy's own cell is taken: the row below; then (both rows taken)
    // the next column has the first copy beside it and a wire in its first
    // row, the column before wires in both rows: two columns on.
    const QPoint expected[] = {{305000, 100000}, {505000, 100000}};
    ASSERT_EQ(source->DocRect().topLeft(), QPoint(305000, 0));
    for (int i = 0; i < 2; ++i) {
        const TLDElement* pasted = elements[elements.size() - 2 + size_t(i)];
        EXPECT_EQ(pasted->ClassName(), "TLDBreakContact");
        EXPECT_EQ(pasted->GetName(), "DI2");
        EXPECT_EQ(pasted->DocRect().topLeft(), expected[i]) << i;
    }
}

// Contacts at the given places, as a clipboard payload.
QByteArray Contacts(std::initializer_list<QPoint> places)
{
    QByteArray payload = "<clipboard>";
    for (const QPoint& at : places) {
        QByteArray element = QString::fromLatin1(OneContact).arg("TLDMakeContact").toUtf8();
        element = element.mid(element.indexOf("<element"));
        element = element.left(element.indexOf("</clipboard>"));
        element.replace("left=\"105000\" top=\"0\"",
                        QStringLiteral("left=\"%1\" top=\"%2\"").arg(at.x()).arg(at.y()).toUtf8());
        payload += element;
    }
    return payload + "</clipboard>" + '\0';
}

// The page holds the start-stop example: two rows of seven columns, cells
// (column, row) 1,0 3,0 5,0 and 1,1 taken by elements, and 0,0 2,0 4,0 6,0
// 0,1 and 2,1 by wires.
TEST_F(PageTest, PastedCopiesLandInFreeCellsKeepingTheirArrangement)
{
    const struct
    {
        const char* name;
        QByteArray payload;
        std::vector<QPoint> places; // none: nothing pasted, the box says why
    } cases[] = {
        {"taken cell: the row below", Contacts({{305000, 0}}), {{305000, 100000}}},
        {"row below taken too, the columns beside crossed by wires: two columns on",
         Contacts({{105000, 0}}),
         {{305000, 100000}}},
        {"off the grid lines: the cell that holds its corner",
         Contacts({{508000, 103000}}),
         {{505000, 100000}}},
        {"its pin would be on the right rail: a column in", Contacts({{605000, 100000}}), {{505000, 100000}}},
        {"a cell a wire crosses: the row below", Contacts({{405000, 0}}), {{405000, 100000}}},
        {"a pair keeps its spacing",
         Contacts({{305000, 0}, {505000, 0}}),
         {{305000, 100000}, {505000, 100000}}},
        {"beyond the grid: the nearest column that fits", Contacts({{5005000, 0}}), {{505000, 100000}}},
        {"a pair copied pin to pin keeps its arrangement",
         Contacts({{305000, 0}, {405000, 0}}),
         {{305000, 100000}, {405000, 100000}}},
        {"a whole row needs a free row",
         Contacts({{5000, 0}, {105000, 0}, {205000, 0}, {305000, 0}, {405000, 0}, {505000, 0}, {605000, 0}}),
         {}},
        {"copies sharing a cell", Contacts({{405000, 100000}, {405000, 100000}}), {}},
    };
    const QString noPlace =
        "There is no free place in the diagram for the pasted elements; nothing was pasted. "
        "Make room or add rows in Scheme options.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        const size_t before = Elements().size();
        const int steps = canvas->History().CurrentIndex();
        PutOnClipboard(c.payload);
        page->Paste();
        const std::vector<TLDElement*> elements = Elements();
        ASSERT_EQ(elements.size(), before + c.places.size());
        std::vector<QPoint> places;
        for (size_t i = before; i < elements.size(); ++i)
            places.push_back(elements[i]->DocRect().topLeft());
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(canvas->History().CurrentIndex(), steps + int(c.places.size())) << "one step per copy";
        EXPECT_EQ(prompter.Texts(), c.places.empty() ? QStringList({noPlace}) : QStringList());
        for (size_t i = 0; i < c.places.size(); ++i)
            canvas->History().Undo();
    }
}

TEST_F(PageTest, PasteReadsLikeADiagramFile)
{
    struct Case
    {
        const char* name;
        QByteArray payload;
        int added;
        bool refused;
    };
    const QByteArray contact = QString::fromLatin1(OneContact).arg("TLDMakeContact").toUtf8();
    const Case cases[] = {
        {"known class", contact + '\0', 1, false},
        {"upper-case tag",
         QByteArray(contact).replace("<element", "<ELEMENT").replace("</element", "</ELEMENT"), 1, false},
        {"unknown class", QString::fromLatin1(OneContact).arg("TNoSuchKind").toUtf8(), 0, true},
        {"no class", QByteArray(contact).replace("<cid>TLDMakeContact</cid>", ""), 0, true},
        {"text after the end byte", contact + '\0' + "<garbage", 1, false},
        {"not XML", "<clipboard><element>", 0, true},
        {"a position that is no number", QByteArray(contact).replace("left=\"105000\"", "left=\"1e5\""), 0,
         true},
        {"a contact without its output pin",
         QByteArray(contact).replace("<pin x=\"100\" y=\"55\" type=\"output\" valuetype=\"boolean\">2</pin>",
                                     ""),
         0, true},
    };
    // Room for every copy.
    canvas->SetRowCount(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        const int elements = int(Elements().size());
        const int steps = canvas->History().ActionCount();
        PutOnClipboard(c.payload);
        page->Paste();
        EXPECT_EQ(int(Elements().size()), elements + c.added);
        EXPECT_EQ(canvas->History().ActionCount(), steps + c.added);
        EXPECT_EQ(prompter.Texts().size(), c.refused ? 1 : 0);
    }
}

// Several copied elements are pasted in the order they had on the page.
// What another program may put on the clipboard under the diagram's type is
// held to what a file may hold, and more: an element of no size, or with an
// option its kind cannot read, is refused with one box that names it and
// says what is wrong, and nothing is pasted.
TEST_F(PageTest, PasteRefusesAnElementNamingItAndWhatIsWrong)
{
    // A page that follows the language switch.
    QTemporaryDir settings;
    TlangManager module(settings.path());
    form->OpenDiagramFile(Example("start-stop.lds", "languages.lds"));
    page = form->ActivePageRecord()->Diagram();
    ASSERT_NE(page, nullptr);
    canvas = page->Canvas();
    const QByteArray contact =
        QString::fromLatin1(OneContact)
            .arg("TLDMakeContact")
            .toUtf8()
            .replace("<io>", "<g stroke=\"black\"><text x=\"30\" y=\"32\" font-family=\"Arial\" "
                             "font-size=\"10pt\" stroke=\"none\">DI1</text></g><io>");
    const auto edited = [&](const char* from, const char* to) {
        QByteArray payload = contact;
        EXPECT_TRUE(payload.contains(from)) << from;
        return payload.replace(from, to) + '\0';
    };
    const QString refused = "Element DI1 cannot be pasted: ";
    const QString end = ". Nothing was pasted.";
    const struct
    {
        const char* name;
        QByteArray payload;
        QString message;
    } cases[] = {
        {"no width or height",
         edited("realwidth=\"100000\" realheight=\"100000\"", "realwidth=\"0\" realheight=\"0\""),
         refused + "its width is 0, and an element's width must be from 1 to 1073741824" + end},
        {"a negative height", edited("realheight=\"100000\"", "realheight=\"-100000\""),
         refused + "its height is -100000, and an element's height must be from 1 to 1073741824" + end},
        {"a pin number that is no number", edited("<number>1</number>", "<number>abc</number>"),
         refused + "its option \"number\" holds \"abc\", which cannot be read" + end},
        {"a pin number beyond 32 bits", edited("<number>1</number>", "<number>4294967297</number>"),
         refused + "its option \"number\" holds \"4294967297\", which cannot be read" + end},
        {"no options", edited("<options><number>1</number><type>DI</type></options>", ""),
         refused + "it has no option \"number\"" + end},
        {"a position beyond 32 bits", edited("left=\"105000\"", "left=\"4294967297\""),
         refused + "its \"left\" is \"4294967297\", which is not a whole number the diagram can hold" + end},
        {"no output pin", edited("<pin x=\"100\" y=\"55\" type=\"output\" valuetype=\"boolean\">2</pin>", ""),
         refused + "its pins are not those of its kind" + end},
        {"an unknown kind", edited("TLDMakeContact", "TNoSuchKind"),
         "The clipboard holds an element of the unknown kind \"TNoSuchKind\"; nothing was pasted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.Clear();
        const size_t elements = Elements().size();
        const int steps = canvas->History().ActionCount();
        PutOnClipboard(c.payload);
        page->Paste();
        EXPECT_EQ(Elements().size(), elements);
        EXPECT_EQ(canvas->History().ActionCount(), steps);
        EXPECT_EQ(prompter.Texts(), QStringList({c.message}));
    }
    // The same refusal in the other languages.
    const QString ukrainian =
        "Елемент DI1 не можна вставити: його ширина 0, а ширина елемента має бути від 1 до "
        "1073741824. Нічого не вставлено.";
    const QString polish =
        "Nie można wkleić elementu DI1: jego szerokość wynosi 0, a szerokość elementu musi "
        "wynosić od 1 do 1073741824. Nic nie wklejono.";
    const QString russian =
        "Элемент DI1 нельзя вставить: его ширина 0, а ширина элемента должна быть от 1 до "
        "1073741824. Ничего не вставлено.";
    const QString texts[] = {ukrainian, polish, russian};
    for (int language = 1; language <= 3; ++language) {
        form->cbxLangChange(language);
        prompter.Clear();
        PutOnClipboard(cases[0].payload);
        page->Paste();
        EXPECT_EQ(prompter.Texts(), QStringList({texts[language - 1]})) << language;
    }
    form->cbxLangChange(0);
}

TEST_F(PageTest, PastedElementsKeepTheirOrder)
{
    // Two more rows: the two of the example have no free place left for
    // the block among their elements and wires.
    canvas->SetRowCount(4);
    const std::vector<TLDElement*> copied = Elements();
    ASSERT_GE(copied.size(), 3u);
    for (TLDElement* element : copied)
        canvas->Select(element);
    ASSERT_TRUE(page->CopySelection());
    page->Paste();
    const std::vector<TLDElement*> all = Elements();
    ASSERT_EQ(all.size(), 2 * copied.size());
    for (size_t i = 0; i < copied.size(); ++i) {
        const TLDElement* pasted = all[copied.size() + i];
        EXPECT_EQ(pasted->GetName(), copied[i]->GetName()) << i;
        // Rows 0 and 1 are taken in column 1: the whole block moves two
        // rows down.
        EXPECT_EQ(pasted->DocRect().topLeft(), copied[i]->DocRect().topLeft() + QPoint(0, 200000)) << i;
    }
}

// Three pastes of DI1: copies never land where a wire runs (the cells
// beside DI1 are crossed by the rail -> DI1, DI1 -> DI2 and branch wires),
// nor pin on pin beside another element, nor with a pin on a rail. The
// first goes to the first free cell of the row below, the second a free
// cell apart from it, and the third finds no such place: the box says so.
TEST_F(PageTest, PastedCopiesPutNoPinOnAnotherPinOrARail)
{
    canvas->Select(ElementNamed("DI1"));
    ASSERT_TRUE(page->CopySelection());
    const size_t before = Elements().size();
    for (int i = 0; i < 3; ++i)
        page->Paste();
    const std::vector<TLDElement*> elements = Elements();
    ASSERT_EQ(elements.size(), before + 2);
    EXPECT_EQ(elements[before]->DocRect().topLeft(), QPoint(305000, 100000));
    EXPECT_EQ(elements[before + 1]->DocRect().topLeft(), QPoint(505000, 100000));
    EXPECT_EQ(
        prompter.Texts(),
        QStringList({"There is no free place in the diagram for the pasted elements; nothing was pasted. "
                     "Make room or add rows in Scheme options."}));
    for (size_t i = before; i < elements.size(); ++i)
        for (TFlexControl* other : canvas->Controls()) {
            if (other == elements[i] || dynamic_cast<TLDConnector*>(other))
                continue;
            for (int a = 0; a < elements[i]->GetDefaultLinkPointCount(); ++a)
                for (int b = 0; b < other->GetDefaultLinkPointCount(); ++b)
                    EXPECT_NE(elements[i]->LinkPointPos(a), other->LinkPointPos(b))
                        << "copy " << i - before << " on " << other->NameProp().Value().toStdString();
        }
}

// On an empty row a copy copied beside a rail moves one column in, where
// its pin is on no rail's link point.
TEST_F(PageTest, ACopyBesideARailMovesAColumnIn)
{
    canvas->SetRowCount(3);
    const std::pair<QPoint, QPoint> cases[] = {
        {{5000, 200000}, {105000, 200000}},
        {{605000, 200000}, {505000, 200000}},
    };
    for (const auto& [copied, pasted] : cases) {
        PutOnClipboard(Contacts({copied}));
        page->Paste();
        EXPECT_EQ(Elements().back()->DocRect().topLeft(), pasted) << copied.x();
        canvas->History().Undo();
    }
}

// A wire takes every cell it touches: one along the edge between two cells
// takes both (a copy there would have its pin on the wire), a slanted one
// the cells it runs through.
TEST_F(PageTest, AWireTakesTheCellsItTouches)
{
    const struct
    {
        const char* name;
        QPoint from, to;
        bool orthogonal;
        QPoint copied, pasted;
    } cases[] = {
        // Along the edge of columns 5 and 6 in row 1: both taken, so the
        // copy goes to column 4.
        {"along a cell edge", {605000, 55000}, {605000, 155000}, true, {505000, 100000}, {405000, 100000}},
        // Through cells 3,1 and 4,1: the copy goes on to column 5.
        {"slanted", {355000, 150000}, {455000, 195000}, false, {405000, 100000}, {505000, 100000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TFlexControl> made = canvas->CreateControl(QStringLiteral("TLDConnector"));
        auto* wire = dynamic_cast<TFlexConnector*>(made.get());
        ASSERT_NE(wire, nullptr);
        canvas->Add(std::move(made));
        wire->SetOrthogonal(c.orthogonal);
        wire->SetEnd(0, nullptr, c.from);
        wire->SetEnd(1, nullptr, c.to);
        PutOnClipboard(Contacts({c.copied}));
        page->Paste();
        const std::vector<TLDElement*> elements = Elements();
        EXPECT_EQ(elements.back()->DocRect().topLeft(), c.pasted);
        canvas->Take(elements.back());
        canvas->Take(wire);
    }
}

TEST_F(PageTest, UndoAfterThreePastesTakesBackOnlyTheLast)
{
    // Room for three copies.
    canvas->SetRowCount(4);
    canvas->Select(ElementNamed("DI1"));
    ASSERT_TRUE(page->CopySelection());
    const int before = int(Elements().size());
    for (int i = 0; i < 3; ++i)
        page->Paste();
    canvas->History().Undo();
    EXPECT_EQ(int(Elements().size()), before + 2);
}

TEST_F(PageTest, DeleteTakesOneControlWithAllItsWiresAsOneUndoStep)
{
    TLDElement* contact = ElementNamed("DI2");
    canvas->Select(contact);
    canvas->Select(ElementNamed("DI1"));
    page->actDeleteExecute();
    EXPECT_EQ(Elements().size(), 4u);

    canvas->UnselectAll();
    const size_t wires = Wires().size();
    const size_t attached = canvas->ConnectorsOn(*contact).size();
    ASSERT_GE(attached, 2u);
    canvas->Select(contact);
    page->actDeleteExecute();
    EXPECT_EQ(ElementNamed("DI2"), nullptr);
    EXPECT_EQ(Wires().size(), wires - attached);

    canvas->History().Undo();
    ASSERT_NE(ElementNamed("DI2"), nullptr);
    EXPECT_EQ(Wires().size(), wires);
    EXPECT_EQ(canvas->ConnectorsOn(*ElementNamed("DI2")).size(), attached);
}

TEST_F(PageTest, CommandsFollowTheSelectionAndTheClipboard)
{
    struct Case
    {
        const char* name;
        QStringList selected; // element names, "wire" for a connector
        bool withFormat;
        bool del, options, copy, paste;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false, false, false},
        {"a wire", {"wire"}, false, true, true, false, false},
        {"an element", {"DI1"}, true, true, true, true, true},
        {"two elements", {"DI1", "RO1"}, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withFormat)
            PutOnClipboard(QByteArray("<clipboard/>") + '\0');
        else
            QApplication::clipboard()->clear();
        canvas->UnselectAll();
        for (const QString& name : c.selected)
            canvas->Select(name == "wire" ? static_cast<TFlexControl*>(Wires().front()) : ElementNamed(name));
        page->CanvasNotify();
        EXPECT_EQ(page->actDelete->isEnabled(), c.del);
        EXPECT_EQ(page->actOptions->isEnabled(), c.options);
        EXPECT_EQ(page->actCopy->isEnabled(), c.copy);
        EXPECT_EQ(page->actPaste->isEnabled(), c.paste);
    }
}

// Sets the options windows' timing for one test and puts it back however the
// test ends.
struct OptionsTimingGuard
{
    explicit OptionsTimingGuard(TfrmOptions::Timing timing) { TfrmOptions::DefaultTiming() = timing; }
    ~OptionsTimingGuard() { TfrmOptions::DefaultTiming() = saved; }
    OptionsTimingGuard(const OptionsTimingGuard&) = delete;
    OptionsTimingGuard& operator=(const OptionsTimingGuard&) = delete;
    TfrmOptions::Timing saved = TfrmOptions::DefaultTiming();
};

// An options window open while the language is switched shows its
// element's hint in the new language, as the canvas does. The built-in
// element names are English in every language: a translation file names
// the make contact in Ukrainian.
TEST_F(PageTest, TheOptionsWindowsCaptionFollowsTheLanguageSwitch)
{
    const OptionsTimingGuard timing({0, 0, 0});
    // A page that follows the language switch.
    QTemporaryDir settings;
    WriteAll(ProgramFile(settings.path(), ".sil"), "langManager\tIDS_13\t2\tЗамикаючий контакт\n");
    TlangManager module(settings.path());
    form->OpenDiagramFile(Example("start-stop.lds", "languages.lds"));
    page = form->ActivePageRecord()->Diagram();
    ASSERT_NE(page, nullptr);
    canvas = page->Canvas();
    TLDElement* contact = ElementNamed("DI1");
    ASSERT_NE(contact, nullptr);
    const QString english = contact->HintProp().Value();
    canvas->Select(contact);
    page->actOptionsExecute();
    QPointer<TfrmOptions> window = qobject_cast<TfrmOptions*>(page->OptionsWindow());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Caption(), "   " + english);
    form->cbxLangChange(1);
    ASSERT_EQ(contact->HintProp().Value(), "Замикаючий контакт");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Caption(), "   " + contact->HintProp().Value());
    form->cbxLangChange(0);
    EXPECT_EQ(window->Caption(), "   " + english);
    window->FormDeactivate();
}

TEST_F(PageTest, TheOptionsWindowSitsOnThePagesBottomEdgeAndReplacesAnEarlierOne)
{
    const OptionsTimingGuard timing({0, 0, 50});
    form->resize(800, 600);
    form->show();

    canvas->Select(Wires().front());
    page->actOptionsExecute();
    EXPECT_EQ(page->OptionsWindow(), nullptr);
    EXPECT_FALSE(page->actOptions->isEnabled()); // until the selection changes
    page->actOptionsExecute();
    EXPECT_EQ(page->OptionsWindow(), nullptr);

    canvas->UnselectAll();
    canvas->Select(ElementNamed("DI1"));
    page->actOptionsExecute();
    QPointer<QWidget> first = page->OptionsWindow();
    ASSERT_TRUE(first);
    const QPoint corner = page->mapToGlobal(QPoint(0, page->height()));
    EXPECT_EQ(first->width(), page->width() - 2);
    EXPECT_EQ(first->frameGeometry().topLeft(), QPoint(corner.x() + 1, corner.y() - first->height()));
    EXPECT_FALSE(page->actOptions->isEnabled());

    canvas->UnselectAll();
    canvas->Select(ElementNamed("DI2"));
    page->actOptionsExecute();
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->OptionsWindow());
    EXPECT_NE(page->OptionsWindow(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());

    page->OptionsWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->OptionsWindow(), nullptr);
    EXPECT_TRUE(page->actOptions->isEnabled());
}

TEST_F(PageTest, TheEditMenuAndTheShortcutsRunTheActivePagesCommands)
{
    const QList<QAction*> edit = form->mnuEdit->actions();
    EXPECT_TRUE(edit.contains(page->actCopy));
    EXPECT_TRUE(edit.contains(page->actPaste));
    EXPECT_TRUE(edit.contains(page->actDelete));
    form->actGetForthCodeExecute();
    EXPECT_FALSE(form->mnuEdit->actions().contains(page->actCopy));
    form->PageControl()->setCurrentWidget(page);
    EXPECT_TRUE(form->mnuEdit->actions().contains(page->actCopy));

    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), patience::EventMs));
    canvas->setFocus();
    canvas->Select(ElementNamed("DI1"));
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(HasLadderDiagramFormat(QApplication::clipboard()->mimeData()));
    const int before = int(Elements().size());
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(int(Elements().size()), before + 1);
}
