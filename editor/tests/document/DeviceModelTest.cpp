/*
 * Checks TDeviceModel, which holds four separate pools of indexed variables (bool, int, float and
 * timer) and a word-number counter, and writes them to and reads them from item elements under a
 * variables child. Saved and LoadItems wrap SaveVariables and LoadVariables around a throwaway
 * document so that each test works with plain text. The tests cover free-index search, removal,
 * the error text for an absent entry, copy independence, saving order and format, bit-exact round
 * trips, tolerant and strict loading, emptying the pools on load, and independence from the C and
 * Qt locales. The error texts show the allowed index ranges: 1..128 for bool and int, 1..64 for
 * float and timer.
 */
#include "u_DeviceModel.h"
#include "u_XmlUtil.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <bit>
#include <clocale>
#include <functional>
#include <string>

namespace {
// Returns the raw text of a fresh model element after the model has written its variables into it.
std::string Saved(const TDeviceModel& model)
{
    pugi::xml_document document;
    model.SaveVariables(document.append_child("model"));
    return XmlToRawString(document.document_element());
}

// Loads "<model><variables>items</variables></model>" into the model.
void LoadItems(TDeviceModel& model, const std::string& items)
{
    // As in any void gtest helper, a parse failure returns from here only, and LoadVariables is
    // then skipped.
    pugi::xml_document document;
    const std::string text = "<model><variables>" + items + "</variables></model>";
    ASSERT_TRUE(document.load_string(text.c_str())) << text;
    model.LoadVariables(document.document_element());
}

// Compares floats by their bits, because == treats -0.0f and 0.0f as equal and never matches a
// NaN.
std::int32_t Bits(float value)
{
    return std::bit_cast<std::int32_t>(value);
}
} // namespace

// Each pool's free search returns the lowest unused index from 1 up to its capacity, or -1 when
// all of them are taken; index 0 is never offered.
TEST(DeviceModel, FreeIndexSearchPerPool)
{
    struct Pool
    {
        const char* name;
        int capacity;
        std::function<void(TDeviceModel&, int)> set;
        std::function<int(const TDeviceModel&)> free;
    };
    const Pool pools[] = {
        {"bool", 128, [](TDeviceModel& m, int i) { m.SetBool(i, false); }, &TDeviceModel::FreeBoolIndex},
        {"int", 128, [](TDeviceModel& m, int i) { m.SetInt(i, 0); }, &TDeviceModel::FreeIntIndex},
        {"timer", 64, [](TDeviceModel& m, int i) { m.SetTimer(i, 0.0f); }, &TDeviceModel::FreeTimerIndex},
    };
    for (const Pool& pool : pools) {
        SCOPED_TRACE(pool.name);
        TDeviceModel model;
        // Trace: an empty pool gives 1; after 1 is set it gives 2; setting 3 leaves the gap at 2.
        EXPECT_EQ(pool.free(model), 1);
        pool.set(model, 1); // a false or zero entry still occupies its index
        EXPECT_EQ(pool.free(model), 2);
        pool.set(model, 3);
        EXPECT_EQ(pool.free(model), 2);
        pool.set(model, pool.capacity + 72); // accepted, but outside the search
        // Filling 1..capacity-1 leaves only the top index free; taking it too gives -1, and the
        // entry at capacity+72 does not count.
        for (int i = 1; i < pool.capacity; ++i)
            pool.set(model, i);
        EXPECT_EQ(pool.free(model), pool.capacity);
        pool.set(model, pool.capacity);
        EXPECT_EQ(pool.free(model), -1);
    }
}

TEST(DeviceModel, RemoveBoolFreesTheIndexAndGetBoolReadsTheValue)
{
    TDeviceModel model;
    model.SetBool(1, false);
    model.SetBool(2, true);
    EXPECT_FALSE(model.GetBool(1));
    EXPECT_TRUE(model.GetBool(2));
    model.RemoveBool(1);
    // Removing an absent index neither throws nor changes the pool.
    model.RemoveBool(50); // absent: nothing happens
    EXPECT_EQ(model.FreeBoolIndex(), 1);
    EXPECT_EQ(model.GetBoolPool(), (TDeviceModel::BoolPool{{2, true}}));
}

