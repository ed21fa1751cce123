// The security check's readings of a Linux machine, each over a fixture root
// standing in for "/": the six protections, who answers for a file, what
// starts on its own, and the runnable downloads.
#include "inspection/security/apt_config.h"
#include "inspection/security/launch_items.h"
#include "inspection/security/protections.h"
#include "inspection/security/security_scan.h"
#include "inspection/security/signing.h"
#include "machine_fixture.h"
#include "platform/download_origin.h"
#include "platform/tool_runner.h"
#include "security_fixture.h"
#include "support/permissions.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using SK = Signer::Kind;
using Scope = LaunchItem::Scope;

// A root where each case writes only what its reading needs.
struct ProtectionCase {
    const char* name;
    // Writes the case's files into a fresh root.
    std::function<void(TempTree&)> write;
    // The expected reading; nullopt means the row can't be read.
    std::optional<bool> on;
};

// Each case gets its own new TempTree, set as the machine root only while read() runs, so no case
// sees another case's files.
void expectCases(const QList<ProtectionCase>& cases, const std::function<std::optional<bool>()>& read)
{
    for (const ProtectionCase& c : cases) {
        TempTree root;
        c.write(root);
        // The scope starts after write(), so the files are complete before readings look below the
        // root.
        const MachineRoot::Scoped scoped(root.root());
        EXPECT_EQ(read(), c.on) << c.name;
    }
}

// One plain source line and a commented-out trusted=yes line, which must not count.
const QByteArray kStockSources = "deb http://deb.debian.org/debian bookworm main\n# deb [trusted=yes] http://x/ y z\n";

TEST(Protections, signedSourcesAreOffWhenAnySourceOrSettingSkipsTheSignature)
{
    // Signed sources are off when any source line or deb822 stanza that is read skips the
    // signature, or when an APT setting allows insecure or unauthenticated repositories. With
    // nothing to read, the row is unknown.
    expectCases(
        {
            {"stock", [](TempTree& t) { t.file("etc/apt/sources.list", kStockSources); }, true},
            {"trusted=yes", [](TempTree& t) {
                 // The option sits among others inside the brackets, in a second file.
                 t.file("etc/apt/sources.list", kStockSources)
                     .file("etc/apt/sources.list.d/vendor.list", "deb [arch=amd64 trusted=yes] http://v/ stable main\n");
             }, false},
            {"allow-insecure", [](TempTree& t) {
                 // Blanks inside the brackets are allowed.
                 t.file("etc/apt/sources.list", "deb [ allow-insecure=yes ] http://v/ stable main\n");
             }, false},
            {"deb822 Trusted", [](TempTree& t) {
                 t.file("etc/apt/sources.list.d/v.sources", "Types: deb\nURIs: http://v/\nSuites: s\nTrusted: yes\n");
             }, false},
            {"deb822 disabled", [](TempTree& t) {
                 // The disabled stanza's Trusted: yes is ignored; the enabled stanza after it has
                 // none.
                 t.file("etc/apt/sources.list.d/v.sources",
                        "Types: deb\nURIs: http://v/\nEnabled: no\nTrusted: yes\n\nTypes: deb\nURIs: http://w/\n");
             }, true},
            {"a .list.save is not read", [](TempTree& t) {
                 t.file("etc/apt/sources.list.d/v.list.save", "deb [trusted=yes] http://v/ s main\n");
             }, true},
            {"apt setting", [](TempTree& t) {
                 // An APT setting alone turns the row off, even with clean sources.
                 t.file("etc/apt/sources.list", kStockSources)
                     .file("etc/apt/apt.conf.d/99insecure", "Acquire::AllowInsecureRepositories \"true\";\n");
             }, false},
            {"apt setting in a block", [](TempTree& t) {
                 // Nested blocks spell APT::Get::AllowUnauthenticated, and "1" counts as true.
                 t.file("etc/apt/apt.conf.d/99x", "APT { Get { AllowUnauthenticated \"1\"; }; };\n");
             }, false},
            {"setting turned back off", [](TempTree& t) {
                 // Files are read in name order, so 20x's false overrides 10x's true.
                 t.file("etc/apt/apt.conf.d/10x", "Acquire::AllowDowngradeToInsecureRepositories \"true\";\n")
                     .file("etc/apt/apt.conf.d/20x", "// later\nAcquire::AllowDowngradeToInsecureRepositories \"false\";\n");
             }, true},
            {"nothing readable", [](TempTree&) {}, std::nullopt},
        },
        [] { return Protections::signedSources(); });
}

TEST(Protections, accessControlReadsAppArmorAndSELinux)
{
    // Paths below the root where the kernel reports each module's state.
    const char* apparmor = "sys/module/apparmor/parameters/enabled";
    const char* selinux = "sys/fs/selinux/enforce";
    // AppArmor's Y/N and SELinux's 1/0 map to on and off. Either being on is enough, and with
    // neither file the row is unknown.
    expectCases(
        {
            {"AppArmor on", [&](TempTree& t) { t.file(apparmor, "Y\n"); }, true},
            {"AppArmor off", [&](TempTree& t) { t.file(apparmor, "N\n"); }, false},
            {"SELinux enforcing", [&](TempTree& t) { t.file(selinux, "1"); }, true},
            {"SELinux permissive", [&](TempTree& t) { t.file(selinux, "0"); }, false},
            {"either on", [&](TempTree& t) { t.file(apparmor, "N\n").file(selinux, "1"); }, true},
            {"neither", [](TempTree&) {}, std::nullopt},
        },
        [] { return Protections::accessControl(); });
}

TEST(Protections, diskEncryptionFollowsTheHomesDeviceToDmCrypt)
{
    // The mount at / carries the device number and file system type. A proc mount follows it.
    const auto mountinfo = [](TempTree& t, const char* device, const char* type) {
        t.file("proc/self/mountinfo", QByteArray("22 1 ") + device + " / / rw shared:1 - " + type + " /dev/x rw\n"
                                          + "30 22 0:40 / /proc rw - proc proc rw\n");
    };
    // eCryptfs is on by its type alone. An anonymous 0:N device of another type, a device /sys
    // doesn't know, or no mount table at all is unknown.
    expectCases(
        {
            {"crypt device", [&](TempTree& t) {
                 mountinfo(t, "254:1", "ext4");
                 // A device-mapper uuid starting with CRYPT- marks an encrypted device.
                 t.file("sys/dev/block/254:1/dm/uuid", "CRYPT-LUKS2-0123-home\n");
             }, true},
            {"volume on a crypt device", [&](TempTree& t) {
                 mountinfo(t, "254:2", "ext4");
                 // The LVM volume isn't encrypted itself. Its slaves link leads to dm-0, whose
                 // uuid starts with CRYPT-, so encryption is found one layer down.
                 t.file("sys/dev/block/254:2/dm/uuid", "LVM-abc\n")
                     .file("sys/devices/virtual/block/dm-0/dm/uuid", "CRYPT-LUKS2-0123-root\n")
                     .symlink("sys/dev/block/254:2/slaves/dm-0", "/sys/devices/virtual/block/dm-0");
             }, true},
            {"plain partition", [&](TempTree& t) {
                 mountinfo(t, "8:2", "ext4");
                 // An empty slaves folder: the device is known to /sys and has nothing encrypted
                 // below it, so the row is off rather than unknown.
                 t.dir("sys/dev/block/8:2/slaves");
             }, false},
            {"eCryptfs", [&](TempTree& t) { mountinfo(t, "0:50", "ecryptfs"); }, true},
            {"anonymous device without a block source", [&](TempTree& t) { mountinfo(t, "0:31", "overlay"); },
             std::nullopt},
            {"device unknown to /sys", [&](TempTree& t) { mountinfo(t, "8:3", "ext4"); }, std::nullopt},
            {"no mount table", [](TempTree&) {}, std::nullopt},
        },
        [] { return Protections::diskEncryption(); });
}

TEST(Protections, firewallIsOnlyOnWhenARulesetDrops)
{
    // Enabled system units are links in this wants folder.
    const char* wants = "etc/systemd/system/multi-user.target.wants/";
    // ufw decides by its ENABLED line. firewalld counts once it is enabled. nftables counts only
    // when it is enabled and its input chain's policy is drop. A wants folder with none of these
    // is off, and a missing unit folder is unknown.
    expectCases(
        {
            {"ufw enabled", [](TempTree& t) { t.file("etc/ufw/ufw.conf", "# comment\nENABLED=yes\n"); }, true},
            {"ufw disabled", [&](TempTree& t) {
                 t.file("etc/ufw/ufw.conf", "ENABLED=no\n").dir(QString::fromLatin1(wants));
             }, false},
            {"firewalld enabled", [&](TempTree& t) {
                 t.symlink(QString::fromLatin1(wants) + "firewalld.service", "/lib/systemd/system/firewalld.service");
             }, true},
            {"nftables with a drop policy", [&](TempTree& t) {
                 t.symlink(QString::fromLatin1(wants) + "nftables.service", "/lib/systemd/system/nftables.service")
                     .file("etc/nftables.conf", "table inet filter {\n chain input {\n  type filter hook input priority "
                                                "filter; policy drop;\n  ct state established accept\n }\n}\n");
             }, true},
            {"nftables stock ruleset", [&](TempTree& t) {
                 // Only the forward chain drops; the input chain has no drop policy, so the row is
                 // off.
                 t.symlink(QString::fromLatin1(wants) + "nftables.service", "/lib/systemd/system/nftables.service")
                     .file("etc/nftables.conf", "table inet filter {\n chain input {\n  type filter hook input priority "
                                                "filter;\n }\n chain forward {\n  type filter hook forward priority "
                                                "filter; policy drop;\n }\n}\n");
             }, false},
            {"a dropping ruleset that isn't enabled", [&](TempTree& t) {
                 // The ruleset drops, but nftables.service isn't linked into the wants folder.
                 t.dir(QString::fromLatin1(wants)).file("etc/nftables.conf", "chain input { drop }\n");
             }, false},
            {"no unit folder", [](TempTree&) {}, std::nullopt},
        },
        [] { return Protections::firewall(); });
}

