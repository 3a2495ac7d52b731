/*
 * Tests TIOWithLog: WriteLog writes only when a log is set, and a copy keeps the log pointer.
 * TIOInterface's scheme load and save reach the overridden symbol methods, and its QPainter
 * overload reaches the DrawSurface Paint override.
 */
#include "TestLog.h"
#include "u_IOInterface.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Counts which of its own operations the scheme form reaches.
class CountingObject : public TIOWithLog
{
  public:
    int loads = 0;
    int saves = 0;
    int paints = 0;
    void Paint(DrawSurface&, const QRect&) override { ++paints; }
    using TIOWithLog::Paint;
    void LoadSymbol(pugi::xml_node) override { ++loads; }
    void SaveSymbol(pugi::xml_node) override { ++saves; }
};

TEST(IOWithLog, WritesToTheLogOnlyWhenOneIsSet)
{
    CountingObject object;
    EXPECT_EQ(object.GetLog(), nullptr);
    EXPECT_NO_THROW(object.WriteLog("dropped"));

    TestLog log;
    object.SetLog(&log);
    object.WriteLog("bad value");
    EXPECT_EQ(log.texts, std::vector<std::string>{"bad value"});

    // The copy keeps the pointer the source had when it was made; a later SetLog on the source
    // leaves it alone.
    CountingObject copy(object);
    EXPECT_EQ(copy.GetLog(), &log);
    object.SetLog(nullptr);
    EXPECT_EQ(copy.GetLog(), &log);
}

TEST(IOWithLog, SchemeFormReachesTheMostDerivedSymbolForm)
{
    CountingObject object;
    TIOInterface& face = object;
    pugi::xml_document document;
    face.LoadFromScheme(document.append_child("e"));
    face.SaveToScheme(document.append_child("e"));
    EXPECT_EQ(object.loads, 1);
    EXPECT_EQ(object.saves, 1);
}

TEST(IOWithLog, QPainterOverloadPaintsThroughASurface)
{
    CountingObject object;
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    static_cast<TIOInterface&>(object).Paint(painter, QRect(0, 0, 4, 4));
    EXPECT_EQ(object.paints, 1);
}

} // namespace