// Each getter throws TDeviceModelError whose text names the pool and the index, whether the index
// is negative or past the pool's capacity.
TEST(DeviceModel, ReadingAMissingEntryThrowsTheTableText)
{
    TDeviceModel model;
    // An int at 7 does not satisfy reads of bool or float 7, which shows that the pools are
    // separate.
    model.SetInt(7, 1);
    struct Case
    {
        std::function<void()> read;
        const char* text;
    };
    const Case cases[] = {
        {[&] { model.GetBool(7); }, "Bolean variable with index 7 is not initialized!"},
        {[&] { model.GetInt(-3); }, "Integer variable with index -3 is not initialized!"},
        {[&] { model.GetFloat(7); }, "Floating point variable with index 7 is not initialized!"},
        {[&] { model.GetTimer(64); }, "Timer with index 64 is not initialized!"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no exception for: " << c.text;
        } catch (const TDeviceModelError& error) {
            EXPECT_EQ(error.Text(), QString::fromUtf8(c.text));
        }
    }
}

// A model built from a device keeps it, and NextNumber counts 1, 2, … separately for each model.
TEST(DeviceModel, WordNumbersAndCopiesAreIndependent)
{
    pugi::xml_document document;
    const IDevice device(document.append_child("device"));
    TDeviceModel model(device);
    model.SetBool(5, true);
    EXPECT_EQ(model.NextNumber(), 1);
    EXPECT_EQ(model.NextNumber(), 2);

    // The copy takes over the counter value, so both the copy and the original next give 3; the
    // pool edits that follow change only the copy.
    TDeviceModel copy(model);
    EXPECT_EQ(copy.GetDevice(), device);
    EXPECT_EQ(copy.NextNumber(), 3);
    EXPECT_EQ(copy.NextNumber(), 4);
    copy.SetBool(copy.FreeBoolIndex(), true);
    copy.SetInt(copy.FreeIntIndex(), 1);
    copy.SetTimer(copy.FreeTimerIndex(), 3.0f);
    copy.RemoveBool(5);

    EXPECT_EQ(model.GetBoolPool(), (TDeviceModel::BoolPool{{5, true}}));
    EXPECT_TRUE(model.GetIntPool().empty());
    EXPECT_TRUE(model.GetTimerPool().empty());
    EXPECT_EQ(model.NextNumber(), 3);
    EXPECT_EQ(TDeviceModel().NextNumber(), 1);
}

// Output runs int, float, bool, timer, and each pool is in ascending index order. Entries outside
// a pool's range (bool 200, timer 65, int 0) do not appear.
TEST(DeviceModel, SavesEveryEntryOfThePoolsInPoolOrderWithIndexThenType)
{
    TDeviceModel model;
    model.SetInt(3, -5);
    model.SetInt(1, 42);
    model.SetFloat(2, 1.5f);
    model.SetFloat(1, -1.5f);
    model.SetBool(200, true); // outside the pool: the reader would refuse it
    model.SetInt(0, 5);
    model.SetTimer(65, 1.0f);
    model.SetBool(1, false);
    model.SetTimer(2, 3.0f);
    model.SetTimer(1, 0.1f);

    // A float is written as the integer of its bits (1.5f becomes 1069547520), while a timer is
    // written as short decimal text (0.1, 3).
    EXPECT_EQ(Saved(model), "<model><variables>"
                            "<item index=\"1\" type=\"int\">42</item>"
                            "<item index=\"3\" type=\"int\">-5</item>"
                            "<item index=\"1\" type=\"float\">-1077936128</item>"
                            "<item index=\"2\" type=\"float\">1069547520</item>"
                            "<item index=\"1\" type=\"bool\">0</item>"
                            "<item index=\"1\" type=\"timer\">0.1</item>"
                            "<item index=\"2\" type=\"timer\">3</item>"
                            "</variables></model>");
    EXPECT_EQ(Saved(TDeviceModel()), "<model><variables/></model>");
    // Only shows that a null target does not throw.
    model.SaveVariables(pugi::xml_node()); // a null node is ignored
}