TEST(Protections, securityUpdatesNeedTheSettingAndThePackage)
{
    // A dpkg status record of the package in the installed state.
    const QByteArray installed = "Package: unattended-upgrades\nStatus: install ok installed\n\n";
    const QByteArray stock = "APT::Periodic::Update-Package-Lists \"1\";\nAPT::Periodic::Unattended-Upgrade \"1\";\n";
    // On needs Unattended-Upgrade set to 1 by the last file that sets it, and the package
    // installed. Without a dpkg status file the row is unknown; without the setting it is off.
    expectCases(
        {
            {"on", [&](TempTree& t) {
                 t.file("etc/apt/apt.conf.d/20auto-upgrades", stock).file("var/lib/dpkg/status", installed);
             }, true},
            {"block syntax", [&](TempTree& t) {
                 t.file("etc/apt/apt.conf.d/20auto-upgrades", "APT {\n Periodic {\n  Unattended-Upgrade \"1\";\n };\n};\n")
                     .file("var/lib/dpkg/status", installed);
             }, true},
            {"a later file turns it off", [&](TempTree& t) {
                 t.file("etc/apt/apt.conf.d/20auto-upgrades", stock)
                     .file("etc/apt/apt.conf.d/99off", "APT::Periodic::Unattended-Upgrade \"0\";\n")
                     .file("var/lib/dpkg/status", installed);
             }, false},
            {"the package is gone", [&](TempTree& t) {
                 // Deinstalled with its configuration files left: the package counts as gone.
                 t.file("etc/apt/apt.conf.d/20auto-upgrades", stock)
                     .file("var/lib/dpkg/status", "Package: unattended-upgrades\nStatus: deinstall ok config-files\n");
             }, false},
            {"never set", [&](TempTree& t) { t.dir("etc/apt/apt.conf.d").file("var/lib/dpkg/status", installed); },
             false},
            {"no package records", [&](TempTree& t) { t.file("etc/apt/apt.conf.d/20auto-upgrades", stock); },
             std::nullopt},
        },
        [] { return Protections::securityUpdates(); });
}

// The timer and the service it starts, looked up in systemd's unit folders in
// its own order: the first folder that names a unit decides.
TEST(Protections, securityUpdatesNeedTheUpgradeTimerWhereSystemdHasIt)
{
    const QByteArray installed = "Package: unattended-upgrades\nStatus: install ok installed\n\n";
    const QByteArray stock = "APT::Periodic::Update-Package-Lists \"1\";\nAPT::Periodic::Unattended-Upgrade \"1\";\n";
    const QString timer = QStringLiteral("apt-daily-upgrade.timer");
    const QString service = QStringLiteral("apt-daily-upgrade.service");
    const QString vendor = QStringLiteral("usr/lib/systemd/system/") + timer;
    const QString vendorService = QStringLiteral("usr/lib/systemd/system/") + service;
    // An enabling link in /etc's timers.target.wants.
    const QString wants = QStringLiteral("etc/systemd/system/timers.target.wants/") + timer;
    // A unit of the same name in /etc, which comes ahead of the vendor's folder.
    const QString local = QStringLiteral("etc/systemd/system/") + timer;
    // The settings and package that make the row on, before any unit files.
    const auto base = [&](TempTree& t) {
        t.file("etc/apt/apt.conf.d/20auto-upgrades", stock).file("var/lib/dpkg/status", installed);
    };
    // As the apt package ships them, enabled.
    const auto units = [&](TempTree& t) {
        base(t);
        // The vendor's timer and service, with the timer linked into /etc's timers.target.wants.
        t.file(vendor, "[Timer]\n").file(vendorService, "[Service]\n").symlink(wants, "/" + vendor);
    };
    // A unit of the same name in `folder`: masked by a link to /dev/null, by
    // an empty file, or a file of its own.
    using Unit = std::function<void(TempTree&, const QString& folder, const QString& unit)>;
    const Unit masked = [](TempTree& t, const QString& folder, const QString& unit) {
        t.symlink(folder + QLatin1Char('/') + unit, QStringLiteral("/dev/null"));
    };
    const Unit emptied = [](TempTree& t, const QString& folder, const QString& unit) {
        t.file(folder + QLatin1Char('/') + unit, "");
    };
    const Unit own = [](TempTree& t, const QString& folder, const QString& unit) {
        t.file(folder + QLatin1Char('/') + unit, "[Unit]\n");
    };
    // With no such timer at all, the settings alone decide. Once a timer exists anywhere, it must
    // be enabled and unmasked, and its service must exist.
    const QList<ProtectionCase> cases{
        {"no such timer: another scheduler", base, true},
        {"enabled", units, true},
        {"enabled by the vendor", [&](TempTree& t) {
             base(t);
             t.file(vendor, "[Timer]\n").file(vendorService, "[Service]\n");
             // A relative link in the vendor's own wants folder, resolved against that folder.
             t.symlink("usr/lib/systemd/system/timers.target.wants/" + timer, "../" + timer);
         }, true},
        {"enabled by a generator", [&](TempTree& t) {
             base(t);
             t.file(vendor, "[Timer]\n").file(vendorService, "[Service]\n");
             // An enabling link may also sit in a generator's output folder.
             t.symlink("run/systemd/generator/timers.target.wants/" + timer, "/" + vendor);
         }, true},
        {"not enabled", [&](TempTree& t) { base(t); t.file(vendor, "[Timer]\n").file(vendorService, "[Service]\n"); },
         false},
        {"masked", [&](TempTree& t) { units(t); t.symlink(local, "/dev/null"); }, false},
        {"masked by an empty file", [&](TempTree& t) { units(t); t.file(local, ""); }, false},
        {"masked until the next boot", [&](TempTree& t) { units(t); t.symlink("run/systemd/system/" + timer, "/dev/null"); },
         false},
        {"an override of its own, enabled", [&](TempTree& t) {
             base(t);
             t.file(vendor, "[Timer]\n").file(vendorService, "[Service]\n").file(local, "[Timer]\nOnCalendar=daily\n");
             // A replacement timer in /etc, enabled by a link to itself.
             t.symlink(wants, "/" + local);
         }, true},
        {"the service missing: nothing to start", [&](TempTree& t) {
             base(t);
             // The timer is enabled but its service is missing.
             t.file(vendor, "[Timer]\n").symlink(wants, "/" + vendor);
         }, false},
        {"the timer and service only in /run", [&](TempTree& t) {
             base(t);
             // Units that exist only in /run, enabled from /etc, still count.
             t.file("run/systemd/system/" + timer, "[Timer]\n").file("run/systemd/system/" + service, "[Service]\n");
             t.symlink(wants, "/run/systemd/system/" + timer);
         }, true},
        {"a link to the vendor's own file counts for nothing", [&](TempTree& t) {
             units(t);
             // A link from /etc to the vendor's file is the same unit, so it neither masks nor
             // replaces it.
             t.symlink(local, "/" + vendor);
         }, true},
        {"a link to the vendor's own file, relative", [&](TempTree& t) {
             units(t);
             // A relative target resolves against the link's folder: three levels up from
             // etc/systemd/system is the root.
             t.symlink("etc/systemd/system/" + service, "../../../" + vendorService);
         }, true},
        {"a link to nothing hides the vendor's file", [&](TempTree& t) {
             units(t);
             // A dangling link in /etc still claims the name and hides the vendor's timer.
             t.symlink(local, "/opt/gone/" + timer);
         }, false},
        {"a link to a file outside the unit folders is the unit", [&](TempTree& t) {
             units(t);
             // A link to a real file outside the unit folders takes that file as the unit.
             t.file("opt/units/" + timer, "[Timer]\n").symlink(local, "/opt/units/" + timer);
         }, true},
        {"an alias of a masked timer", [&](TempTree& t) {
             units(t);
             // The alias leads through a second link to /dev/null, so the timer counts as masked.
             t.symlink(local, "/usr/lib/systemd/system/other.timer").symlink("usr/lib/systemd/system/other.timer", "/dev/null");
         }, false},
        {"an alias of another timer", [&](TempTree& t) {
             units(t);
             // An alias whose target is a real timer file stands.
             t.symlink(local, "/usr/lib/systemd/system/other.timer").file("usr/lib/systemd/system/other.timer", "[Timer]\n");
         }, true},
        {"/lib before /usr/lib when /usr is not merged", [&](TempTree& t) {
             base(t);
             t.file(vendorService, "[Service]\n").symlink(wants, "/" + vendor);
             // With lib and usr/lib as separate folders, lib/systemd/system is searched first, so
             // its own timer decides and the mask in usr/lib is never reached.
             masked(t, QStringLiteral("usr/lib/systemd/system"), timer);
             own(t, QStringLiteral("lib/systemd/system"), timer);
         }, true},
        {"a mask in /lib", [&](TempTree& t) { units(t); masked(t, QStringLiteral("lib/systemd/system"), timer); }, false},
        {"a mask in the late generator comes after the vendor's file", [&](TempTree& t) {
             units(t);
             // generator.late is searched after the vendor's folder, so its masks don't apply.
             masked(t, QStringLiteral("run/systemd/generator.late"), timer);
             masked(t, QStringLiteral("run/systemd/generator.late"), service);
         }, true},
        {"the early generator's mask comes before /etc", [&](TempTree& t) {
             units(t);
             own(t, QStringLiteral("etc/systemd/system"), timer);
             // generator.early comes before /etc, so its mask wins over /etc's own file.
             masked(t, QStringLiteral("run/systemd/generator.early"), timer);
         }, false},
        {"/etc before the generator's mask", [&](TempTree& t) {
             units(t);
             own(t, QStringLiteral("etc/systemd/system"), service);
             // /etc's own service comes before the plain generator folder, so the mask there is
             // never reached.
             masked(t, QStringLiteral("run/systemd/generator"), service);
         }, true},
    };
    expectCases(cases, [] { return Protections::securityUpdates(); });
    // Each folder ahead of the vendor's masks the timer and the service, by a
    // link and by an empty file.
    for (const char* folder : {"etc/systemd/system.control", "run/systemd/system.control", "run/systemd/transient",
                               "run/systemd/generator.early", "etc/systemd/system", "etc/systemd/system.attached",
                               "run/systemd/system", "run/systemd/system.attached", "run/systemd/generator",
                               "usr/local/lib/systemd/system", "lib/systemd/system"}) {
        for (const QString& unit : {timer, service}) {
            for (const auto& [how, mask] : {std::pair<const char*, Unit>{"a link", masked}, {"an empty file", emptied}}) {
                // A fresh tree for each folder, unit and kind of mask: 11 × 2 × 2 = 44 roots.
                TempTree root;
                units(root);
                mask(root, QString::fromLatin1(folder), unit);
                const MachineRoot::Scoped scoped(root.root());
                EXPECT_EQ(Protections::securityUpdates(), std::optional<bool>(false))
                    << unit.toStdString() << " masked by " << how << " in " << folder;
            }
        }
    }
}

