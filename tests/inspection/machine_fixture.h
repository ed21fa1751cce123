#pragma once

#include "platform/machine_root.h"
#include "support/temp_tree.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QString>

// A small Debian machine below a temporary root: os-release, APT's lists of
// the distribution and of one other repository, dpkg's status and records,
// and a merged /usr (/bin and /sbin are links into /usr).
class MachineFixture {
public:
    MachineFixture()
    {
        m_root.file("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n")
            .symlink("bin", "usr/bin")
            .symlink("sbin", "usr/sbin")
            .file("var/lib/apt/lists/deb.debian.org_debian_dists_bookworm_InRelease",
                  "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nOrigin: Debian\nLabel: Debian\nSuite: stable\n")
            .file("var/lib/apt/lists/deb.debian.org_debian_dists_bookworm_main_binary-amd64_Packages",
                  "Package: tray-tool\nVersion: 1.0\n\nPackage: util-linux\nVersion: 2.38\n\nPackage: "
                  "unattended-upgrades\nVersion: 2.9\n")
            .file("var/lib/apt/lists/repo.example.org_apt_dists_stable_Release", "Origin: Example Corp\n")
            .file("var/lib/apt/lists/repo.example.org_apt_dists_stable_main_binary-amd64_Packages",
                  "Package: example-agent\nVersion: 3\n")
            .file("var/lib/apt/lists/garbage_Packages", "\x01\x02 not an index\n");
        // tray-tool: a program, an edited program, a file with no sum and an
        // autostart entry that is a configuration file.
        const QByteArray entry = "[Desktop Entry]\nName=Shell\nExec=sh -c \"exec tray-tool --quiet\"\n";
        packaged("tray-tool", {{"usr/bin/tray-tool", "tray\n"}, {"usr/bin/edited", "original\n"},
                               {"usr/share/tray/nosum", "x"}},
                 {"etc/xdg/autostart/shell.desktop"});
        m_root.file("usr/bin/edited", "changed by someone\n").file("etc/xdg/autostart/shell.desktop", entry);
        m_conffiles = " /etc/xdg/autostart/shell.desktop " + md5(entry) + "\n";
        // util-linux records its programs under /sbin, as before the merge.
        packaged("util-linux", {{"sbin/agetty", "agetty\n"}, {"bin/mergedtool", "merged\n"}}, {});
        packaged("example-agent", {{"usr/bin/example-agent", "agent\n"}}, {});
        packaged("jane-tool", {{"usr/bin/jane-tool", "jane\n"}}, {});
        packaged("removed-tool", {{"usr/bin/removed-tool", "gone\n"}}, {});
        m_root.file("usr/share/tray/nosum", "x")
            .symlink("usr/local/bin/linked", "/usr/bin/tray-tool")
            .symlink("usr/local/bin/escape", "../../../../../../../../etc/passwd")
            .file("opt/tool", "#!/bin/sh\n")
            .file("var/lib/dpkg/info/broken.md5sums", "not a sum line\nzz  usr/bin/x\n");
        writeStatus();
    }

    [[nodiscard]] TempTree& root() { return m_root; }
    [[nodiscard]] QString path(const QString& relative) const { return m_root.path(relative); }

    static QByteArray md5(const QByteArray& content)
    {
        return QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
    }

    void writeStatus(const QByteArray& extra = {})
    {
        m_root.file("var/lib/dpkg/status",
                    "Package: tray-tool\nStatus: install ok installed\nArchitecture: amd64\nVersion: 1.0\n"
                    "Maintainer: Debian Tray Team <tray@debian.org>\nConffiles:\n"
                        + m_conffiles
                        + "\nPackage: util-linux\nStatus: install ok installed\nArchitecture: amd64\n"
                          "Maintainer: util-linux packagers <util-linux@packages.debian.org>\n\n"
                          "Package: example-agent\nStatus: install ok installed\nMaintainer: Someone <s@example.org>\n\n"
                          "Package: jane-tool\nStatus: install ok installed\nMaintainer: Jane Doe <jane@example.org>\n\n"
                          "Package: removed-tool\nStatus: deinstall ok config-files\n\n"
                          "garbage without a colon\n\nStatus: install ok installed\n\n"
                        + extra);
    }

private:
    struct File {
        const char* path; // relative to the root, as dpkg records it without "/"
        QByteArray content;
    };

    // A package whose files are written where they belong and recorded with
    // their sums, except the `unsummed` ones.
    void packaged(const char* name, std::initializer_list<File> files, std::initializer_list<const char*> unsummed)
    {
        QByteArray list = "/.\n/usr\n";
        QByteArray sums;
        for (const File& f : files) {
            // Through the merged /usr, /bin/x is /usr/bin/x.
            const QString recorded = QString::fromLatin1(f.path);
            const bool merged = recorded.startsWith(QLatin1String("bin/")) || recorded.startsWith(QLatin1String("sbin/"));
            m_root.file(merged ? QStringLiteral("usr/") + recorded : recorded, f.content);
            list += '/' + QByteArray(f.path) + '\n';
            if (QByteArray(f.path) != "usr/share/tray/nosum")
                sums += md5(f.content) + "  " + f.path + '\n';
        }
        for (const char* u : unsummed)
            list += '/' + QByteArray(u) + '\n';
        const QString stem = QStringLiteral("var/lib/dpkg/info/") + QLatin1String(name);
        m_root.file(stem + QStringLiteral(".list"), list).file(stem + QStringLiteral(".md5sums"), sums + "garbage\n");
    }

    TempTree m_root;
    QByteArray m_conffiles;
};
