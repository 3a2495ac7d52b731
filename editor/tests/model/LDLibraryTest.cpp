/*
 * Tests the element factory, the controls library of prototypes, the drag object and the
 * asynchronous symbol library loader. The factory knows only the registered class names, and only
 * while a StubKinds object built for them is alive. The library keeps one prototype per exact
 * class name and hands out independent clones. The LibraryLoader fixture copies the shipped symbol
 * folder into a harness path that tests may edit, loads it through the real file thread and
 * settles the runtime. It then checks the prototypes, the problem list, the loader log and
 * anything that reaches the endpoint's error sink.
 */
#include "LibraryTestSupport.h"
#include "RuntimeHarness.h"
#include "TestLog.h"

#include "ProgramDirectory.h"
#include "u_LDLibrary.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A stub kind that counts its destructions.
class CountedKind : public TestFunctional
{
  public:
    // Shared by every instance and reset by the test before use, so it counts destructions within
    // one test.
    static inline int destroyed = 0;
    explicit CountedKind(QString className = QStringLiteral("TLDPulseCounter"))
        : TestFunctional(std::move(className))
    {
    }
    CountedKind(const CountedKind&) = default;
    ~CountedKind() override { ++destroyed; }
    // Cloning keeps the copy a CountedKind, so the library's clones are counted too.
    std::unique_ptr<TFlexSchemeControl> Clone() const override
    {
        return TFlexControl::MakeCopy<CountedKind>(*this);
    }
};

// A failed open is only an expectation; the caller then gets an empty string.
std::string ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

} // namespace

// While the stubs are alive, each registered name builds an element whose class name and kind
// match exactly. Wrong case, a trailing space, an empty name, the base class and an unknown name
// all give nothing.
TEST(ElementFactory, BuildsEveryRegisteredKindByItsExactName)
{
    StubKinds stubs;
    for (const QString& name : LDElementClassNames()) {
        std::unique_ptr<TLDElement> element = CreateElementByClassName(name);
        ASSERT_TRUE(element) << name.toStdString();
        EXPECT_EQ(element->ClassName(), name);
        EXPECT_EQ(element->GetKind(), KindOfClass(name)) << name.toStdString();
    }
    for (const char* other : {"tldmakecontact", "TLDConnector", "", "TLDMakeContact ", "TLDElement"})
        EXPECT_FALSE(CreateElementByClassName(QString::fromLatin1(other))) << other;
}

// Before any stubs exist no name builds, and registration refuses names outside the known set,
// including a lowercase one.
TEST(ElementFactory, KnowsOnlyTheSeventeenKindsAndOnlyOnceTheyAreBuilt)
{
    EXPECT_FALSE(CreateElementByClassName("TLDMakeContact")); // not built yet
    EXPECT_FALSE(RegisterElementKind("TLDConnector", [] { return MakeStubKind("TLDConnector"); }));
    EXPECT_FALSE(RegisterElementKind("tldmakecontact", [] { return MakeStubKind("tldmakecontact"); }));
    EXPECT_FALSE(CreateElementByClassName("TLDConnector"));
    {
        // The stubs here cover one name and last only for this block, so afterwards the name is
        // unknown again.
        StubKinds stubs({"TLDMakeContact"});
        EXPECT_TRUE(CreateElementByClassName("TLDMakeContact"));
        EXPECT_FALSE(CreateElementByClassName("TLDBreakContact"));
    }
    EXPECT_FALSE(CreateElementByClassName("TLDMakeContact"));
}