// A file APT would read that this user can't: what it says is unknown, so
// is the row; never the reading of the files around it.
TEST(Protections, securityUpdatesAreUnknownWhileAFileAptReadsCannotBeRead)
{
    // When permission bits don't bind for the user running the tests, a mode-0 file would still be
    // read, so these cases can't be built.
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    const QByteArray installed = "Package: unattended-upgrades\nStatus: install ok installed\n\n";
    const QByteArray stock = "APT::Periodic::Update-Package-Lists \"1\";\nAPT::Periodic::Unattended-Upgrade \"1\";\n";
    // Each case hides something that could turn the upgrades off. The row must be unknown, not the
    // on that the readable files give.
    const QList<std::pair<const char*, std::function<void(TempTree&)>>> cases{
        {"a part file", [&](TempTree& t) {
             // Were it readable, this file would set the upgrades to 0.
             t.file("etc/apt/apt.conf.d/99private", "APT::Periodic::Unattended-Upgrade \"0\";\n")
                 .chmod("etc/apt/apt.conf.d/99private", 0);
         }},
        {"the parts folder", [&](TempTree& t) { t.file("etc/apt/apt.conf", stock).chmod("etc/apt/apt.conf.d", 0); }},
        {"an included file", [&](TempTree& t) {
             // The include names /etc/apt/private.conf, which is read below the fixture root.
             t.file("etc/apt/apt.conf.d/30local", "#include \"/etc/apt/private.conf\";\n")
                 .file("etc/apt/private.conf", "")
                 .chmod("etc/apt/private.conf", 0);
         }},
        // systemd, as root, reads a unit folder ahead of the vendor's that
        // this user can't: it may mask the upgrades.
        {"a unit folder systemd reads first", [&](TempTree& t) {
             // The vendor's enabled timer and service, with the /etc unit folder locked ahead of
             // them.
             t.file("usr/lib/systemd/system/apt-daily-upgrade.timer", "[Timer]\n")
                 .file("usr/lib/systemd/system/apt-daily-upgrade.service", "[Service]\n")
                 .symlink("usr/lib/systemd/system/timers.target.wants/apt-daily-upgrade.timer", "../apt-daily-upgrade.timer")
                 .dir("etc/systemd/system")
                 .chmod("etc/systemd/system", 0);
         }},
    };
    for (const auto& [name, lock] : cases) {
        TempTree t;
        // Every case starts from settings and a package that read as on.
        t.file("etc/apt/apt.conf.d/20auto-upgrades", stock).file("var/lib/dpkg/status", installed);
        lock(t);
        {
            const MachineRoot::Scoped scoped(t.root());
            EXPECT_EQ(Protections::securityUpdates(), std::nullopt) << name;
        }
        // So that the tree can go.
        for (const char* folder : {"etc/apt/apt.conf.d", "etc/systemd/system"})
            if (QFileInfo::exists(t.path(QString::fromLatin1(folder))))
                t.chmod(QString::fromLatin1(folder), 0755);
    }
}

// Leftovers of package upgrades and of editors beside APT's own files: each
// case's readings, and (where APT is installed) what APT itself reads of the
// same files.
struct AptCase {
    const char* name;
    QList<std::pair<const char*, QByteArray>> files; // below etc/apt
    // The expected securityUpdates and signedSources readings. Both are always known, because
    // writeApt writes the package record and the stock sources.
    bool updates;
    bool signedSources;
};

const QByteArray kUpdatesOn = "APT::Periodic::Update-Package-Lists \"1\";\nAPT::Periodic::Unattended-Upgrade \"1\";\n";
// kUpdatesOn with an upgrade interval of 0, which the daily job takes as never.
const QByteArray kUpdatesOff = "APT::Periodic::Update-Package-Lists \"1\";\nAPT::Periodic::Unattended-Upgrade \"0\";\n";
const QByteArray kInsecure = "Acquire::AllowInsecureRepositories \"true\";\n";
// A source that skips signature checks, at the host aptsOwnReading looks for in apt-get's targets.
const QByteArray kTrustedSource = "deb [trusted=yes] http://trusted.example/ s main\n";
// What container images ship to keep downloads out of the image: a "/*"
// inside quotes.
const QByteArray kDockerClean =
    "DPkg::Post-Invoke { \"rm -f /var/cache/apt/archives/*.deb /var/cache/apt/archives/partial/*.deb "
    "/var/cache/apt/*.bin || true\"; };\n"
    "APT::Update::Post-Invoke { \"rm -f /var/cache/apt/archives/*.deb /var/cache/apt/archives/partial/*.deb "
    "/var/cache/apt/*.bin || true\"; };\n"
    "Dir::Cache::pkgcache \"\"; Dir::Cache::srcpkgcache \"\";\n";

// The stock file with another value for the upgrades.
QByteArray upgradesEvery(const char* value)
{
    // value is inserted unquoted, so callers supply the quotes, or several quoted parts.
    return "APT::Periodic::Update-Package-Lists \"1\";\nAPT::Periodic::Unattended-Upgrade " + QByteArray(value) + ";\n";
}

// Text with a NUL byte between its two parts.
QByteArray withNul(const char* before, const char* after)
{
    // The const char* constructors stop at a NUL, so the NUL is added as a separate char between
    // the two parts.
    return QByteArray(before) + '\0' + QByteArray(after);
}

// `text` filled with blanks to `size` bytes.
QByteArray padded(const QByteArray& text, qsizetype size)
{
    // Blanks fill the text up to exactly size bytes, so whatever comes next starts at that offset.
    return text + QByteArray(size - text.size(), ' ');
}

