/*
 * Tests the Android emulator cleanup against a fake home that the fixture builds. The tests cover
 * which devices Simulators::unused reports as idle, how read and label describe a device from its
 * config.ini and its pointer .ini, how the catalog place and JunkScanner offer a device, and how
 * Companions pairs a device folder with its pointer. They also check that the devices folder
 * follows the ANDROID_* variables and that garbled, linked or odd files are refused. The fixture
 * records every dated path in m_ages and re-dates them all from a chosen "now", so one tree can be
 * judged against the fixed kNow or against the real clock.
 */
#include "engine/junk/simulators.h"

#include "engine/junk/catalog.h"
#include "engine/junk/companions.h"
#include "engine/junk/finding.h"
#include "engine/junk/junk_scanner.h"
#include "engine/prefs/date_text.h"

#include "catalog_home.h"
#include "support/fake_apps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// All ages count back from this fixed clock. For example, 40 days before it is Oct 22, 2026, the
// date shown in the Pixel label.
const QDateTime kNow(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
// Relative to the fake home. The trailing slash lets names be appended directly, and devices()
// chops it off.
const QString kAvd = QStringLiteral(".android/avd/");

// An Android home: devices used 40 days ago, yesterday and (running) 40 days
// ago, one whose pointer is garbage, one that is a link to a folder outside,
// and one without a pointer.
class SimulatorsTest : public CatalogHome {
protected:
    void SetUp() override
    {
        // The base fixture must set up the home before any file is placed in it.
        CatalogHome::SetUp();
        // The image folder here names API 34, so the expected runtime is "Android 14 (API 34)" and
        // the expected name comes from the display name line.
        device(QStringLiteral("Pixel_7_API_34"), "avd.ini.displayname=Pixel 7 API 34\n"
                                                 "image.sysdir.1=system-images/android-34/google_apis/x86_64/\n"
                                                 "target=android-34\n",
               40);
        // The snapshot is 41 days old and the disk 40, so read is expected to report at(40).
        // Together with the Tablet, this shows that the newer of the two dates wins.
        snapshot(QStringLiteral("Pixel_7_API_34"), 41);
        // A fresh image outside the device, linked in, is not the device's.
        home.sized(QStringLiteral("elsewhere/big.img"), 1'000)
            .symlink(kAvd + QStringLiteral("Pixel_7_API_34.avd/sdcard.img"), home.path(QStringLiteral("elsewhere/big.img")));

        // Its last boot's snapshot is from yesterday, though its disk is older.
        device(QStringLiteral("Tablet"), "target=android-33\n", 60);
        // A snapshot from yesterday makes read report at(1). At kNow the Tablet is not idle, but
        // 30 days later it is 31 days old and joins the unused list.
        snapshot(QStringLiteral("Tablet"), 1);

        // The device is as old as the Pixel. Its two lock files alone are expected to mark it
        // booted and keep it out of unused.
        device(QStringLiteral("Running"), "avd.ini.displayname=Running\n", 40);
        home.dir(kAvd + QStringLiteral("Running.avd/hardware-qemu.ini.lock"))
            .file(kAvd + QStringLiteral("Running.avd/multiinstance.lock"));

        device(QStringLiteral("Broken"), "target=android-30\n", 90);
        // The length is given explicitly because the bytes include a NUL. A pointer this garbled
        // makes read refuse the device, and label falls back to the folder name.
        home.file(kAvd + QStringLiteral("Broken.ini"), QByteArray("\0\x01garbage", 9));

        // The real folder lies outside the devices folder and is linked in. Its pointer names the
        // link path, yet the folder is still not treated as a device.
        home.sized(QStringLiteral("outside/Outside.avd/userdata-qemu.img"), 2'000)
            .symlink(kAvd + QStringLiteral("Outside.avd"), home.path(QStringLiteral("outside/Outside.avd")))
            .file(kAvd + QStringLiteral("Outside.ini"), "path=" + avd(QStringLiteral("Outside")).toUtf8() + "\n");
        // The 90-day age would make it idle, so only its being outside keeps it out of unused.
        m_ages << qMakePair(QStringLiteral("outside/Outside.avd/userdata-qemu.img"), 90);

        // This folder holds a disk image but has no .ini pointer beside it.
        home.sized(kAvd + QStringLiteral("Lonely.avd/userdata-qemu.img"), 2'000);
        m_ages << qMakePair(kAvd + QStringLiteral("Lonely.avd/userdata-qemu.img"), 90);
        // Dates are applied after every file exists, so later file creation cannot disturb them.
        age(kNow);
    }

    // Dates every image and snapshot as that many days before `now`.
    void age(const QDateTime& now)
    {
        // std::as_const keeps the range-for from detaching the shared QList.
        for (const auto& [relative, days] : std::as_const(m_ages))
            home.touch(relative, now.addDays(-days));
    }

    static QDateTime at(int daysAgo) { return kNow.addDays(-daysAgo); }
    // Passes the devices folder without its trailing slash, the form that unused() takes.
    QString devices() const { return home.path(kAvd.chopped(1)); }
    QString avd(const QString& name) const { return home.path(kAvd + name + QStringLiteral(".avd")); }

    // A device as the emulator's tools make it: its folder with a
    // description and a disk image last written `daysAgo`, and its pointer.
    void device(const QString& name, const QByteArray& config, int daysAgo)
    {
        // The layout copies the emulator's tools: a NAME.avd folder with config.ini and a disk
        // image, plus a sibling NAME.ini pointer.
        const QString folder = kAvd + name + QStringLiteral(".avd");
        // The pointer carries both an absolute path= and a path.rel= that point back at this
        // folder.
        home.file(folder + QStringLiteral("/config.ini"), config)
            .sized(folder + QStringLiteral("/userdata-qemu.img.qcow2"), 8'000)
            .file(kAvd + name + QStringLiteral(".ini"),
                  "avd.ini.encoding=UTF-8\npath=" + avd(name).toUtf8() + "\npath.rel=avd/" + name.toUtf8()
                      + ".avd\ntarget=android-34\n");
        m_ages << qMakePair(folder + QStringLiteral("/userdata-qemu.img.qcow2"), daysAgo);
        // Dating at once lets a device added inside a test be judged without an extra age() call.
        age(kNow);
    }

    // The quick-boot snapshot the emulator saved on its last exit.
    void snapshot(const QString& name, int daysAgo)
    {
        const QString folder = kAvd + name + QStringLiteral(".avd/snapshots/default_boot");
        home.sized(folder + QStringLiteral("/ram.bin"), 4'000);
        // The snapshot folder is dated too, along with ram.bin inside it.
        m_ages << qMakePair(folder + QStringLiteral("/ram.bin"), daysAgo) << qMakePair(folder, daysAgo);
    }

    // Each entry is a path relative to home and its age in days. Entries are touched
    // independently, so their order does not matter.
    QList<QPair<QString, int>> m_ages;
};

TEST_F(SimulatorsTest, unusedAreDevicesIdleForThirtyDaysAndNotRunning)
{
    // At kNow only the Pixel, idle for 40 days, qualifies. The Tablet was used yesterday, Running
    // is booted, and Broken, Outside and Lonely are not devices at all.
    EXPECT_EQ(Simulators::unused(devices(), kNow), QStringList{avd(QStringLiteral("Pixel_7_API_34"))});
    // A month later the tablet joins; a running device never does.
    EXPECT_EQ(Simulators::unused(devices(), kNow.addDays(30)),
              (QStringList{avd(QStringLiteral("Pixel_7_API_34")), avd(QStringLiteral("Tablet"))}));

    const QString pixel = avd(QStringLiteral("Pixel_7_API_34"));
    // The fields are path, display name, runtime, last-used date and booted.
    EXPECT_EQ(Simulators::read(pixel), (Simulators::Device{pixel, QStringLiteral("Pixel 7 API 34"),
                                                           QStringLiteral("Android 14 (API 34)"), at(40), false}));
    // The Tablet has no display name line, so its name is the folder name, and its runtime comes
    // from target=android-33.
    EXPECT_EQ(Simulators::read(avd(QStringLiteral("Tablet"))),
              (Simulators::Device{avd(QStringLiteral("Tablet")), QStringLiteral("Tablet"),
                                  QStringLiteral("Android 13 (API 33)"), at(1), false}));
    EXPECT_TRUE(Simulators::read(avd(QStringLiteral("Running")))->booted);
    for (const char* notADevice : {"Broken", "Outside", "Lonely"}) {
        EXPECT_FALSE(Simulators::read(avd(QString::fromLatin1(notADevice)))) << notADevice;
        // Folders that are not devices get a label made of their folder name alone.
        EXPECT_EQ(Simulators::label(avd(QString::fromLatin1(notADevice))), QString::fromLatin1(notADevice) + ".avd");
    }

    EXPECT_EQ(Simulators::label(pixel), QStringLiteral("Pixel 7 API 34 · Android 14 (API 34) · not opened since Oct 22, 2026"));
    // In Spanish the date text comes from DateText::abbreviated, so the test does not hard-code
    // the Spanish date format.
    useSpanish(true);
    EXPECT_EQ(Simulators::label(avd(QStringLiteral("Tablet"))),
              QStringLiteral("Tablet · Android 13 (API 33) · sin abrir desde ") + DateText::abbreviated(at(1)));
    // A devices folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(Simulators::unused(home.path(QStringLiteral("missing")), kNow).isEmpty());
}

TEST_F(SimulatorsTest, theCatalogOffersTheIdleDeviceForReviewAndKnowsARunningOne)
{
    Place place;
    // The loop keeps the last place whose id matches, and otherwise leaves the default-built
    // Place.
    for (const Place& p : Catalog::all())
        place = p.id == QLatin1String("unused-simulators") ? p : place;
    // ASSERT stops the test here, so the checks that follow never run on a default Place.
    ASSERT_EQ(place.group, Place::Group::Developer);
    EXPECT_EQ(place.safety, Safety::Review);
    EXPECT_FALSE(place.regrows);
    EXPECT_EQ(place.title, QStringLiteral("Android emulators you haven't used"));
    useSpanish(true);
    // This pins the place to index 3 of Catalog::all.
    EXPECT_EQ(Catalog::all().at(3).title, QStringLiteral("Emuladores de Android que no usas"));
    // English is restored so the name prefix checked below matches.
    useSpanish(false);

    // The place judges idleness by the clock: the fixture's days count back
    // from today here.
    age(QDateTime::currentDateTimeUtc());
    FakeRunningApps running;
    const QList<Finding> found = JunkScanner::scan({place}, {});
    // Only the Pixel is found. Running is excluded even though it is old.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().path, avd(QStringLiteral("Pixel_7_API_34")));
    // The bound is the 8,000-byte disk plus the 4,000-byte snapshot. GE allows for the small
    // config and pointer files.
    EXPECT_GE(found.first().bytes, 12'000);
    // Only the prefix is checked, because the date part depends on today.
    EXPECT_TRUE(found.first().name().startsWith(QStringLiteral("Pixel 7 API 34 · Android 14 (API 34) · ")))
        << found.first().name().toStdString();
    EXPECT_FALSE(found.first().inUse);
    EXPECT_TRUE(place.busy(avd(QStringLiteral("Running"))));
    EXPECT_FALSE(place.busy(avd(QStringLiteral("Pixel_7_API_34"))));
    EXPECT_FALSE(place.busy(avd(QStringLiteral("Broken"))));
}

TEST_F(SimulatorsTest, aDeviceTakesItsPointerAlongAndCountsOnce)
{
    const QString pixel = avd(QStringLiteral("Pixel_7_API_34"));
    const QString pointer = home.path(kAvd + QStringLiteral("Pixel_7_API_34.ini"));
    // The pointer is the NAME.ini file beside NAME.avd in the devices folder.
    EXPECT_EQ(Simulators::pointerOf(pixel), pointer);
    EXPECT_EQ(Companions::of(pixel), pointer);
    // Broken's pointer is garbage, so it has no companion.
    EXPECT_EQ(Companions::of(avd(QStringLiteral("Broken"))), std::nullopt);
    // A device folder elsewhere is not the emulator's.
    home.dir(QStringLiteral("copy/Pixel_7_API_34.avd")).file(QStringLiteral("copy/Pixel_7_API_34.ini"), "path.rel=avd/Pixel_7_API_34.avd\n");
    // Even a matching path.rel does not pair a folder that lies outside the devices folder.
    EXPECT_EQ(Companions::of(home.path(QStringLiteral("copy/Pixel_7_API_34.avd"))), std::nullopt);

    // Each entry is an original path, a stored name and a byte count.
    const QList<Quarantine::Entry> entries{{pixel, QStringLiteral("1-Pixel_7_API_34.avd"), 12'000},
                                           {pointer, QStringLiteral("2-Pixel_7_API_34.ini"), 100},
                                           {home.path(kAvd + QStringLiteral("Tablet.ini")), QStringLiteral("3-Tablet.ini"), 100}};
    // The Pixel's pointer is dropped because its device is already in the list. Tablet.ini stays
    // because its device is absent.
    EXPECT_EQ(Companions::counted(entries), (QList<Quarantine::Entry>{entries[0], entries[2]}));
}

TEST_F(SimulatorsTest, theDevicesFolderFollowsTheAndroidSettings)
{
    struct Case {
        const char* avdHome;
        const char* userHome;
        const char* sdkHome;
        QString folder;
    };
    // An absolute ANDROID_AVD_HOME wins, minus its trailing slash. A relative one falls back to
    // USER_HOME/avd. Empty values fall through to SDK_HOME/.android/avd. Relative user and SDK
    // homes give the home default.
    const QList<Case> cases{
        {nullptr, nullptr, nullptr, home.path(QStringLiteral(".android/avd"))},
        {"/data/avd/", "/u", "/s", QStringLiteral("/data/avd")},
        {"relative", "/u", "/s", QStringLiteral("/u/avd")},
        {"", "", "/s", QStringLiteral("/s/.android/avd")},
        {nullptr, "relative", "also-relative", home.path(QStringLiteral(".android/avd"))},
    };
    for (const Case& c : cases) {
        // A null pointer unsets the variable, while "" sets it to empty. The fourth case depends
        // on that difference.
        const auto set = [](const char* name, const char* value) {
            if (value)
                qputenv(name, value);
            else
                qunsetenv(name);
        };
        set("ANDROID_AVD_HOME", c.avdHome);
        set("ANDROID_USER_HOME", c.userHome);
        set("ANDROID_SDK_HOME", c.sdkHome);
        EXPECT_EQ(Simulators::devicesFolder(), c.folder) << c.folder.toStdString();
    }
    // The variables are cleared after the loop so later tests see the default folder. A failed
    // EXPECT does not leave the loop early, so this cleanup always runs.
    for (const char* name : {"ANDROID_AVD_HOME", "ANDROID_USER_HOME", "ANDROID_SDK_HOME"})
        qunsetenv(name);
}

TEST_F(SimulatorsTest, runtimesNameTheReleaseOfTheirApiLevel)
{
    // The level is read from "android-N", with a suffix like "-ext10" ignored, or from the last
    // field after the colons. Levels 19 and 99 give only "API N". A non-numeric or bare value
    // gives an empty runtime.
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("system-images/android-34/google_apis/x86_64/"), QStringLiteral("Android 14 (API 34)")},
        {QStringLiteral("system-images/android-32/default/x86_64"), QStringLiteral("Android 12L (API 32)")},
        {QStringLiteral("system-images/android-34-ext10/google_apis_playstore/x86_64/"),
         QStringLiteral("Android 14 (API 34)")},
        {QStringLiteral("android-21"), QStringLiteral("Android 5.0 (API 21)")},
        {QStringLiteral("android-19"), QStringLiteral("API 19")},
        {QStringLiteral("android-99"), QStringLiteral("API 99")},
        {QStringLiteral("Google Inc.:Google APIs:23"), QStringLiteral("Android 6.0 (API 23)")},
        {QStringLiteral("Google Inc.:Google APIs:x23"), QString()},
        {QStringLiteral("android-UpsideDownCake"), QString()},
        {QStringLiteral("34"), QString()},
        {QString(), QString()},
    };
    for (const auto& [text, runtime] : cases)
        EXPECT_EQ(Simulators::runtimeName(text), runtime) << text.toStdString();

    // The image folder wins over the target; without either the runtime is empty.
    device(QStringLiteral("Both"), "image.sysdir.1=system-images/android-35/default/x86_64/\ntarget=android-30\n", 2);
    device(QStringLiteral("Neither"), "avd.ini.displayname=Neither\n", 2);
    EXPECT_EQ(Simulators::read(avd(QStringLiteral("Both")))->runtime, QStringLiteral("Android 15 (API 35)"));
    // Two days before kNow is Nov 29. The empty runtime leaves two spaces between the separators.
    EXPECT_EQ(Simulators::label(avd(QStringLiteral("Neither"))),
              QStringLiteral("Neither ·  · not opened since Nov 29, 2026"));
}

TEST_F(SimulatorsTest, malformedDescriptionsPointersAndLinksAreSkippedNeverFollowed)
{
    // Description: garbage or a link gives the folder's name and no runtime;
    // odd lines are passed over one by one.
    device(QStringLiteral("Garbage"), QByteArray("avd.ini.displayname=X\n\0\xff", 24), 50);
    // Each bad line is skipped on its own. Keys and values are trimmed and "\r" is dropped, giving
    // "Odd One". An empty level after "android-" gives no runtime.
    device(QStringLiteral("Odd"), "no equals sign\n=empty key\n# avd.ini.displayname=Comment\r\n"
                                  "avd.ini.displayname = Odd One \r\ntarget=android-\n",
           50);
    device(QStringLiteral("Linked"), {}, 50);
    home.file(QStringLiteral("elsewhere/config.ini"), "avd.ini.displayname=Stolen\n");
    QFile::remove(avd(QStringLiteral("Linked")) + QStringLiteral("/config.ini"));
    // config.ini becomes a link to a file elsewhere. The expected name "Linked" shows the link is
    // not read.
    home.symlink(kAvd + QStringLiteral("Linked.avd/config.ini"), home.path(QStringLiteral("elsewhere/config.ini")));
    EXPECT_EQ(Simulators::read(avd(QStringLiteral("Garbage")))->name, QStringLiteral("Garbage"));
    EXPECT_EQ(Simulators::read(avd(QStringLiteral("Odd"))),
              (Simulators::Device{avd(QStringLiteral("Odd")), QStringLiteral("Odd One"), QString(), at(50), false}));
    EXPECT_EQ(Simulators::read(avd(QStringLiteral("Linked")))->name, QStringLiteral("Linked"));

    // Pointers: one naming another folder, a link, a pipe, a folder, a huge one.
    const QList<QPair<QString, std::function<void(const QString&)>>> pointers{
        {QStringLiteral("Other"), [&](const QString& ini) { home.file(ini, "path=/elsewhere/Other.avd\npath.rel=avd/Another.avd\n"); }},
        {QStringLiteral("LinkedIni"), [&](const QString& ini) {
             home.file(QStringLiteral("elsewhere/LinkedIni.ini"), "path.rel=avd/LinkedIni.avd\n");
             QFile::remove(home.path(ini));
             home.symlink(ini, home.path(QStringLiteral("elsewhere/LinkedIni.ini")));
         }},
        {QStringLiteral("Pipe"), [&](const QString& ini) {
             QFile::remove(home.path(ini));
             // ASSERT inside the lambda returns only from the lambda. The loop still goes on to
             // the checks for this case.
             ASSERT_EQ(::mkfifo(QFile::encodeName(home.path(ini)).constData(), 0600), 0);
         }},
        {QStringLiteral("FolderIni"), [&](const QString& ini) { QFile::remove(home.path(ini)); home.dir(ini); }},
        {QStringLiteral("Huge"), [&](const QString& ini) { home.file(ini, "path.rel=avd/Huge.avd\n" + QByteArray(100 * 1024, '#')); }},
    };
    for (const auto& [name, spoil] : pointers) {
        // Each device starts out valid before spoil() damages its pointer, so only that damage
        // causes the refusal.
        device(name, "avd.ini.displayname=" + name.toUtf8() + "\n", 50);
        spoil(kAvd + name + QStringLiteral(".ini"));
        EXPECT_FALSE(Simulators::read(avd(name))) << name.toStdString();
        EXPECT_FALSE(Simulators::pointerOf(avd(name))) << name.toStdString();
    }

    // A device without any disk image has no date: counted unused, said so.
    device(QStringLiteral("Bare"), "avd.ini.displayname=Bare\n", 1);
    QFile::remove(avd(QStringLiteral("Bare")) + QStringLiteral("/userdata-qemu.img.qcow2"));
    // Without a disk image the device has no date at all, even though its files were just made.
    EXPECT_FALSE(Simulators::dataTouched(avd(QStringLiteral("Bare"))));
    // The label says "no usage recorded" in place of a date, and the runtime is empty.
    EXPECT_EQ(Simulators::label(avd(QStringLiteral("Bare"))), QStringLiteral("Bare ·  · no usage recorded"));

    // Bare counts as unused because it has no date. Garbage, Linked and Odd are 50 days old. None
    // of the devices with spoiled pointers appears.
    EXPECT_EQ(Simulators::unused(devices(), kNow),
              (QStringList{avd(QStringLiteral("Bare")), avd(QStringLiteral("Garbage")), avd(QStringLiteral("Linked")),
                           avd(QStringLiteral("Odd")), avd(QStringLiteral("Pixel_7_API_34"))}));
}

} // namespace