// The float values include negative zero, a NaN bit pattern, the smallest subnormal and the
// largest finite float, all of which must come back with identical bits.
TEST(DeviceModel, SaveAndLoadRoundTripBitForBit)
{
    const float floats[] = {
        1.5f, -1.5f, -0.0f, std::bit_cast<float>(0x7fc00001), std::bit_cast<float>(1), 3.4028235e38f};
    TDeviceModel model;
    for (int i = 0; i < int(std::size(floats)); ++i)
        model.SetFloat(i + 1, floats[i]);
    // The ends of the ranges: INT_MIN, indexes 1 and 128 for bool, and a timer value such as 1e-7f
    // whose decimal text must restore the same float.
    model.SetInt(128, -2147483647 - 1);
    model.SetBool(1, true);
    model.SetBool(128, false);
    model.SetTimer(64, 0.1f);
    model.SetTimer(1, 1e-7f);

    pugi::xml_document document;
    model.SaveVariables(document.append_child("model"));
    TDeviceModel reread;
    reread.LoadVariables(document.document_element());

    ASSERT_EQ(reread.GetFloatPool().size(), std::size(floats));
    for (int i = 0; i < int(std::size(floats)); ++i)
        EXPECT_EQ(Bits(reread.GetFloat(i + 1)), Bits(floats[i])) << i;
    EXPECT_EQ(reread.GetIntPool(), model.GetIntPool());
    EXPECT_EQ(reread.GetBoolPool(), model.GetBoolPool());
    EXPECT_EQ(reread.GetTimerPool(), model.GetTimerPool());
}

// Type names are trimmed and compared without case, and any nonzero bool text reads as true (256
// gives true).
TEST(DeviceModel, LoadAcceptsWhatTheFormatAllowsAndSkipsTheRest)
{
    TDeviceModel model;
    LoadItems(model, R"(
        <item index="1" type="  BOOL ">1</item>
        <item index="2" type="bool">256</item>
        <item index="3" type="Bool">0</item>
        <item index="4" type="xyz">1</item>
        <item index="5" type="weird">abc</item>
        <item type="int">9</item>
        <item index="6" type="int"></item>
        <item index="7" type="int">  </item>
        <var index="8" type="INT">-8</var>
        <item index="0" type="weird">17</item>
        <item index="1" type="float">1069547520</item>
        <item index="2" type="timer">5</item>
        <item index="3" type="timer"> 0.25 </item>
        <item index="4" type="timer">2.5e-1</item>)");

    EXPECT_EQ(model.GetBoolPool(), (TDeviceModel::BoolPool{{1, true}, {2, true}, {3, false}}));
    EXPECT_EQ(model.GetIntPool(), (TDeviceModel::IntPool{{8, -8}}));
    EXPECT_EQ(model.GetFloatPool(), (TDeviceModel::FloatPool{{1, 1.5f}}));
    EXPECT_EQ(model.GetTimerPool(), (TDeviceModel::TimerPool{{2, 5.0f}, {3, 0.25f}, {4, 0.25f}}));
}