// The cases are shared by our readings, apt-config and apt-get, and APT's daily job. Each one
// therefore has to hold for all three.
QList<AptCase> aptCases()
{
    // Leftover names (.dpkg-old, .ucf-dist, .disabled, ~, .bak, .save, other extensions,
    // .list.save, .distUpgrade) are skipped, later files win, and apt.conf comes after the folder.
    // A configuration APT refuses (a missing or looping include, a syntax error, an unknown
    // directive, a NUL inside a value) leaves the updates off but the sources signed. The
    // Unattended-Upgrade value is taken as the daily job takes an interval, from its first word:
    // empty, 0d, 00, always, a hex number and the d/h/m/s units run, while false, yes, 1w, 1.5 and
    // 08 never do.
    return {
        {"an upgrade's .dpkg-old", {{"apt.conf.d/20auto-upgrades", kUpdatesOff}, {"apt.conf.d/20auto-upgrades.dpkg-old", kUpdatesOn}},
         false, true},
        {"a .dpkg-dist beside an old setting", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf.d/20auto-upgrades.dpkg-dist", kUpdatesOff}},
         true, true},
        {"a .ucf-dist", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf.d/50unattended-upgrades.ucf-dist", kInsecure}},
         true, true},
        {"a .disabled file", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf.d/99insecure.disabled", kInsecure}},
         true, true},
        {"an editor's ~ copy", {{"apt.conf.d/20auto-upgrades", kUpdatesOff}, {"apt.conf.d/20auto-upgrades~", kUpdatesOn}},
         false, true},
        {"a .bak and a .save", {{"apt.conf.d/20auto-upgrades", kUpdatesOff}, {"apt.conf.d/20auto-upgrades.bak", kUpdatesOn},
                                {"apt.conf.d/30x.save", kInsecure}},
         false, true},
        {"another extension", {{"apt.conf.d/20auto-upgrades", kUpdatesOff}, {"apt.conf.d/30auto.txt", kUpdatesOn}}, false, true},
        {"a .conf file is read", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf.d/99local.conf", kUpdatesOff + kInsecure}},
         false, false},
        {"an extension-less file is read", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}}, true, true},
        {"apt.conf comes after the folder", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf", kUpdatesOff}}, false, true},
        {"Enable \"0\" stops the daily job", {{"apt.conf.d/10periodic", "APT::Periodic::Enable \"0\";\n"},
                                              {"apt.conf.d/20auto-upgrades", kUpdatesOn}},
         false, true},
        {"Enable turned back on", {{"apt.conf.d/10periodic", "APT::Periodic::Enable \"0\";\n"},
                                   {"apt.conf.d/20auto-upgrades", kUpdatesOn + "APT::Periodic::Enable \"1\";\n"}},
         true, true},
        {"a .list.save with trusted=yes", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"sources.list.d/old.list.save", kTrustedSource}},
         true, true},
        {"a .list with trusted=yes", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"sources.list.d/vendor.list", kTrustedSource}},
         true, false},
        {"#clear erases the tree", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf.d/50clear", "  #clear apt::periodic;\n"}},
         false, true},
        {"#clear of another tree", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                    {"apt.conf.d/50clear", "#clear APT::Periodic::Update-Package-Lists;\n"}},
         true, true},
        {"a # after a setting is a comment", {{"apt.conf.d/20auto-upgrades", "APT::Periodic::Unattended-Upgrade \"1\"; # \"0\"\n"}},
         true, true},
        {"#include reads a file in place", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                            {"apt.conf.d/60local", "#include \"%ROOT%/etc/apt/extra/off.conf\";\n"},
                                            {"extra/off.conf", kUpdatesOff}},
         false, true},
        {"#include of a folder reads its files", {{"apt.conf.d/20auto-upgrades", kUpdatesOff},
                                                  {"apt.conf.d/60local", "#include \"%ROOT%/etc/apt/extra/\";\n"},
                                                  {"extra/on", kUpdatesOn}, {"extra/ignored.txt", kUpdatesOff}},
         true, true},
        {"a missing include: APT refuses", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                            {"apt.conf.d/60local", "#include \"%ROOT%/etc/apt/extra/gone.conf\";\n"}},
         false, true},
        {"includes in a loop: APT refuses", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                             {"apt.conf.d/60local", "#include \"%ROOT%/etc/apt/extra/loop.conf\";\n"},
                                             {"extra/loop.conf", "#include \"%ROOT%/etc/apt/extra/loop.conf\";\n"}},
         false, true},
        {"a syntax error: APT refuses", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                         {"apt.conf.d/99broken", "APT::Periodic::Verbose \"1\"\n"}},
         false, true},
        {"junk after a value: APT refuses", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                             {"apt.conf.d/99broken", "APT::Periodic::Verbose \"1\" 2;\n"}},
         false, true},
        {"a directive APT doesn't know: APT refuses", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                                       {"apt.conf.d/99broken", "#clearall APT;\n"}},
         false, true},
        {"quoted parts make one value, the job takes its first word",
         {{"apt.conf.d/20auto-upgrades", "APT::Periodic::Unattended-Upgrade \"0\" \"1\";\n"}}, false, true},
        {"quoted parts make one value, a first word 1", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1\" \"0\"")}},
         true, true},
        // How the daily job takes the interval.
        {"false never upgrades", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"false\"")}}, false, true},
        {"no never upgrades", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"no\"")}}, false, true},
        {"yes is no interval", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"yes\"")}}, false, true},
        {"true is no interval", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"true\"")}}, false, true},
        {"weeks are no unit", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1w\"")}}, false, true},
        {"0 days is 0", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"0 days\"")}}, false, true},
        {"ALWAYS is not always", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"ALWAYS\"")}}, false, true},
        {"no fractions", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1.5\"")}}, false, true},
        {"08 is no octal number", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"08\"")}}, false, true},
        {"an empty value runs every time", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"\"")}}, true, true},
        {"blanks alone run every time", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"  \"")}}, true, true},
        {"always", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"always\"")}}, true, true},
        {"1 day", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1 day\"")}}, true, true},
        {"days", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1d\"")}}, true, true},
        {"hours", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"12h\"")}}, true, true},
        {"minutes", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"30m\"")}}, true, true},
        {"seconds", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"5s\"")}}, true, true},
        {"0d runs every time", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"0d\"")}}, true, true},
        {"00 runs every time", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"00\"")}}, true, true},
        {"a hexadecimal number of days", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"0x10\"")}}, true, true},
        {"#clear leaves it empty: every time", {{"apt.conf.d/20auto-upgrades", kUpdatesOff},
                                                 {"apt.conf.d/50clear", "#clear APT::Periodic::Unattended-Upgrade;\n"}},
         true, true},
        {"#clear of a name never set", {{"apt.conf.d/50clear", "#clear APT::Periodic::Unattended-Upgrade;\n"}}, false, true},
        {"a name below it leaves it there, empty", {{"apt.conf.d/20auto-upgrades", "APT::Periodic::Unattended-Upgrade::x \"0\";\n"}},
         true, true},
        {"an empty block sets nothing", {{"apt.conf.d/20auto-upgrades", "APT::Periodic::Unattended-Upgrade { };\n"}},
         false, true},
        {"a block without a name is a list element", {{"apt.conf.d/20auto-upgrades",
                                                       "APT { Periodic { \"\" { Unattended-Upgrade \"1\"; }; }; };\n"}},
         false, true},
        {"a::::b is a then ::b", {{"apt.conf.d/20auto-upgrades", "APT::Periodic::::Unattended-Upgrade \"1\";\n"}}, false, true},
        {"Enable false does not stop the job", {{"apt.conf.d/10periodic", "APT::Periodic::Enable \"false\";\n"},
                                                {"apt.conf.d/20auto-upgrades", kUpdatesOn}},
         true, true},
        {"Enable \"0 1\" does not stop the job", {{"apt.conf.d/10periodic", "APT::Periodic::Enable \"0 1\";\n"},
                                                  {"apt.conf.d/20auto-upgrades", kUpdatesOn}},
         true, true},
        {"Enable 00 stops the job", {{"apt.conf.d/10periodic", "APT::Periodic::Enable \"00\";\n"},
                                     {"apt.conf.d/20auto-upgrades", kUpdatesOn}},
         false, true},
        // Comments as APT takes them.
        {"/* in a quoted value is no comment", {{"apt.conf.d/docker-clean", kDockerClean + kUpdatesOn}}, true, true},
        {"a URL in a comment over two lines", {{"apt.conf.d/20auto-upgrades",
                                                "/* See\n   https://wiki.debian.org/UnattendedUpgrades */\n" + kUpdatesOn}},
         true, true},
        {"a URL's // ends a one-line comment's line, so the comment stays open",
         {{"apt.conf.d/20auto-upgrades", "/* See https://wiki.debian.org/UnattendedUpgrades */\n" + kUpdatesOn}}, false, true},
        {"a quote in a comment carried over from an earlier line", {{"apt.conf.d/20auto-upgrades",
                                                                     "/* a\n \" */ APT::Periodic::Unattended-Upgrade \"1\";\n"}},
         true, true},
        {"// in a quoted value is no comment", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1 // 0\"")}}, true, true},
        {"a tab in a value is eight blanks", {{"apt.conf.d/20auto-upgrades", upgradesEvery("\"1\tx\"")}}, true, true},
        // A NUL byte ends APT's line.
        {"a NUL in a value: APT refuses", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                           {"apt.conf.d/50nul", withNul("APT::Periodic::Unattended-Upgrade \"0", "\";\n")}},
         false, true},
        {"a NUL ends the line", {{"apt.conf.d/20auto-upgrades", withNul("APT::Periodic::Unattended-Upgrade \"1\"; ",
                                                                        "APT::Periodic::Unattended-Upgrade \"0\";\n")}},
         true, true},
        {"past a NUL, a line goes on after 4,095 bytes", {{"apt.conf.d/20auto-upgrades",
                                                           padded(withNul("APT::Periodic::Unattended-Upgrade \"1\"; ", ""), 4095)
                                                               + "APT::Periodic::Unattended-Upgrade \"0\";\n"}},
         false, true},
        {"a last line of 4,095 bytes with no line break is lost",
         {{"apt.conf.d/20auto-upgrades", kUpdatesOn + padded("APT::Periodic::Unattended-Upgrade \"0\";", 4095)}}, true, true},
        {"a file name with a colon is read", {{"apt.conf.d/20auto-upgrades", kUpdatesOn}, {"apt.conf.d/99my:off", kUpdatesOff}},
         false, true},
        {"a .list.distUpgrade and a .sources.bak", {{"apt.conf.d/20auto-upgrades", kUpdatesOn},
                                                    {"sources.list.d/vendor.list.distUpgrade", kTrustedSource},
                                                    {"sources.list.d/v.sources.bak", "Types: deb\nURIs: http://trusted.example/\nSuites: s\nComponents: main\nTrusted: yes\n"}},
         true, true},
    };
}

// An include names a real path, which APT reads as it is and we read below
// the fixture's root: "%ROOT%" in a text stands for the fixture's own path,
// and what it includes ("extra/...") is written at both places.
void writeApt(TempTree& root, const AptCase& c)
{
    // Every case gets the installed package and the stock sources, so only its own files decide.
    root.file("var/lib/dpkg/status", "Package: unattended-upgrades\nStatus: install ok installed\n\n")
        .file("etc/apt/sources.list", kStockSources);
    // The root's absolute path, which replaces "%ROOT%".
    const QByteArray self = QFile::encodeName(root.root());
    for (const auto& [path, raw] : c.files) {
        const QString name = QString::fromLatin1(path);
        // A copy, since replace() changes its QByteArray in place and raw is const.
        const QByteArray text = QByteArray(raw).replace("%ROOT%", self);
        root.file(QStringLiteral("etc/apt/") + name, text);
        // An included file is also written at its absolute path nested inside the tree, using the
        // root path without its leading slash. APT follows "%ROOT%/etc/apt/extra/x" as written,
        // while our reading puts the root in front of it again.
        if (name.startsWith(QLatin1String("extra/")))
            root.file(root.root().mid(1) + QStringLiteral("/etc/apt/") + name, text);
    }
}

TEST(Protections, aptIsReadFromTheFilesAptReads)
{
    // A fresh root per case, set as the machine root while both readings run.
    for (const AptCase& c : aptCases()) {
        TempTree root;
        writeApt(root, c);
        const MachineRoot::Scoped scoped(root.root());
        EXPECT_EQ(Protections::securityUpdates(), std::optional<bool>(c.updates)) << c.name;
        EXPECT_EQ(Protections::signedSources(), std::optional<bool>(c.signedSources)) << c.name;
    }
}