// Everything up to and including the last slash or backslash is kept, and a path with neither
// gives an empty string.
TEST(DirectoryOfPath, CutsAfterTheLastSlashOrBackslash)
{
    const struct
    {
        const char* path;
        const char* directory;
    } rows[] = {
        {"/opt/kolvane/kolvane", "/opt/kolvane/"},
        {"C:\\Program Files\\Kolvane\\Kolvane.exe", "C:\\Program Files\\Kolvane\\"},
        {"/mixed\\dir/file", "/mixed\\dir/"},
        {"dir\\", "dir\\"},
        {"kolvane", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DirectoryOfPath(row.path), QString(row.directory)) << row.path;
}

// Adding a second prototype of the same class destroys the first, which makes destroyed 1, and
// Find returns the kept one. Removing an unknown class does nothing, and Find compares class names
// exactly.
TEST(ControlsLibrary, AddReplacesAndDeletesTheEarlierPrototypeOfTheClass)
{
    CountedKind::destroyed = 0;
    TLDControlsLibrary library;
    library.Add(TFlexControl::Make<CountedKind>());
    auto second = TFlexControl::Make<CountedKind>();
    TFlexSchemeControl* kept = second.get();
    library.Add(std::move(second));
    EXPECT_EQ(CountedKind::destroyed, 1);
    EXPECT_EQ(library.Count(), 1);
    EXPECT_EQ(library.Find("TLDPulseCounter"), kept);

    library.Add(TFlexControl::Make<CountedKind>("TLDTimeCounter"));
    EXPECT_EQ(library.ClassNames(), QStringList({"TLDPulseCounter", "TLDTimeCounter"}));
    library.Remove("TLDPulseCounter");
    library.Remove("TLDNothing");
    EXPECT_EQ(CountedKind::destroyed, 2);
    EXPECT_EQ(library.Find("TLDPulseCounter"), nullptr);
    EXPECT_EQ(library.Find("tldtimecounter"), nullptr);
    EXPECT_EQ(library.CreateElement("TLDPulseCounter"), nullptr);
}

// Each CreateElement call returns a separate clone carrying the prototype's width, template and
// name. Changing a clone's options, pins, name or position leaves the prototype and the other
// clone as they were.
TEST(ControlsLibrary, CreateElementGivesIndependentClones)
{
    TLDControlsLibrary library;
    auto prototype = ElementFromSymbol<TestInput>(R"(<s width="50"><cid>TLDMakeContact</cid>
        <io><pin x="0" y="55" type="input" valuetype="boolean"/></io>
        <options><type>DI</type></options><forth>%d DI?</forth></s>)",
                                                  "TLDMakeContact");
    prototype->ElementNameProp().SetValue("Proto");
    library.Add(std::move(prototype));
    const auto* proto = static_cast<TLDElement*>(library.Find("TLDMakeContact"));

    auto first = library.CreateElement("TLDMakeContact");
    auto second = library.CreateElement("TLDMakeContact");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    auto* clone = dynamic_cast<TLDElement*>(first.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->ClassName(), "TLDMakeContact");
    EXPECT_EQ(clone->Width(), 50000);
    EXPECT_EQ(clone->CodeTemplate(), "%d DI?");
    EXPECT_EQ(clone->GetName(), "Proto");

    clone->Options().Add("type", "M");
    clone->Pins()[0].valueType = TLDPin::Integer;
    clone->SetName("M5");
    clone->SetLeft(7000);
    EXPECT_EQ(proto->Options().GetValue("type"), "DI");
    EXPECT_EQ(proto->Pins()[0].valueType, TLDPin::Boolean);
    EXPECT_EQ(proto->GetName(), "Proto");
    EXPECT_EQ(proto->Left(), 0);
    EXPECT_EQ(static_cast<TLDElement*>(second.get())->GetName(), "Proto");
}

// ClassNameOf gives a class name only for a drag object; plain mime text or null gives an empty
// string.
TEST(ElementDragObject, CarriesThePrototypeAndItsClassName)
{
    auto prototype = MakeStubKind("TLDRelayCoil");
    TLDElementDragObject drag(prototype.get());
    EXPECT_EQ(drag.Prototype(), prototype.get());
    EXPECT_EQ(TLDElementDragObject::ClassNameOf(&drag), "TLDRelayCoil");
    QMimeData other;
    other.setText("TLDRelayCoil");
    EXPECT_EQ(TLDElementDragObject::ClassNameOf(&other), "");
    EXPECT_EQ(TLDElementDragObject::ClassNameOf(nullptr), "");
}