// Each case puts a bad item after a valid bool item, and the error text names the attribute, its
// value and, for range errors, the type in lower case.
TEST(DeviceModel, LoadRefusesIndexesOutsideThePoolAndTextsThatAreNotNumbers)
{
    struct Case
    {
        const char* item;
        const char* text; // the error's text, naming the attribute and the value
    };
    const Case cases[] = {
        {R"(<item index="1" type="int">abc</item>)", "The variable item's value \"abc\" is not a number"},
        {R"(<item index="x" type="bool">1</item>)", "The variable item's index \"x\" is not a number"},
        {R"(<item index="1" type="int">1.5</item>)", "The variable item's value \"1.5\" is not a number"},
        {R"(<item index="1" type="int">2147483648</item>)", "is not a number"},
        {R"(<item index="1" type="float">1.5</item>)", "is not a number"},
        {R"(<item index="1" type="timer">0,5</item>)", "is not a number"},
        {R"(<item index="1" type="timer">nan</item>)", "is not a number"},
        // Each pool takes 1 up to its capacity, and nothing else.
        {R"(<item index="-1" type="bool">1</item>)",
         "The variable item's index \"-1\" is outside 1..128 of its type bool"},
        {R"(<item index="0" type="bool">1</item>)", "The variable item's index \"0\" is outside 1..128"},
        {R"(<item index="129" type="bool">1</item>)", "The variable item's index \"129\" is outside 1..128"},
        {R"(<item index="129" type="int">1</item>)",
         "The variable item's index \"129\" is outside 1..128 of its type int"},
        {R"(<item index="65" type="float">1</item>)",
         "The variable item's index \"65\" is outside 1..64 of its type float"},
        {R"(<item index="65" type=" Timer ">1</item>)",
         "The variable item's index \"65\" is outside 1..64 of its type timer"},
        {R"(<item index="2147483647" type="bool">1</item>)", "index \"2147483647\" is outside"},
        {R"(<item index="-2147483648" type="int">1</item>)", "index \"-2147483648\" is outside"},
    };
    for (const Case& c : cases) {
        TDeviceModel model;
        // Even after an error, both the int 99 set earlier and the bool 2 read first are gone, so
        // a failed load leaves the pools empty.
        model.SetInt(99, 1);
        try {
            LoadItems(model, std::string(R"(<item index="2" type="bool">1</item>)") + c.item);
            ADD_FAILURE() << "no error for " << c.item;
        } catch (const TDeviceModelError& error) {
            EXPECT_TRUE(error.Text().contains(QString::fromUtf8(c.text))) << error.Text().toStdString();
        }
        EXPECT_TRUE(model.GetBoolPool().empty() && model.GetIntPool().empty()) << c.item;
    }

    // The ends of each pool are read.
    TDeviceModel model;
    // The highest and lowest indexes of each pool are accepted; float text "0" is the all-zero bit
    // pattern, so one float entry is read.
    LoadItems(model, R"(<item index="1" type="bool">1</item><item index="128" type="bool">0</item>
                        <item index="128" type="int">7</item><item index="64" type="timer">0.5</item>
                        <item index="64" type="float">0</item>)");
    EXPECT_EQ(model.GetBoolPool(), (TDeviceModel::BoolPool{{1, true}, {128, false}}));
    EXPECT_EQ(model.GetIntPool(), (TDeviceModel::IntPool{{128, 7}}));
    EXPECT_EQ(model.GetTimerPool(), (TDeviceModel::TimerPool{{64, 0.5f}}));
    EXPECT_EQ(model.GetFloatPool().size(), 1u);
}

// LoadVariables on a node with no variables child, and LoadSymbol on a null node, both clear every
// pool without resetting NextNumber.
TEST(DeviceModel, LoadWithoutVariablesEmptiesThePoolsAndKeepsTheCounter)
{
    TDeviceModel model;
    const auto fill = [&model] {
        model.SetInt(1, 1);
        model.SetFloat(1, 1.0f);
        model.SetBool(1, true);
        model.SetTimer(1, 1.0f);
    };
    const auto empty = [&model] {
        return model.GetIntPool().empty() && model.GetFloatPool().empty() && model.GetBoolPool().empty() &&
               model.GetTimerPool().empty();
    };
    model.NextNumber();

    fill();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<model><other/></model>"));
    model.LoadVariables(document.document_element());
    EXPECT_TRUE(empty());

    fill();
    model.LoadSymbol(pugi::xml_node());
    EXPECT_TRUE(empty());
    // The counter gave 1 before the loads, so 2 here shows that neither load reset it.
    EXPECT_EQ(model.NextNumber(), 2);
}

TEST(DeviceModel, TimerTextsUseAPointUnderACommaLocale)
{
    // Switches both the C locale and Qt's default locale to German, where the decimal separator is
    // a comma, to show that timer text still uses a point and ints are written without digit
    // grouping.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // If setlocale fails, nothing has been changed yet, so returning early leaves nothing to
    // restore.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 is not installed";
    const QLocale previousQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    TDeviceModel model;
    model.SetTimer(1, 0.1f);
    model.SetTimer(2, 2.5f);
    model.SetInt(3, 1000000);
    const std::string saved = Saved(model);
    TDeviceModel reread;
    LoadItems(reread, R"(<item index="1" type="timer">0.1</item><item index="2" type="timer">1.75</item>)");

    // Both locales are restored before the checks, so a failing check cannot leave the process in
    // the German locale.
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(previousQt);

    EXPECT_EQ(saved, "<model><variables>"
                     "<item index=\"3\" type=\"int\">1000000</item>"
                     "<item index=\"1\" type=\"timer\">0.1</item>"
                     "<item index=\"2\" type=\"timer\">2.5</item>"
                     "</variables></model>");
    EXPECT_EQ(reread.GetTimerPool(), (TDeviceModel::TimerPool{{1, 0.1f}, {2, 1.75f}}));
}