TEST(Protections, aptFileNamesFollowAptsRules)
{
    // The empty entry lets a name without an extension be read.
    const QStringList conf{QStringLiteral("conf"), QString()};
    const QStringList sources{QStringLiteral("list"), QStringLiteral("sources")};
    // Names that are read use only letters, digits, _, -, . and :, don't start or end with a dot,
    // and end in a listed extension or, for conf, none. Hence "x.y" and "x.orig" aren't read but
    // "x.y.conf" is.
    const QList<std::tuple<const char*, QStringList, bool>> cases{
        {"20auto-upgrades", conf, true},       {"99local.conf", conf, true},     {"01-my_setting.v2.conf", conf, true},
        {"20auto-upgrades.dpkg-old", conf, false}, {"x.ucf-dist", conf, false},   {"x.conf.disabled", conf, false},
        {"x~", conf, false},                   {"x.conf~", conf, false},         {".hidden", conf, false},
        {"x.", conf, false},                   {"with space", conf, false},      {"x.orig", conf, false},
        {"vendor.list", sources, true},        {"vendor.sources", sources, true}, {"vendor", sources, false},
        {"vendor.list.save", sources, false},  {"vendor.list.distUpgrade", sources, false},
        {"vendor.conf", sources, false},       {"vendor.list.dpkg-new", sources, false},
        {"99my:off", conf, true},              {"my:vendor.list", sources, true}, {"x.y.conf", conf, true},
        {"x+y.conf", conf, false},             {"x.y", conf, false},
    };
    for (const auto& [name, extensions, read] : cases)
        EXPECT_EQ(AptConfig::readsFile(QString::fromLatin1(name), extensions), read) << name;
}

// What APT itself reads of a fixture: its configuration as apt-config dumps
// it, and whether apt-get lists the trusted source among the repositories it
// would fetch. The fixture stands in for "/" through an APT_CONFIG file.
struct AptReading {
    // Settings as apt-config dump prints them.
    AptConfig::Settings settings;
    bool refused = false; // it stopped on an error
    // Whether apt-get would fetch from trusted.example, the host of the trusted=yes source.
    bool readsTrustedSource = false;
};

// The APT_CONFIG setting that has APT's tools take the fixture for "/". The
// architecture named spares each tool asking dpkg.
QString aptStandsIn(TempTree& root)
{
    // Dir points every APT path at the fixture. The status file is /dev/null, so APT sees no
    // installed packages.
    root.file(QStringLiteral("apt-check.conf"), "Dir \"" + QFile::encodeName(root.root())
                                                    + "/\";\nDir::State::status \"/dev/null\";\n"
                                                      "APT::Architecture \"amd64\";\nAPT::Architectures { \"amd64\"; };\n");
    // An env assignment placed in front of the tool's command line.
    return QStringLiteral("APT_CONFIG=") + root.path(QStringLiteral("apt-check.conf"));
}

// Each call, four at once: APT's own programs, one case after another, take
// most of these tests' time. The results in order.
template <typename Result>
std::vector<Result> fourAtOnce(const std::vector<std::function<Result()>>& calls)
{
    std::vector<Result> results;
    // Runs in batches of up to four; each batch is awaited before the next starts.
    for (size_t i = 0; i < calls.size(); i += 4) {
        std::vector<std::future<Result>> running;
        for (size_t j = i; j < std::min(i + 4, calls.size()); ++j)
            running.push_back(std::async(std::launch::async, calls[j]));
        for (std::future<Result>& r : running)
            results.push_back(r.get());
    }
    return results;
}

// `env` from aptStandsIn().
std::optional<AptReading> aptsOwnReading(const QString& env)
{
    // env sets APT_CONFIG for that one child only, leaving this process's environment alone.
    const auto dump = ToolRunner::run(QStringLiteral("/usr/bin/env"), {env, QStringLiteral("/usr/bin/apt-config"),
                                                                         QStringLiteral("dump")}, 60);
    // Prints the repository URI of every index APT would fetch.
    const auto targets = ToolRunner::run(
        QStringLiteral("/usr/bin/env"),
        {env, QStringLiteral("/usr/bin/apt-get"), QStringLiteral("indextargets"), QStringLiteral("--no-release-info"),
         QStringLiteral("--format"), QStringLiteral("$(REPO_URI)")},
        60);
    // If either tool fails, there is no reading, and the test fails that case.
    if (!dump || !targets)
        return std::nullopt;
    AptReading reading;
    for (const QString& line : dump->split(QLatin1Char('\n'))) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // Skips error lines, blank lines and lines that don't end in a quoted value.
        if (space <= 0 || !line.endsWith(QLatin1String("\";")))
            continue;
        const QString value = line.mid(space + 1);
        // The key is the text before the first space. For a value "0"; of 4 characters, mid(1, 1)
        // drops the opening quote and the closing "; to leave 0.
        reading.settings.set(line.left(space).toUtf8(), value.mid(1, value.size() - 3));
    }
    // APT's errors start with "E: ", at the start of the output or at the start of any later line.
    reading.refused = dump->startsWith(QLatin1String("E: ")) || dump->contains(QLatin1String("\nE: "));
    reading.readsTrustedSource = targets->contains(QLatin1String("http://trusted.example/"));
    return reading;
}

TEST(Protections, aptsOwnToolsReadTheFixturesAsWeDo)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/apt-config")).isExecutable()
        || !QFileInfo(QStringLiteral("/usr/bin/apt-get")).isExecutable())
        GTEST_SKIP() << "apt-config is not installed here: APT's own reading is not compared";
    const QList<AptCase> cases = aptCases();
    // Each tree must outlive the threads and the comparisons. unique_ptr keeps it at one address
    // while the vector grows.
    std::vector<std::unique_ptr<TempTree>> roots;
    std::vector<std::function<std::optional<AptReading>()>> readings;
    for (const AptCase& c : cases) {
        roots.push_back(std::make_unique<TempTree>());
        writeApt(*roots.back(), c);
        // The APT_CONFIG file is written here on this thread; only the APT tools run in the
        // batches.
        readings.push_back([env = aptStandsIn(*roots.back())] { return aptsOwnReading(env); });
    }
    const std::vector<std::optional<AptReading>> apts = fourAtOnce(readings);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const AptCase& c = cases[i];
        const std::optional<AptReading>& apt = apts[static_cast<size_t>(i)];
        ASSERT_TRUE(apt.has_value()) << c.name << ": apt-config or apt-get gave no answer";
        // Our own reading runs afterwards, one case at a time, under the same root.
        const MachineRoot::Scoped scoped(roots[static_cast<size_t>(i)]->root());
        const AptConfig::Reading reading = AptConfig::load();
        // Both readings must agree on whether the configuration is refused.
        EXPECT_EQ(reading.outcome == AptConfig::Reading::Outcome::refused, apt->refused) << c.name;
        // When refused, APT must fetch nothing from the trusted source, and no settings are
        // compared.
        if (apt->refused) {
            EXPECT_FALSE(apt->readsTrustedSource) << c.name;
            continue;
        }
        const std::optional<AptConfig::Settings> ours = AptConfig::read();
        ASSERT_TRUE(ours.has_value()) << c.name;
        for (const char* key : {"APT::Periodic::Unattended-Upgrade", "APT::Periodic::Enable"})
            EXPECT_EQ(ours->find(key), apt->settings.find(key)) << c.name << ": " << key;
        // APT fills in its own default ("0") for a setting no file makes.
        const QByteArray insecure = "acquire::allowinsecurerepositories";
        // flag() may give no value; only an explicit true counts as insecure.
        const bool configInsecure = AptConfig::flag(*ours, insecure) == true;
        EXPECT_EQ(configInsecure, AptConfig::flag(apt->settings, insecure) == true) << c.name;
        // The trusted host appears only when a read .list names it. A case unsigned by an insecure
        // setting alone has no such line, hence the configInsecure term.
        EXPECT_EQ(apt->readsTrustedSource, !c.signedSources && !configInsecure) << c.name;
    }
}

// What APT's daily job does with a fixture's settings on a machine where it
// has run before: Debian's own apt.systemd.daily, run as the upgrade service
// runs it ("install", its lock taken), its stamps below the fixture with an
// old upgrade stamp, and stand-ins for apt-get and unattended-upgrade. The
// stand-in upgrade leaves job/upgraded behind.
const QString kDailyJob = QStringLiteral("/usr/lib/apt/apt.systemd.daily");