// The loader end to end: the real router, file thread, endpoint and log, over
// a copy of the shipped symbol folder that each test may change.
class LibraryLoader : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Symbols are copied from the program directory, so each test edits its own copy and never
        // the shipped files.
        const QDir shipped(ProgramDirectory() + "LDLib");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : LDSymbolFileNames())
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), folder + name)) << name.toStdString();
        // Any error that reaches the endpoint is collected, and tests expect none.
        rt.endpoint->SetErrorSink([this](const std::string& text) { escaped.push_back(text); });
    }

    // Only the first occurrence is replaced, and the test fails at once if the text is missing.
    void Replace(const QString& name, const std::string& from, const std::string& to)
    {
        std::string text = ReadFile(folder + name);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteAll(folder + name, text);
    }

    // Loads the folder and returns once every reply has been handled; the
    // loader says it has finished once, with every prototype already in.
    bool LoadAndSettle(TClientThread* client)
    {
        // The loader is local, so Problems must be copied out before it is destroyed.
        TLDLibraryLoader loader(&loaderLog, client);
        int finished = 0;
        int countWhenFinished = -1;
        loader.SetOnFinished([&] {
            ++finished;
            // Recording the count at finish lets the check below prove no prototype arrived after
            // it.
            countWhenFinished = library.Count();
        });
        const bool ok = loader.LoadFrom(&library, folder, 0);
        // Settle lets the file thread's replies be handled before anything is counted.
        rt.Settle();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(countWhenFinished, library.Count());
        problems = loader.Problems();
        return ok;
    }

    // The problems as "file: kind", with the line or detail where there is one.
    QStringList Told() const
    {
        QStringList told;
        for (const TSymbolProblem& p : problems) {
            // The folder prefix is cut off, so rows read as the bare file name.
            QString text = p.fileName.mid(folder.size()) + ": " + QString::number(p.kind);
            if (p.line > 0)
                text += " line " + QString::number(p.line);
            if (p.kind == TSymbolProblem::UnknownKind || p.kind == TSymbolProblem::BadSymbol)
                text += " " + p.detail;
            told << text;
        }
        return told;
    }

    RuntimeHarness rt;
    // The trailing slash lets file names be appended directly.
    const QString folder = rt.Path("LDLib") + "/";
    TestLog loaderLog;
    TLDControlsLibrary library;
    std::vector<TSymbolProblem> problems;
    std::vector<std::string> escaped;
};

// Every shipped file gives one prototype whose class names come out sorted. Each prototype's sizes
// match the file, with height in document units being 1000 times the symbol height, and its
// written-back body matches the file's.
TEST_F(LibraryLoader, AllSeventeenFilesGiveSeventeenPrototypesWithTheirSymbols)
{
    StubKinds stubs;
    ASSERT_TRUE(LoadAndSettle(rt.endpoint));
    QStringList sorted = LDElementClassNames();
    sorted.sort();
    EXPECT_EQ(library.ClassNames(), sorted);
    for (const QString& name : LDSymbolFileNames()) {
        pugi::xml_document file;
        LoadXml(file, QByteArray::fromStdString(ReadFile(folder + name)));
        const pugi::xml_node root = file.document_element();
        auto* prototype = dynamic_cast<TLDElement*>(library.Find(NodeText(root.child("cid"))));
        ASSERT_TRUE(prototype) << name.toStdString();
        EXPECT_EQ(prototype->SymbolWidth(), root.attribute("width").as_int()) << name.toStdString();
        EXPECT_EQ(prototype->SymbolHeight(), root.attribute("height").as_int()) << name.toStdString();
        EXPECT_EQ(prototype->Height(), root.attribute("height").as_int() * 1000) << name.toStdString();
        // Pins, options, template, drawing and inner rectangle, as written back.
        EXPECT_EQ(SavedSymbolBody(*prototype), SymbolBody(root)) << name.toStdString();
    }
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(loaderLog.texts.empty());
    EXPECT_TRUE(escaped.empty());
}

