#include "engine/junk/simulators.h"

#include "catalog_home.h"

#include <gtest/gtest.h>

#include <QtCore/QtEndian>

#include <sys/stat.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
constexpr qint64 kPlistEpoch = 978'307'200;

// One value of a device description.
struct Value {
    enum Kind { String, Bool, Int, Date } kind;
    QString text;
    bool flag = false;
    qint64 number = 0;
    QDateTime date;
};
Value str(const QString& s) { return {Value::String, s, false, 0, {}}; }
Value boolean(bool b) { return {Value::Bool, {}, b, 0, {}}; }
Value integer(qint64 n) { return {Value::Int, {}, false, n, {}}; }
Value date(const QDateTime& d) { return {Value::Date, {}, false, 0, d}; }
using Fields = QList<QPair<QString, Value>>;

QByteArray xmlPlist(const Fields& fields)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, v] : fields) {
        out += "<key>" + key.toUtf8() + "</key>";
        switch (v.kind) {
        case Value::String: out += "<string>" + v.text.toUtf8() + "</string>\n"; break;
        case Value::Bool: out += v.flag ? "<true/>\n" : "<false/>\n"; break;
        case Value::Int: out += "<integer>" + QByteArray::number(v.number) + "</integer>\n"; break;
        case Value::Date: out += "<date>" + v.date.toUTC().toString(Qt::ISODate).toUtf8() + "</date>\n"; break;
        }
    }
    return out + "</dict>\n</plist>\n";
}