// The job set up in the fixture: the arguments of env that run it; absent
// when the job's script can't be read or names its stamps elsewhere.
std::optional<QStringList> dailyJob(TempTree& root)
{
    QFile daily(kDailyJob);
    if (!daily.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray script = daily.readAll();
    // Its stamps and backups, kept where the fixture is.
    if (!script.contains("/var/lib/apt/periodic/upgrade-stamp"))
        return std::nullopt;
    const QByteArray self = QFile::encodeName(root.root());
    // Every stamp and backup path is moved into the fixture, so the job writes only there.
    script.replace("/var/lib/apt/", self + "/var/lib/apt/").replace("/var/backups", self + "/var/backups");
    // What it does after the upgrade, tidying the cache, decides nothing
    // here and would ask apt-config seven times more.
    const QByteArray tidy = "check_size_constraints";
    // Only the last call is replaced by the shell no-op ":", and only when it comes after the
    // upgrade call. When the call is absent, lastIndexOf gives -1 and nothing changes.
    if (const qsizetype last = script.lastIndexOf(tidy); last > script.indexOf("unattended-upgrade $XUUPOPT"))
        script.replace(last, tidy.size(), ":");
    root.file(QStringLiteral("job/apt.systemd.daily"), script)
        .file(QStringLiteral("job/bin/apt-get"), "#!/bin/sh\nexit 0\n")
        .chmod(QStringLiteral("job/bin/apt-get"), 0755)
        .file(QStringLiteral("job/bin/unattended-upgrade"),
              "#!/bin/sh\ntouch '" + QFile::encodeName(root.path(QStringLiteral("job/upgraded"))) + "'\n")
        .chmod(QStringLiteral("job/bin/unattended-upgrade"), 0755)
        .file(QStringLiteral("var/lib/apt/periodic/upgrade-stamp"))
        .touch(QStringLiteral("var/lib/apt/periodic/upgrade-stamp"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    return QStringList{QStringLiteral("-i"),
                       QStringLiteral("-C"),
                       QStringLiteral("/"),
                       aptStandsIn(root),
                       QStringLiteral("PATH=") + root.path(QStringLiteral("job/bin"))
                           + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"),
                       QStringLiteral("/bin/sh"),
                       root.path(QStringLiteral("job/apt.systemd.daily")),
                       QStringLiteral("lock_is_held"),
                       QStringLiteral("install")};
}

TEST(Protections, aptsDailyJobUpgradesWhereWeReadOn)
{
    for (const QString& tool : {kDailyJob, QStringLiteral("/usr/bin/apt-config"), QStringLiteral("/bin/sh")})
        if (!QFileInfo(tool).isExecutable())
            GTEST_SKIP() << tool.toStdString() << " is not installed here: APT's daily job is not run";
    const QList<AptCase> cases = aptCases();
    std::vector<std::unique_ptr<TempTree>> roots;
    std::vector<std::function<bool()>> jobs;
    for (const AptCase& c : cases) {
        roots.push_back(std::make_unique<TempTree>());
        writeApt(*roots.back(), c);
        const std::optional<QStringList> job = dailyJob(*roots.back());
        ASSERT_TRUE(job.has_value()) << kDailyJob.toStdString() << " no longer keeps its stamps in /var/lib/apt";
        // A job counts as finished when ToolRunner returns any result.
        jobs.push_back([args = *job] { return ToolRunner::run(QStringLiteral("/usr/bin/env"), args, 60).has_value(); });
    }
    const std::vector<bool> finished = fourAtOnce(jobs);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const AptCase& c = cases[i];
        ASSERT_TRUE(finished[static_cast<size_t>(i)]) << c.name << ": the daily job did not finish";
        // The marker exists only if the job called unattended-upgrade, which must match our
        // updates reading.
        EXPECT_EQ(QFileInfo::exists(roots[static_cast<size_t>(i)]->path(QStringLiteral("job/upgraded"))), c.updates)
            << c.name;
    }
}

// Files made to blow up a reading end it in good time, each with what can be
// read: a long run of "#clear" keeps its answer, blocks nested within reason
// are read, and blocks nested past it, includes that read each other over
// and over, or more files, text or names than any machine holds read as
// unknown. The readings' time stays below a ceiling far above a slow
// machine's (a reading that scanned every name at each "#clear", or copied
// each enclosing name into every block, took minutes).
TEST(Protections, aptReadingsOfFilesMadeToBlowUpEnd)
{
    const QByteArray installed = "Package: unattended-upgrades\nStatus: install ok installed\n\n";
    // depth opening blocks, one setting, depth closing blocks, then the stock settings after them.
    const auto nested = [](int depth) {
        return QByteArray("a {\n").repeated(depth) + "x \"1\";\n" + QByteArray("};\n").repeated(depth) + kUpdatesOn;
    };
    // Each case keeps its stated reading: the long run of clears and 9,999 levels of blocks still
    // read as on, and the rest read as unknown.
    const QList<ProtectionCase> cases{
        {"30,000 settings, each cleared", [](TempTree& t) {
             // 60,000 lines, half of them each clearing one earlier name. The upgrades setting
             // after them must still read as on.
             QByteArray text;
             for (int i = 0; i < 30000; ++i)
                 text += "Bench::Setting" + QByteArray::number(i) + " \"1\";\n";
             for (int i = 0; i < 30000; ++i)
                 text += "#clear Bench::Setting" + QByteArray::number(i) + ";\n";
             t.file("etc/apt/apt.conf.d/50many", text + kUpdatesOn);
         }, true},
        {"blocks 9,999 deep", [&](TempTree& t) { t.file("etc/apt/apt.conf.d/50deep", nested(9999)); }, true},
        {"blocks 100,000 deep", [&](TempTree& t) { t.file("etc/apt/apt.conf.d/50deep", nested(100000)); }, std::nullopt},
        {"seven files each including the next 100 times", [](TempTree& t) {
             // Each of the first six files includes the next one 100 times, so 7.conf would be
             // reached 100^6 times.
             t.file("etc/apt/apt.conf.d/50chain", "#include \"/etc/apt/chain/1.conf\";\n");
             for (int i = 1; i < 7; ++i)
                 t.file(QStringLiteral("etc/apt/chain/%1.conf").arg(i),
                        ("#include \"/etc/apt/chain/" + QByteArray::number(i + 1) + ".conf\";\n").repeated(100));
             t.file("etc/apt/chain/7.conf", kUpdatesOn);
         }, std::nullopt},
        {"5,000 files", [](TempTree& t) {
             // Names 00000 to 04999, each a full stock file; the number of files alone makes the
             // reading unknown.
             for (int i = 0; i < 5000; ++i)
                 t.file(QStringLiteral("etc/apt/apt.conf.d/%1").arg(i, 5, 10, QLatin1Char('0')), kUpdatesOn);
         }, std::nullopt},
        {"20 MB of text", [](TempTree& t) {
             // 4,000 comment lines of 1,004 bytes each make about 4 MB per file, and five files
             // about 20 MB.
             const QByteArray comments = QByteArray("// ").append(QByteArray(1000, 'x')).append('\n').repeated(4000);
             for (int i = 0; i < 5; ++i)
                 t.file(QStringLiteral("etc/apt/apt.conf.d/%1comments").arg(i), comments);
             t.file("etc/apt/apt.conf.d/9on", kUpdatesOn);
         }, std::nullopt},
        {"210,000 names", [](TempTree& t) {
             QByteArray text;
             // 210,000 distinct empty settings before the stock ones.
             for (int i = 0; i < 210000; ++i)
                 text += "N" + QByteArray::number(i) + " \"\";\n";
             t.file("etc/apt/apt.conf.d/50names", text + kUpdatesOn);
         }, std::nullopt},
    };
    qint64 spent = 0;
    for (const ProtectionCase& c : cases) {
        TempTree root;
        root.file("var/lib/dpkg/status", installed);
        c.write(root);
        const MachineRoot::Scoped scoped(root.root());
        // Only the readings are timed, not the writing of the files.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Protections::securityUpdates(), c.on) << c.name;
        spent += clock.elapsed();
    }
    // The limit applies to the seven readings together.
    EXPECT_LT(spent, Waits::ceiling(30000)) << "the readings took " << spent << " ms";
}

TEST(Protections, secureBootReadsTheFirmwareVariableAndNamesTheLockdown)
{
    const QString variable = QStringLiteral("sys/firmware/efi/efivars/SecureBoot-8be4df61-93ca-11d2-aa0d-00e098032b8c");
    // Only the two five-byte contents read as on or off. The one-byte content, and a machine
    // without the efivars folder, are unknown.
    expectCases(
        {
            {"on", [&](TempTree& t) { t.file(variable, QByteArray("\x06\x00\x00\x00\x01", 5)); }, true},
            {"off", [&](TempTree& t) { t.file(variable, QByteArray("\x06\x00\x00\x00\x00", 5)); }, false},
            {"malformed", [&](TempTree& t) { t.file(variable, QByteArray("\x01", 1)); }, std::nullopt},
            {"no EFI", [](TempTree& t) { t.dir("sys/firmware"); }, std::nullopt},
        },
        [] { return Protections::secureBoot().on; });

    useLanguage("en");
    TempTree t;
    // The kernel puts the active lockdown mode in brackets; that word becomes the detail.
    t.file("sys/kernel/security/lockdown", "none [integrity] confidentiality\n");
    const MachineRoot::Scoped scoped(t.root());
    // The mode as the kernel names it, worded in the language of the moment.
    const Protection secureBoot = Protections::secureBoot();
    EXPECT_EQ(secureBoot.detail, QStringLiteral("integrity"));
    // detail keeps the kernel's word, and detailText() words it in the current language.
    EXPECT_EQ(secureBoot.detailText(), QStringLiteral("Kernel lockdown: integrity"));
    useLanguage("es");
    EXPECT_EQ(secureBoot.detailText(), QStringLiteral("Bloqueo del kernel: integridad"));
    useLanguage("en");
    // check() returns six rows, in allKinds() order.
    const QList<Protection> rows = Protections::check();
    ASSERT_EQ(rows.size(), 6);
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].kind, Protection::allKinds()[i]);
}

TEST(Protections, everyRowSaysWhatItIsAndHowToTurnItOnInBothLanguages)
{
    // In each language, every kind has non-empty texts free of the listed names, and six distinct
    // titles.
    for (const char* language : {"en", "es"}) {
        useLanguage(language);
        QSet<QString> titles;
        for (Protection::Kind kind : Protection::allKinds()) {
            const Protection p{kind, false, {}};
            titles.insert(p.title());
            for (const QString& text : {p.title(), p.explain(), p.howToTurnOn()}) {
                EXPECT_FALSE(text.isEmpty());
                for (const char* foreign : {"Gatekeeper", "FileVault", "XProtect", "Apple", "Mac ", "macOS"})
                    EXPECT_FALSE(text.contains(QLatin1String(foreign))) << text.toStdString();
            }
        }
        EXPECT_EQ(titles.size(), 6);
    }
    useLanguage("es");
    // The fileVault kind is worded as disk encryption.
    EXPECT_EQ((Protection{Protection::Kind::fileVault, true, {}}).title(), QStringLiteral("Cifrado del disco"));
}

class SigningTest : public ::testing::Test {
protected:
    MachineFixture machine;
    // Each signing test reads below the machine fixture's tree.
    MachineRoot::Scoped root{machine.root().root()};
};