// A missing file is reported once by the file thread, so the loader itself logs nothing. It yields
// an Unreadable problem and leaves 16 prototypes.
TEST_F(LibraryLoader, AMissingFileIsLoggedOnceByTheFileThreadAndLeavesItsKindOut)
{
    StubKinds stubs;
    ASSERT_TRUE(QFile::remove(folder + "Display.svg"));
    EXPECT_TRUE(LoadAndSettle(rt.endpoint)); // true: the requests were posted
    EXPECT_EQ(library.Count(), 16);
    EXPECT_EQ(library.Find("TLDDisplay"), nullptr);
    const std::string log = rt.LogText();
    EXPECT_EQ(RuntimeHarness::Count(log, "File thread reading error"), 1) << log;
    EXPECT_EQ(RuntimeHarness::Count(log, "Display.svg"), 1) << log;
    EXPECT_EQ(Told(), QStringList({"Display.svg: " + QString::number(TSymbolProblem::Unreadable)}));
    EXPECT_TRUE(loaderLog.texts.empty()); // the file thread has said it
    EXPECT_TRUE(escaped.empty());
}

// The class comes from the file's cid. Replacing three cids leaves 17 - 3 = 14 prototypes: the
// lowercase cid is unknown, the empty one has no kind, and the break contact's first file is
// replaced by MakeContact.svg. Only those two files are told and logged.
TEST_F(LibraryLoader, TheClassIsTheFilesCidAndTheLaterFileOfAClassStays)
{
    StubKinds stubs;
    // MakeContact.svg (requested second) names the break contact; the break
    // contact's own file (requested first) is replaced by it.
    Replace("MakeContact.svg", "<cid>TLDMakeContact</cid>", "<cid>TLDBreakContact</cid>");
    Replace("Constant.svg", "<cid>TLDConstant</cid>", "<cid>tldconstant</cid>");
    Replace("Display.svg", "<cid>TLDDisplay</cid>", "<cid></cid>");
    ASSERT_TRUE(LoadAndSettle(rt.endpoint));
    EXPECT_EQ(library.Count(), 14);
    EXPECT_EQ(library.Find("TLDMakeContact"), nullptr);
    EXPECT_EQ(library.Find("TLDConstant"), nullptr);
    EXPECT_EQ(library.Find("tldconstant"), nullptr);
    EXPECT_EQ(library.Find("TLDDisplay"), nullptr);
    auto* breakContact = dynamic_cast<TLDElement*>(library.Find("TLDBreakContact"));
    ASSERT_TRUE(breakContact);
    EXPECT_EQ(breakContact->CodeTemplate(), "%d DI?"); // from MakeContact.svg
    EXPECT_EQ(Told(),
              QStringList({"Constant.svg: " + QString::number(TSymbolProblem::UnknownKind) + " tldconstant",
                           "Display.svg: " + QString::number(TSymbolProblem::NoKind)}));
    ASSERT_EQ(loaderLog.texts.size(), 2u);
    EXPECT_NE(loaderLog.texts[1].find((folder + "Display.svg").toStdString()), std::string::npos)
        << loaderLog.texts[1];
}

