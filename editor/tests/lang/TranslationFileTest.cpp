/*
 * Checks the tab-separated translation reader: Parse takes lines of table, key, language number
 * and text, and ApplyTo copies the taken texts of one table name into a TextTable. Each case
 * builds a fresh file and a fresh table, so the skipped count and the cells reflect that one line
 * alone.
 */
#include "TranslationFile.h"

#include <gtest/gtest.h>

TEST(TranslationFile, TakesWellFormedLinesAndSkipsTheRest)
{
    // One input line, and whether its text must reach column 2 of row K; ukrainian is read only
    // when taken is true.
    struct Case
    {
        QByteArray line;
        bool taken;
        QString ukrainian; // the cell of "K" in language 2 when taken
    };
    // Per these rows, a trailing carriage return and a leading UTF-8 byte-order mark are dropped,
    // tabs after the third field stay in the text, and spaces around table, key and language are
    // trimmed while the text keeps its own. A missing field, language 0 or 5, a non-number,
    // language 1 with empty text, or bytes that are not UTF-8 make a skipped line.
    const Case cases[] = {
        {"T\tK\t2\tтекст", true, "текст"},
        {"T\tK\t2\tтекст\r", true, "текст"},
        {"\xEF\xBB\xBFT\tK\t2\tз позначкою", true, "з позначкою"},
        {"T\tK\t2\tз\tтабуляцією", true, "з\tтабуляцією"},
        {" T \t K \t 2 \tпробіли в тексті ", true, "пробіли в тексті "},
        {"T\tK\t2\t", true, ""},
        {"T\tK\t2", false, {}},
        {"T\tK", false, {}},
        {"\tK\t2\tбез таблиці", false, {}},
        {"T\t\t2\tбез ключа", false, {}},
        {"T\tK\t0\tмова 0", false, {}},
        {"T\tK\t5\tмова 5", false, {}},
        {"T\tK\tuk\tне число", false, {}},
        {"T\tK\t1\t", false, {}},
        {"# T\tK\t2\tкоментар", false, {}},
        {"T\tK\t2\t\xcf\xf0\xe8\xe2\xb3\xf2", false, {}}, // CP1251, not UTF-8
    };
    for (const Case& c : cases) {
        TranslationFile file;
        file.Parse(c.line);
        TextTable table;
        // Row K starts with English in column 1 and an old text in column 2, so a skipped line
        // must leave column 2 as it was and no line may touch column 1.
        table.SetRow("K", {"english", "старий"});
        file.ApplyTo("T", table);
        // Comment lines are neither taken nor counted as skipped, so they expect zero, like taken
        // lines.
        const bool comment = c.line.startsWith('#');
        EXPECT_EQ(file.SkippedLines(), c.taken || comment ? 0 : 1) << c.line.toStdString();
        EXPECT_EQ(table.Cell("K", 2), c.taken ? c.ukrainian : QString("старий")) << c.line.toStdString();
        EXPECT_EQ(table.Cell("K", 1), "english") << c.line.toStdString();
    }
}

TEST(TranslationFile, LaterLineWinsAndTablesStayApart)
{
    TranslationFile file;
    // The third line overrides the first for A/IDS_0, and the B line must not reach table A.
    file.Parse("A\tIDS_0\t4\tпервый\nB\tIDS_0\t4\tдругая таблица\nA\tIDS_0\t4\tвторой\nA\tIDS_7\t3\tnowy\n");
    TextTable a;
    a.SetRow("IDS_0", {"zero"});
    file.ApplyTo("A", a);
    EXPECT_EQ(a.Text("IDS_0", 4), "второй");
    // A key the built-in table lacks gets a row; English stays empty.
    EXPECT_EQ(a.Text("IDS_7", 3), "nowy");
    EXPECT_EQ(a.Text("IDS_7", 1), "");

    // A table name that no line uses adds no rows.
    TextTable untouched;
    file.ApplyTo("C", untouched);
    EXPECT_TRUE(untouched.Keys().isEmpty());
}

TEST(TranslationFile, MissingFileLoadsNothing)
{
    TranslationFile file;
    QString error;
    // Failure is reported through the return value and the error text, and nothing is loaded.
    EXPECT_FALSE(file.Load("/nonexistent/kolvane.sil", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(file.IsEmpty());
}