template <typename T>
void appendBig(QByteArray& out, T value)
{
    T big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

// The binary form of the same dictionary: ASCII keys and strings, one-byte
// object references, four-byte offsets.
QByteArray binaryPlist(const Fields& fields)
{
    QByteArray out = "bplist00";
    QList<quint32> offsets;
    const auto n = static_cast<quint8>(fields.size());
    offsets << static_cast<quint32>(out.size());
    out.append(static_cast<char>(0xD0 | n));
    for (quint8 i = 0; i < n; ++i)
        out.append(static_cast<char>(1 + i));
    for (quint8 i = 0; i < n; ++i)
        out.append(static_cast<char>(1 + n + i));
    auto ascii = [&](const QString& s) {
        const QByteArray bytes = s.toLatin1();
        if (bytes.size() < 15) {
            out.append(static_cast<char>(0x50 | bytes.size()));
        } else {
            out.append(static_cast<char>(0x5F));
            out.append(static_cast<char>(0x10));
            out.append(static_cast<char>(bytes.size()));
        }
        out.append(bytes);
    };
    for (const auto& field : fields) {
        offsets << static_cast<quint32>(out.size());
        ascii(field.first);
    }
    for (const auto& field : fields) {
        offsets << static_cast<quint32>(out.size());
        const Value& v = field.second;
        switch (v.kind) {
        case Value::String: ascii(v.text); break;
        case Value::Bool: out.append(static_cast<char>(v.flag ? 0x09 : 0x08)); break;
        case Value::Int:
            out.append(static_cast<char>(0x13));
            appendBig<qint64>(out, v.number);
            break;
        case Value::Date: {
            out.append(static_cast<char>(0x33));
            const double seconds = static_cast<double>(v.date.toSecsSinceEpoch() - kPlistEpoch);
            quint64 bits = 0;
            std::memcpy(&bits, &seconds, sizeof bits);
            appendBig<quint64>(out, bits);
            break;
        }
        }
    }
    const auto tableAt = static_cast<quint64>(out.size());
    for (quint32 offset : offsets)
        appendBig<quint32>(out, offset);
    out.append(QByteArray(6, '\0'));
    out.append(static_cast<char>(4)); // offset size
    out.append(static_cast<char>(1)); // object reference size
    appendBig<quint64>(out, static_cast<quint64>(offsets.size()));
    appendBig<quint64>(out, 0);
    appendBig<quint64>(out, tableAt);
    return out;
}

class SimulatorsTest : public CatalogHome {
protected:
    QString device(const QString& name, const QByteArray& description)
    {
        home.file(QStringLiteral("Devices/") + name + QStringLiteral("/device.plist"), description);
        return home.path(QStringLiteral("Devices/") + name);
    }
    QString devices() const { return home.path(QStringLiteral("Devices")); }
    static Fields iPhone(std::optional<QDateTime> lastUsed, qint64 state)
    {
        Fields f{{QStringLiteral("name"), str(QStringLiteral("iPhone 15"))},
                 {QStringLiteral("runtime"), str(QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-2"))},
                 {QStringLiteral("state"), integer(state)}};
        if (lastUsed)
            f << qMakePair(QStringLiteral("lastUsedAt"), date(*lastUsed));
        return f;
    }
};

TEST_F(SimulatorsTest, unusedAreDevicesIdleForThirtyDaysAndNotRunningInEitherFormat)
{
    for (const bool binary : {false, true}) {
        const auto encode = [binary](const Fields& f) { return binary ? binaryPlist(f) : xmlPlist(f); };
        const QString kind = binary ? QStringLiteral("bin-") : QStringLiteral("xml-");
        const QString old = device(kind + QStringLiteral("old"), encode(iPhone(kNow.addDays(-31), 1)));
        device(kind + QStringLiteral("booted"), encode(iPhone(kNow.addDays(-31), 3)));
        device(kind + QStringLiteral("recent"), encode(iPhone(kNow.addDays(-29), 1)));
        Fields deleted = iPhone(kNow.addDays(-40), 1);
        deleted << qMakePair(QStringLiteral("isDeleted"), boolean(true));
        const QString gone = device(kind + QStringLiteral("deleted"), encode(deleted));
        const QString undated = device(kind + QStringLiteral("undated"), encode(iPhone(std::nullopt, 1)));

        const auto read = Simulators::read(old);
        ASSERT_TRUE(read) << kind.toStdString();
        EXPECT_EQ(*read, (Simulators::Device{old, QStringLiteral("iPhone 15"), QStringLiteral("iOS 17.2"),
                                             kNow.addDays(-31), false}));
        EXPECT_TRUE(Simulators::read(devices() + QStringLiteral("/") + kind + QStringLiteral("booted"))->booted);
        EXPECT_FALSE(Simulators::read(gone));
        EXPECT_EQ(Simulators::label(gone), kind + QStringLiteral("deleted"));
        EXPECT_EQ(Simulators::label(old), QStringLiteral("iPhone 15 · iOS 17.2 · not opened since Oct 31, 2026"));
        EXPECT_EQ(Simulators::label(undated), QStringLiteral("iPhone 15 · iOS 17.2 · no usage recorded"));
    }
    QStringList unused = Simulators::unused(devices(), kNow);
    unused.sort();
    EXPECT_EQ(unused, (QStringList{devices() + QStringLiteral("/bin-old"), devices() + QStringLiteral("/bin-undated"),
                                   devices() + QStringLiteral("/xml-old"), devices() + QStringLiteral("/xml-undated")}));
    EXPECT_TRUE(Simulators::unused(home.path(QStringLiteral("missing")), kNow).isEmpty());

    useSpanish(true);
    EXPECT_EQ(Simulators::label(devices() + QStringLiteral("/xml-undated")),
              QStringLiteral("iPhone 15 · iOS 17.2 · sin datos de uso"));
}

TEST_F(SimulatorsTest, runtimeNamesComeFromTheIdentifiersLastPiece)
{
    struct Case {
        std::optional<QString> identifier;
        QString runtime;
    };
    const QList<Case> cases{
        {QStringLiteral("com.apple.CoreSimulator.SimRuntime.iOS-17-2"), QStringLiteral("iOS 17.2")},
        {QStringLiteral("com.apple.CoreSimulator.SimRuntime.watchOS-10-0"), QStringLiteral("watchOS 10.0")},
        {QStringLiteral("com.example.Runtime"), QStringLiteral("Runtime")},
        {QStringLiteral("x.-iOS--18-"), QStringLiteral("iOS 18")},
        {QStringLiteral("x.--"), QString()},
        {std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        Fields f{{QStringLiteral("name"), str(QStringLiteral("Pad"))},
                 {QStringLiteral("lastUsedAt"), date(kNow.addDays(-1))}};
        if (c.identifier)
            f << qMakePair(QStringLiteral("runtime"), str(*c.identifier));
        const QString folder = device(QStringLiteral("r"), xmlPlist(f));
        EXPECT_EQ(Simulators::read(folder)->runtime, c.runtime) << c.identifier.value_or(QString()).toStdString();
    }
    EXPECT_EQ(Simulators::label(devices() + QStringLiteral("/r")),
              QStringLiteral("Pad ·  · not opened since Nov 30, 2026"));
}

TEST_F(SimulatorsTest, withoutALastUsedDateTheNewestVisibleDataFileCounts)
{
    const QString folder = device(QStringLiteral("d"), binaryPlist(iPhone(std::nullopt, 1)));
    EXPECT_FALSE(Simulators::dataTouched(folder));
    home.file(QStringLiteral("Devices/d/data/Library/prefs"), "x")
        .file(QStringLiteral("Devices/d/data/.hidden"), "x")
        .file(QStringLiteral("Devices/d/data/.cache/newer"), "x")
        .touch(QStringLiteral("Devices/d/data/Library/prefs"), kNow.addDays(-40))
        .touch(QStringLiteral("Devices/d/data/Library"), kNow.addDays(-45))
        .touch(QStringLiteral("Devices/d/data/.hidden"), kNow.addDays(-1))
        .touch(QStringLiteral("Devices/d/data/.cache/newer"), kNow.addDays(-1))
        .touch(QStringLiteral("Devices/d/data/.cache"), kNow.addDays(-1));
    EXPECT_EQ(Simulators::dataTouched(folder), kNow.addDays(-40));
    EXPECT_EQ(Simulators::read(folder)->lastUsed, kNow.addDays(-40));
    EXPECT_EQ(Simulators::unused(devices(), kNow), QStringList{folder});

    home.touch(QStringLiteral("Devices/d/data/Library/prefs"), kNow.addDays(-2));
    EXPECT_TRUE(Simulators::unused(devices(), kNow).isEmpty());
}

TEST_F(SimulatorsTest, malformedOrHostileDescriptionsAreSkippedOrReadSafely)
{
    // Its length from the array itself: a zero byte leads, so the text has no end mark to go by.
    static constexpr char kGarbage[] = "\x00\x01\xfe\xff garbage \x7f";
    const QList<QPair<QString, QByteArray>> unreadable{
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("garbage"), QByteArray(kGarbage, sizeof kGarbage - 1)},
        {QStringLiteral("truncated-binary"), binaryPlist(iPhone(kNow, 1)).left(40)},
        {QStringLiteral("bad-trailer"), QByteArray("bplist00") + QByteArray(40, '\xff')},
        {QStringLiteral("array"), QByteArray("<plist version=\"1.0\"><array><string>x</string></array></plist>")},
        {QStringLiteral("huge"), xmlPlist({{QStringLiteral("name"), str(QString(400 * 1024, QLatin1Char('a')))}})},
        {QStringLiteral("deep"), QByteArray("<plist version=\"1.0\">") + QByteArray("<array>").repeated(20000)},
    };
    for (const auto& [name, bytes] : unreadable) {
        const QString folder = device(name, bytes);
        EXPECT_FALSE(Simulators::read(folder)) << name.toStdString();
        EXPECT_EQ(Simulators::label(folder), name);
    }

    // Values of the wrong type are ignored one by one.
    const QString odd = device(QStringLiteral("odd"), xmlPlist({{QStringLiteral("name"), integer(7)},
                                                                {QStringLiteral("runtime"), integer(1)},
                                                                {QStringLiteral("state"), str(QStringLiteral("3"))},
                                                                {QStringLiteral("lastUsedAt"), str(QStringLiteral("x"))},
                                                                {QStringLiteral("isDeleted"), str(QStringLiteral("true"))}}));
    EXPECT_EQ(Simulators::read(odd), (Simulators::Device{odd, QStringLiteral("odd"), QString(), std::nullopt, false}));

    // A pipe or a folder in place of the description neither blocks nor counts.
    home.dir(QStringLiteral("Devices/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.path(QStringLiteral("Devices/pipe/device.plist"))).constData(), 0600), 0);
    home.dir(QStringLiteral("Devices/folder/device.plist"));
    EXPECT_FALSE(Simulators::read(home.path(QStringLiteral("Devices/pipe"))));
    EXPECT_FALSE(Simulators::read(home.path(QStringLiteral("Devices/folder"))));
    EXPECT_EQ(Simulators::unused(devices(), kNow), QStringList{odd});
}

} // namespace