// Each file that gives no prototype is told once with why, and the files
// after it still load.
TEST_F(LibraryLoader, EachFileThatGivesNoPrototypeIsToldWithWhy)
{
    // Each row edits one file and expects exactly one problem of the given kind, with the line
    // checked only for NotXml.
    const struct
    {
        const char* file;
        const char* from;
        const char* to; // the file's whole text when from is empty
        TSymbolProblem::Kind kind;
        int line = 0;
        const char* detail = ""; // part of the detail
    } cases[] = {
        {"MakeContact.svg", "", "", TSymbolProblem::Empty},
        {"MakeContact.svg", "", " \n\t\n", TSymbolProblem::Empty},
        {"MakeContact.svg", "</svg>", "</sv", TSymbolProblem::CutShort},
        {"MakeContact.svg", "<cid>", "<<cid>", TSymbolProblem::NotXml, 3},
        {"MakeContact.svg", "<cid>TLDMakeContact</cid>", "", TSymbolProblem::NoKind},
        {"MakeContact.svg", "TLDMakeContact", "TLDMakeContacts", TSymbolProblem::UnknownKind, 0,
         "TLDMakeContacts"},
        {"RelayCoil.svg", "height=\"100\"", "height=\"1x\"", TSymbolProblem::BadSymbol, 0, "1x"},
        {"MakeContact.svg", "type=\"output\"", "type=\"input\"", TSymbolProblem::BadSymbol, 0,
         "pin 2 (output) has another direction"},
        {"TimeCounter.svg", "</io>", "<pin x=\"0\" y=\"0\" type=\"input\" valuetype=\"boolean\">9</pin></io>",
         TSymbolProblem::BadSymbol, 0, "4 pins where the kind has 3"},
    };
    StubKinds stubs;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.from + " -> " + c.to);
        const QString path = folder + c.file;
        const std::string original = ReadFile(path);
        if (*c.from)
            Replace(c.file, c.from, c.to);
        else
            WriteAll(path, c.to);
        // The library is emptied first, so the count reflects this load alone.
        for (const QString& name : library.ClassNames())
            library.Remove(name);
        loaderLog.texts.clear();
        ASSERT_TRUE(LoadAndSettle(rt.endpoint));
        // The file is restored right after loading, so the next row starts from the shipped text.
        WriteAll(path, original);
        // Only the broken file is left out, and Display.svg, the last file, still loads.
        EXPECT_EQ(library.Count(), 16);
        EXPECT_NE(library.Find("TLDDisplay"), nullptr); // the last file
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].fileName, path);
        EXPECT_EQ(problems[0].kind, c.kind);
        if (c.kind == TSymbolProblem::NotXml)
            EXPECT_EQ(problems[0].line, c.line);
        EXPECT_TRUE(problems[0].detail.contains(c.detail)) << problems[0].detail.toStdString();
        ASSERT_EQ(loaderLog.texts.size(), 1u);
        EXPECT_NE(loaderLog.texts[0].find(path.toStdString()), std::string::npos) << loaderLog.texts[0];
        EXPECT_TRUE(escaped.empty()) << "nothing leaves the completion";
    }
}

// With only two kinds stubbed, the other 15 files are each told once as unknown, starting with
// BreakContact.svg.
TEST_F(LibraryLoader, ClassesWithoutAKindAreToldAsUnknown)
{
    StubKinds stubs({"TLDMakeContact", "TLDRelayCoil"});
    ASSERT_TRUE(LoadAndSettle(rt.endpoint));
    EXPECT_EQ(library.ClassNames(), QStringList({"TLDMakeContact", "TLDRelayCoil"}));
    ASSERT_EQ(problems.size(), 15u);
    EXPECT_EQ(Told().front(),
              "BreakContact.svg: " + QString::number(TSymbolProblem::UnknownKind) + " TLDBreakContact");
    ASSERT_EQ(loaderLog.texts.size(), 15u);
    EXPECT_NE(loaderLog.texts[0].find("BreakContact.svg"), std::string::npos) << loaderLog.texts[0];
}

// Without a client thread no request is posted and LoadFrom returns false. The loader still
// reports that it has finished exactly once, and the file thread is never used.
TEST_F(LibraryLoader, WithoutAClientThreadNothingIsPosted)
{
    StubKinds stubs;
    TLDLibraryLoader loader(&loaderLog, nullptr);
    EXPECT_FALSE(loader.PostReadRequest(folder + "MakeContact.svg"));
    EXPECT_FALSE(LoadAndSettle(nullptr)); // and says at once it has finished
    EXPECT_EQ(library.Count(), 0);
    EXPECT_EQ(RuntimeHarness::Count(rt.LogText(), "File thread"), 0);
}

// The loader is destroyed before the replies are handled, so they are dropped: nothing is added
// and nothing reaches the error sink.
TEST_F(LibraryLoader, RepliesAfterTheLoaderIsGoneAreDropped)
{
    StubKinds stubs;
    {
        TLDLibraryLoader loader(&loaderLog, rt.endpoint);
        ASSERT_TRUE(loader.LoadFrom(&library, folder, 0));
    }
    rt.Settle();
    EXPECT_EQ(library.Count(), 0);
    EXPECT_TRUE(escaped.empty());
}