TEST_F(SigningTest, packageRecordsDecideWhoAnswersForAFile)
{
    // A TempTree at the real home folder, so the files below it are in the user's home.
    TempTree home(QDir::homePath());
    home.file(".local/bin/mine", "#!/bin/sh\n");
    const Signer debian = Signer::vendor(QStringLiteral("Debian GNU/Linux"));
    // Absent paths are missing, and present files with no record are unsignedCode. Links and
    // merged paths are followed to the recorded file. The escape link's target is looked for only
    // inside the root.
    const QList<std::pair<QString, Signer>> cases{
        {"/usr/bin/tray-tool", debian},
        {"/usr/bin/edited", Signer::of(SK::broken)},
        {"/usr/bin/mergedtool", debian},                     // recorded as /bin/mergedtool
        {"/sbin/agetty", debian},                            // through the /sbin link
        {"/usr/local/bin/linked", debian},                   // a link to a packaged file
        {"/usr/local/bin/escape", Signer::of(SK::missing)},  // its target is looked for inside the root only
        {"/usr/share/tray/nosum", Signer::of(SK::unverifiable)},
        {"/usr/bin/example-agent", Signer::developer("Example Corp", "")},
        {"/usr/bin/jane-tool", Signer::developer("Jane Doe", "")},
        {"/usr/bin/removed-tool", Signer::of(SK::unsignedCode)},
        {"/opt/tool", Signer::of(SK::unsignedCode)},
        {"/usr/bin/nothing", Signer::of(SK::missing)},
        {home.path(".local/bin/mine"), Signer::of(SK::unsignedCode)},
        {home.path(".local/bin/gone"), Signer::of(SK::missing)},
    };
    // One Index answers every lookup; Signing::signer afterwards reads the records again.
    Signing::Index index;
    for (const auto& [path, signer] : cases)
        EXPECT_EQ(index.signer(path), signer) << path.toStdString();
    // The same answers from records read afresh.
    EXPECT_EQ(Signing::signer(QStringLiteral("/usr/bin/edited")), Signer::of(SK::broken));
}

TEST_F(SigningTest, flatpakAndSnapLaunchersAreJudgedByTheirDeployment)
{
    TempTree home(QDir::homePath());
    const QString app = QStringLiteral(".local/share/flatpak/app/org.example.Chat");
    // A per-user flatpak install: current links to the branch, and active to the deployment. The
    // deployment's deploy file begins with flathub, which is reported as the developer.
    home.file(app + "/x86_64/stable/c0ffee/metadata", "[Application]\nname=org.example.Chat\n")
        .file(app + "/x86_64/stable/c0ffee/deploy", QByteArray("flathub\0\0\0binary", 17))
        .symlink(app + "/current", "x86_64/stable")
        .symlink(app + "/x86_64/stable/active", "c0ffee");
    // The snap declaration names a publisher id, and that id's account assertion gives the display
    // name reported as developer.
    machine.root()
        .dir("snap/notes/current")
        .file("var/lib/snapd/assertions/asserts-v0/snap-declaration/16/abc123/active",
              "type: snap-declaration\npublisher-id: pub42\nsnap-name: notes\n")
        .file("var/lib/snapd/assertions/asserts-v0/account/pub42/active", "type: account\ndisplay-name: Notes Inc\n");

    Signing::Index index;
    EXPECT_EQ(index.launcher({"/usr/bin/flatpak", "run", "--branch=stable", "--command=chat", "org.example.Chat", "@@u",
                              "@@"}),
              Signer::developer("flathub", ""));
    EXPECT_EQ(index.launcher({"/usr/bin/flatpak", "run", "org.example.Gone"}), Signer::of(SK::missing));
    // An app id that climbs out of the app folder finds no deployment.
    EXPECT_EQ(index.launcher({"/usr/bin/flatpak", "run", "../../etc"}), Signer::of(SK::missing));
    // env and its assignment are skipped, and the snap is named by the command's name up to the
    // first dot.
    EXPECT_EQ(index.launcher({"env", "BAMF_DESKTOP_FILE_HINT=/x.desktop", "/snap/bin/notes.app"}),
              Signer::developer("Notes Inc", ""));
    EXPECT_EQ(index.launcher({"/snap/bin/other"}), Signer::of(SK::missing));
    // A command that is neither flatpak nor snap gives nullopt.
    EXPECT_EQ(index.launcher({"/usr/bin/tray-tool"}), std::nullopt);
}

class StartItemsTest : public SigningTest {
protected:
    void SetUp() override
    {
        // With no desktop named, OnlyShowIn entries don't apply. PATH decides how a bare Exec name
        // such as tray-tool is found, and tray-tool is made executable for that search.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qputenv("PATH", "/usr/local/bin:/usr/bin:/bin");
        machine.root().chmod("usr/bin/tray-tool", 0755);
    }

    // label → (scope, signer, verdict)
    static QMap<QString, std::tuple<Scope, Signer, Verdict>> scanned()
    {
        // Keyed by label; a later item with the same label replaces the earlier one.
        QMap<QString, std::tuple<Scope, Signer, Verdict>> seen;
        for (const LaunchItem& item : LaunchItems::scan())
            seen.insert(item.label, {item.scope, item.signer, item.verdict()});
        return seen;
    }

    TempTree home{QDir::homePath()};
};

