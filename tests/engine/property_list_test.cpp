/*
 * Tests PropertyList on XML and binary property lists and on input it must refuse. parse takes
 * bytes, read takes a file path, and readDictionary additionally requires the root to be a
 * dictionary. Each returns std::nullopt for input it does not accept. The nesting test shows that
 * depth is capped at 256 levels and that very deep or unclosed input is refused.
 */
#include "engine/base/property_list.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

namespace {

// Wraps a body in the XML declaration and a plist element.
QByteArray xml(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + body + "</plist>";
}

TEST(PropertyList, xmlValuesBecomeQtValues)
{
    // Integers come back as qint64, reals as double, dates as UTC QDateTime, data as decoded
    // bytes, arrays as QVariantList and dictionaries as QVariantMap.
    const auto root = PropertyList::parse(xml(R"(<dict>
        <key>Label</key><string>com.example.ñ</string>
        <key>On</key><true/>
        <key>Off</key><false/>
        <key>Count</key><integer>-3</integer>
        <key>Ratio</key><real>0.5</real>
        <key>When</key><date>2001-01-02T00:00:00Z</date>
        <key>Blob</key><data>aGk=</data>
        <key>Args</key><array><string>a</string><integer>1</integer></array>
        <key>Nested</key><dict><key>k</key><string>v</string></dict>
    </dict>)"));
    ASSERT_TRUE(root.has_value());
    const QVariantMap m = root->toMap();
    EXPECT_EQ(m.value("Label"), QVariant(QStringLiteral("com.example.ñ")));
    // Checking the type shows true arrives as a real bool, not as a number or string that merely
    // converts.
    EXPECT_EQ(m.value("On").typeId(), QMetaType::Bool);
    EXPECT_TRUE(m.value("On").toBool());
    EXPECT_FALSE(m.value("Off").toBool());
    EXPECT_EQ(m.value("Count"), QVariant(qint64(-3)));
    EXPECT_EQ(m.value("Ratio"), QVariant(0.5));
    EXPECT_EQ(m.value("When").toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(m.value("Blob"), QVariant(QByteArray("hi")));
    EXPECT_EQ(m.value("Args").toList(), (QVariantList{QStringLiteral("a"), qint64(1)}));
    EXPECT_EQ(m.value("Nested").toMap().value("k"), QVariant(QStringLiteral("v")));
}

TEST(PropertyList, binaryListsAreRead)
{
    const QByteArray binary = QByteArray::fromHex(
        "62706c6973743030d3010203040708594b656570416c697665554c6162656c5f101050726f6772616d417267756d656e7473d10506"
        "5e5375636365737366756c45786974085962696e2e6167656e74a2090a5d2f7573722f62696e2f746f6f6c522d78080f191f323544"
        "454f52600000000000000101000000000000000b00000000000000000000000000000063");
    const auto root = PropertyList::parse(binary);
    ASSERT_TRUE(root.has_value());
    const QVariantMap m = root->toMap();
    EXPECT_EQ(m.value("Label"), QVariant(QStringLiteral("bin.agent")));
    EXPECT_EQ(m.value("ProgramArguments").toList(), (QVariantList{QStringLiteral("/usr/bin/tool"), QStringLiteral("-x")}));
    // A dictionary nested inside a binary list still comes back as a map.
    EXPECT_EQ(m.value("KeepAlive").typeId(), QMetaType::QVariantMap);
}

TEST(PropertyList, unreadableInputIsAbsent)
{
    TempTree t;
    t.file("garbage.plist", "not a list at all").file("array.plist", xml("<array/>")).dir("folder.plist");
    // Empty bytes, bytes that are not a list, a missing path and a directory all give
    // std::nullopt.
    EXPECT_EQ(PropertyList::parse({}), std::nullopt);
    EXPECT_EQ(PropertyList::read(t.path("garbage.plist")), std::nullopt);
    EXPECT_EQ(PropertyList::read(t.path("missing.plist")), std::nullopt);
    EXPECT_EQ(PropertyList::read(t.path("folder.plist")), std::nullopt);
    EXPECT_TRUE(PropertyList::read(t.path("array.plist")).has_value());
    // An array root is readable by read but refused by readDictionary.
    EXPECT_EQ(PropertyList::readDictionary(t.path("array.plist")), std::nullopt) << "the root must be a dictionary";
}

TEST(PropertyList, hostileNestingIsRefusedWithoutExhaustingTheStack)
{
    const auto nested = [](int depth, bool closed) {
        // depth arrays wrap an innermost empty array and dict, so depth 256 is the deepest case
        // that is accepted and 257 is one level too many.
        QByteArray body = QByteArray("<array>").repeated(depth) + "<array/><dict />";
        if (closed)
            body += QByteArray("</array>").repeated(depth);
        return xml(body.constData());
    };
    EXPECT_TRUE(PropertyList::parse(nested(256, true)).has_value()) << "deep but real";
    EXPECT_EQ(PropertyList::parse(nested(257, true)), std::nullopt);
    EXPECT_EQ(PropertyList::parse(nested(300'000, true)), std::nullopt);
    // The unclosed case is refused too, so the limit applies while parsing and not just to
    // well-formed input.
    EXPECT_EQ(PropertyList::parse(nested(300'000, false)), std::nullopt);

    // A binary list whose every array holds the next: refused by its size.
    constexpr int kObjects = 100'000;
    QByteArray binary("bplist00");
    QList<quint32> offsets;
    // Object i holds a four-byte big-endian reference to object i + 1, and the last object is an
    // empty array, giving a chain 100,000 levels deep.
    for (int i = 0; i < kObjects; ++i) {
        offsets << quint32(binary.size());
        if (i + 1 < kObjects) {
            binary += char(0xA1);
            for (int shift = 24; shift >= 0; shift -= 8)
                binary += char(((i + 1) >> shift) & 0xFF);
        } else {
            binary += char(0xA0);
        }
    }
    // The offset table starts right after the objects and gives each object's position in four
    // bytes.
    const quint64 table = quint64(binary.size());
    for (quint32 offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            binary += char((offset >> shift) & 0xFF);
    // Six zero bytes, then offset and reference sizes of 4 to match the widths written above, then
    // three eight-byte big-endian values: the object count, top object 0, and the table's
    // position.
    QByteArray trailer(6, '\0');
    trailer += char(4);
    trailer += char(4);
    for (quint64 value : {quint64(kObjects), quint64(0), table})
        for (int shift = 56; shift >= 0; shift -= 8)
            trailer += char((value >> shift) & 0xFF);
    EXPECT_EQ(PropertyList::parse(binary + trailer), std::nullopt);
}

} // namespace