TEST_F(StartItemsTest, autostartEntriesAndUnitsAreJudgedByWhatTheyRun)
{
    const QByteArray flatpakEntry = "[Desktop Entry]\nName=Chat\nExec=/usr/bin/flatpak run --branch=stable org.example.Chat %U\n";
    const QString app = QStringLiteral(".local/share/flatpak/app/org.example.Chat");
    // The user's own start items: a flatpak entry, a plain entry, a malformed file, and a user
    // unit enabled by a relative link. off.service has no link and isn't enabled.
    home.file(app + "/x86_64/stable/c0ffee/metadata", "[Application]\nname=org.example.Chat\n")
        .file(app + "/x86_64/stable/c0ffee/deploy", QByteArray("flathub\0", 8))
        .symlink(app + "/current", "x86_64/stable")
        .symlink(app + "/x86_64/stable/active", "c0ffee")
        .file(".config/autostart/tray.desktop", "[Desktop Entry]\nName=Tray\nExec=tray-tool %U\n")
        .file(".config/autostart/chat.desktop", flatpakEntry)
        .file(".config/autostart/junk.desktop", "not a desktop entry at all")
        .file(".local/bin/sync-notes", "#!/bin/sh\n")
        .file(".config/systemd/user/sync.service", "[Service]\nExecStart=%h/.local/bin/sync-notes --quiet\n")
        .symlink(".config/systemd/user/default.target.wants/sync.service", "../sync.service")
        .file(".config/systemd/user/off.service", "[Service]\nExecStart=/usr/bin/tray-tool\n");
    const auto entry = [&](const char* name, const QByteArray& body) {
        machine.root().file(QStringLiteral("etc/xdg/autostart/") + QLatin1String(name), "[Desktop Entry]\n" + body);
    };
    entry("edited.desktop", "Name=Edited\nExec=/usr/bin/edited\n");
    entry("merged.desktop", "Name=Merged\nExec=/bin/mergedtool --x\n");
    entry("linked.desktop", "Name=Linked\nExec=/usr/local/bin/linked\n");
    entry("loose.desktop", "Name=Loose\nExec=/opt/tool\n");
    entry("gnome-only.desktop", "Name=Gnome only\nExec=/usr/bin/tray-tool\nOnlyShowIn=GNOME;\n");
    entry("hidden.desktop", "Name=Hidden\nExec=/usr/bin/tray-tool\nHidden=true\n");
    // System units: clean.timer is enabled by an absolute link read below the root. getty@tty1 is
    // an instance of a template unit. tweaked.service's drop-in clears ExecStart and runs edited,
    // which is what is judged. remote-fs.target isn't listed. masked.service is masked by
    // /dev/null in /etc despite its enabling link. garbled.service can't be parsed. muted.service
    // is enabled for every user.
    machine.root()
        .file("lib/systemd/system/clean.timer", "[Timer]\nOnCalendar=daily\n")
        .file("lib/systemd/system/clean.service", "[Service]\nExecStart=/usr/bin/tray-tool --clean\n")
        .symlink("etc/systemd/system/timers.target.wants/clean.timer", "/lib/systemd/system/clean.timer")
        .file("lib/systemd/system/getty@.service",
              "[Unit]\nDescription=Getty on %I\n[Service]\nExecStart=-/sbin/agetty -o '-p -- \\\\u' --noclear %I $TERM\n")
        .symlink("etc/systemd/system/getty.target.wants/getty@tty1.service", "/lib/systemd/system/getty@.service")
        .file("lib/systemd/system/tweaked.service", "[Service]\nExecStart=/usr/bin/tray-tool\n")
        .file("etc/systemd/system/tweaked.service.d/override.conf", "[Service]\nExecStart=\nExecStart=+/usr/bin/edited\n")
        .symlink("etc/systemd/system/multi-user.target.wants/tweaked.service", "/lib/systemd/system/tweaked.service")
        .symlink("etc/systemd/system/multi-user.target.wants/remote-fs.target", "/lib/systemd/system/remote-fs.target")
        .symlink("etc/systemd/system/masked.service", "/dev/null")
        .symlink("etc/systemd/system/multi-user.target.wants/masked.service", "/lib/systemd/system/masked.service")
        .file("lib/systemd/system/masked.service", "[Service]\nExecStart=/opt/tool\n")
        .file("lib/systemd/system/garbled.service", "\x01\x02[[[\nExecStart=/opt/tool\n")
        .symlink("etc/systemd/system/multi-user.target.wants/garbled.service", "/lib/systemd/system/garbled.service")
        // Every user's units, one of them masked by this user.
        .file("usr/lib/systemd/user/shared.service", "[Service]\nExecStart=/usr/bin/tray-tool\n")
        .symlink("etc/systemd/user/default.target.wants/shared.service", "/usr/lib/systemd/user/shared.service")
        .file("usr/lib/systemd/user/muted.service", "[Service]\nExecStart=/usr/bin/tray-tool\n")
        .symlink("etc/systemd/user/default.target.wants/muted.service", "/usr/lib/systemd/user/muted.service");
    // This user's /dev/null link masks muted.service for this user only.
    home.symlink(".config/systemd/user/muted.service", "/dev/null");

    const Signer debian = Signer::vendor(QStringLiteral("Debian GNU/Linux"));
    // Not listed: off.service, junk, the gnome-only and hidden entries, masked.service,
    // muted.service and remote-fs.target. The labels must match exactly.
    const QMap<QString, std::tuple<Scope, Signer, Verdict>> expected{
        {"Tray", {Scope::user, debian, Verdict::fine}},
        {"Chat", {Scope::user, Signer::developer("flathub", ""), Verdict::fine}},
        {"sync.service", {Scope::user, Signer::of(SK::unsignedCode), Verdict::risky}},
        {"Edited", {Scope::allUsers, Signer::of(SK::broken), Verdict::risky}},
        {"Merged", {Scope::allUsers, debian, Verdict::fine}},
        {"Linked", {Scope::allUsers, debian, Verdict::fine}},
        {"Loose", {Scope::allUsers, Signer::of(SK::unsignedCode), Verdict::risky}},
        // A configuration file of its package runs a script: the package
        // answers for it, and a script is worth a look.
        {"Shell", {Scope::allUsers, debian, Verdict::doubtful}},
        {"shared.service", {Scope::allUsers, debian, Verdict::fine}},
        {"clean.timer", {Scope::system, debian, Verdict::fine}},
        {"getty@tty1.service", {Scope::system, debian, Verdict::fine}},
        {"tweaked.service", {Scope::system, Signer::of(SK::broken), Verdict::risky}},
        {"garbled.service", {Scope::system, Signer::of(SK::missing), Verdict::doubtful}},
    };
    const auto seen = scanned();
    EXPECT_EQ(seen.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(seen.value(it.key()), it.value()) << it.key().toStdString();

    // A unit's program and the specifiers filled in.
    for (const LaunchItem& item : LaunchItems::scan()) {
        if (item.label == QLatin1String("sync.service")) {
            // %h in ExecStart is replaced by the home folder.
            EXPECT_EQ(item.program, home.path(".local/bin/sync-notes"));
            // plist holds the path of the enabling link, not the unit file's own path.
            EXPECT_EQ(item.plist, home.path(".config/systemd/user/default.target.wants/sync.service"));
        }
        if (item.label == QLatin1String("getty@tty1.service")) {
            EXPECT_EQ(item.program, QStringLiteral("/sbin/agetty"));
        }
    }
}

TEST_F(StartItemsTest, foldersNameTheUserAllUsersAndSystemPlaces)
{
    QStringList seen;
    // Scope values: 0 user, 1 all users, 2 system.
    for (const auto& [folder, scope] : LaunchItems::folders())
        seen << QString::number(static_cast<int>(scope)) + QLatin1Char(' ') + folder;
    EXPECT_EQ(seen, (QStringList{"0 " + home.path(".config/autostart"), "0 " + home.path(".config/systemd/user"),
                                 "1 " + machine.path("etc/xdg/autostart"), "1 " + machine.path("etc/systemd/user"),
                                 "2 " + machine.path("etc/systemd/system")}));
}

TEST_F(SigningTest, downloadsListInstallersAndExecutablesWithTheirOrigin)
{
    TempTree home(QDir::homePath());
    // Only installers and executables are listed: .deb, .AppImage, .RUN in capitals, .flatpakref,
    // and an executable without an extension. The text and image files aren't.
    home.file("Downloads/tool.deb", "!<arch>\n")
        .file("Downloads/App.AppImage", "ELF")
        .file("Downloads/setup.RUN", "#!/bin/sh\n")
        .file("Downloads/org.example.Chat.flatpakref", "[Flatpak Ref]\n")
        .file("Downloads/runme", "#!/bin/sh\n")
        .chmod("Downloads/runme", 0755)
        .file("Downloads/notes.txt", "hi")
        .file("Downloads/photo.png", "png");
    // A web address is reported as its host, while any other origin text is kept as written.
    const DownloadOrigin::ScopedReader origins([](const QString& path) -> std::optional<QString> {
        if (path.endsWith(QLatin1String("tool.deb")))
            return QStringLiteral("https://downloads.example.org/tool.deb");
        if (path.endsWith(QLatin1String("runme")))
            return QStringLiteral("not a web address");
        return std::nullopt;
    });
    QMap<QString, std::pair<Signer, std::optional<QString>>> seen;
    for (const SignedThing& d : SecurityScan::downloads())
        seen.insert(QFileInfo(d.path).fileName(), {d.signer, d.origin});
    const Signer none = Signer::of(SK::unsignedCode);
    const QMap<QString, std::pair<Signer, std::optional<QString>>> expected{
        {"tool.deb", {none, QStringLiteral("downloads.example.org")}},
        {"App.AppImage", {none, std::nullopt}},
        {"setup.RUN", {none, std::nullopt}},
        {"org.example.Chat.flatpakref", {none, std::nullopt}},
        {"runme", {none, QStringLiteral("not a web address")}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(SigningTest, rpmPackagesAreUnsignedUnlessRpmVerifiesASignature)
{
    TempTree home(QDir::homePath());
    home.file("Downloads/a.rpm", "rpm");
    FakeTools tools;
    const QString rpm = QStringLiteral("/usr/bin/rpm");
    // Only a signature reported OK, with every digest OK, names the key, in lower case. NOKEY,
    // digests alone or no output are unsigned, and a bad digest beside a good signature is broken.
    const QList<std::pair<std::optional<QString>, Signer>> cases{
        {std::nullopt, Signer::of(SK::unsignedCode)},
        {QStringLiteral("a.rpm:\n    Header SHA256 digest: OK\n    Payload SHA256 digest: OK\n"), Signer::of(SK::unsignedCode)},
        {QStringLiteral("a.rpm:\n    Header V4 RSA/SHA256 Signature, key ID 1a2b3c4d: NOKEY\n"), Signer::of(SK::unsignedCode)},
        {QStringLiteral("a.rpm:\n    Header V4 RSA/SHA256 Signature, key ID 1A2B3C4D: OK\n    Payload SHA256 digest: OK\n"),
         Signer::packageKey("1a2b3c4d")},
        {QStringLiteral("a.rpm:\n    Header V4 RSA/SHA256 Signature, key ID 1a2b3c4d: OK\n    Payload SHA256 digest: BAD\n"),
         Signer::of(SK::broken)},
    };
    useLanguage("en");
    for (const auto& [report, signer] : cases) {
        // Each case replaces the answer, while FakeTools keeps recording every call.
        tools.answer(rpm, report);
        EXPECT_EQ(SecurityScan::packageSigner(home.path("Downloads/a.rpm")), signer) << report.value_or("-").toStdString();
    }
    ASSERT_FALSE(tools.calls().isEmpty());
    // -- ends rpm's options, so a path starting with a dash can't be taken as one.
    EXPECT_EQ(tools.calls().first().args, (QStringList{"-Kv", "--", home.path("Downloads/a.rpm")}));
    EXPECT_EQ(Signer::packageKey("1a2b3c4d").label(), "Package key 1a2b3c4d");
    useLanguage("es");
    EXPECT_EQ(Signer::packageKey("1a2b3c4d").label(), "Clave del paquete 1a2b3c4d");
    useLanguage("en");
}

TEST_F(SigningTest, anAppDeservesALookOnlyWhenBrokenOrLooseOutsideTheHome)
{
    const QString home = QDir::homePath();
    // Only broken signers, and unsigned apps outside the home, deserve a look; missing and
    // unverifiable ones don't.
    const QList<std::pair<SignedThing, bool>> cases{
        {{"/usr/share/applications/a.desktop", Signer::vendor("Debian GNU/Linux"), std::nullopt}, false},
        {{"/usr/share/applications/b.desktop", Signer::developer("flathub", ""), std::nullopt}, false},
        {{"/usr/share/applications/c.desktop", Signer::of(SK::broken), std::nullopt}, true},
        {{"/opt/d.desktop", Signer::of(SK::unsignedCode), std::nullopt}, true},
        {{home + "/Applications/E.AppImage", Signer::of(SK::unsignedCode), std::nullopt}, false},
        {{"/usr/share/applications/f.desktop", Signer::of(SK::missing), std::nullopt}, false},
        {{"/usr/share/applications/g.desktop", Signer::of(SK::unverifiable), std::nullopt}, false},
    };
    for (const auto& [app, flagged] : cases)
        EXPECT_EQ(SecurityScan::deservesALook(app), flagged) << app.path.toStdString();
}

// On this machine's own root, the autostart entries its packages installed
// (and left as shipped) are the distribution's and raise no concern.
TEST(RealMachine, theDistributionsOwnAutostartEntriesAreNotFlagged)
{
    // Runs on the machine's real root, with no fixture.
    Signing::Index index;
    int judged = 0;
    for (const LaunchItem& item : LaunchItems::scan()) {
        // Only entries for all users that don't run through an interpreter are judged.
        if (item.scope != Scope::allUsers || item.viaInterpreter)
            continue;
        const QString entry = QStringLiteral("/etc/xdg/autostart/") + QFileInfo(item.plist).fileName();
        // The entry's file name must be in /etc/xdg/autostart and belong to a package.
        if (!item.plist.startsWith(QLatin1String("/etc/xdg/autostart/")) || !index.packagedFile(entry))
            continue;
        ++judged;
        EXPECT_EQ(item.signer.kind, SK::apple) << item.label.toStdString() << ": " << item.signer.label().toStdString();
        EXPECT_EQ(item.verdict(), Verdict::fine) << item.label.toStdString();
    }
    // Skipped rather than passed when no packaged entry was judged.
    if (judged == 0)
        GTEST_SKIP() << "this machine has no autostart entry of a package";
}

} // namespace
