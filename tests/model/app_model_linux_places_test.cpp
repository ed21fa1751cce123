// Cleaning the places a Linux home really has: the desktop's Trash goes to the
// quarantine with its records and comes back whole, an emulator device with
// its pointer; a cache a program opens after the scan stays, and so do an
// emulator's device and a chat app's files when they start after it; and
// what was in use when the sheet showed stays though it is free at the move.
#include "model_fixture.h"

#include "platform/file_ops.h"
#include "support/held_file.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>

#include <cerrno>
#include <memory>

namespace {

// Relative to home. It is joined with "home/" for the fixture tree and passed to home() for
// absolute paths, so both name the same folder.
const QString kTrash = QStringLiteral(".local/share/Trash/");

class LinuxPlacesTest : public ModelTest {
protected:
    void SetUp() override
    {
        // The Trash holds a file and a folder, each with a matching .trashinfo record, a file with
        // no record, and a record with no item. The report's record stores its original path with
        // %20 for the space.
        ModelTest::SetUp();
        m_tree.sized("home/" + kTrash + "files/report.pdf", 25'000)
            .file("home/" + kTrash + "info/report.pdf.trashinfo",
                  "[Trash Info]\nPath=/home/ana/Documents/Annual%20report.pdf\nDeletionDate=2026-01-02T10:00:00\n")
            .sized("home/" + kTrash + "files/photos/a.jpg", 9'000)
            .sized("home/" + kTrash + "files/photos/b.jpg", 7'000)
            .file("home/" + kTrash + "info/photos.trashinfo",
                  "[Trash Info]\nPath=/home/ana/Pictures/photos\nDeletionDate=2026-01-03T10:00:00\n")
            .sized("home/" + kTrash + "files/no-record.bin", 15'000)
            .file("home/" + kTrash + "info/ghost.txt.trashinfo", "[Trash Info]\nPath=/home/ana/ghost.txt\n");
    }

    // Every folder and file below the Trash with its bytes.
    [[nodiscard]] QMap<QString, QByteArray> trashContents() const
    {
        // Keys are paths relative to the Trash root. Folders map to a marker and files to their
        // bytes, so comparing two snapshots checks names and content together.
        QMap<QString, QByteArray> contents;
        const QString root = home(kTrash);
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // Because of the short-circuit, open is tried only on regular files; any other entry
            // gets the folder marker.
            const bool isFile = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
            contents.insert(path.mid(root.size()), isFile ? file.readAll() : QByteArrayLiteral("<folder>"));
        }
        return contents;
    }
};

TEST_F(LinuxPlacesTest, aThrownItemGoesWithItsRecordAndComesBackWithIt)
{
    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanJunk()));
    // The snapshot is taken after the scan, so the restore at the end can be compared to it byte
    // for byte.
    const QMap<QString, QByteArray> before = trashContents();
    const QString report = home(kTrash + "files/report.pdf");
    const QString photos = home(kTrash + "files/photos");
    const QString lonely = home(kTrash + "files/no-record.bin");

    model->setSelected({report});
    ASSERT_TRUE(await(model->cleanSelected()));
    // cleanSelected stops at the confirmation sheet. The sheet has one line for the report, named
    // from its record's decoded original path rather than the stored file name, and described as
    // the Trash.
    ASSERT_TRUE(model->pendingMove().has_value());
    ASSERT_EQ(model->pendingMove()->lines.size(), 1);
    EXPECT_EQ(model->pendingMove()->lines.first().name, QStringLiteral("Annual report.pdf"));
    EXPECT_EQ(model->pendingMove()->lines.first().detail, QStringLiteral("The Trash"));
    // Dropping the pending move closes the sheet without moving anything, so the clean below
    // starts from the same Trash.
    model->setPendingMove(std::nullopt);

    // The three items together: each record travels with its item, the item
    // without one travels alone, the record without an item stays.
    clean(*model, {report, photos, lonely});
    // All three items go into one quarantine batch. Its five entries are the three items plus the
    // two records that matched them.
    ASSERT_EQ(model->batches().size(), 1);
    const Quarantine::Batch batch = model->batches().first();
    QStringList originals;
    for (const Quarantine::Entry& entry : batch.entries)
        originals << entry.original.mid(home(kTrash).size());
    originals.sort();
    EXPECT_EQ(originals, (QStringList{"files/no-record.bin", "files/photos", "files/report.pdf",
                                      "info/photos.trashinfo", "info/report.pdf.trashinfo"}));
    // Only the two now-empty folders and the record with no item remain.
    EXPECT_EQ(trashContents().keys(), (QStringList{"files", "info", "info/ghost.txt.trashinfo"}));
    // No message is set, since every entry moved.
    EXPECT_FALSE(model->message().has_value());

    ASSERT_TRUE(await(model->restore(batch)));
    // Restoring the batch puts items and records back under files/ and info/ alike.
    EXPECT_EQ(trashContents(), before) << "files/ and info/ are as they were, byte for byte";
    EXPECT_TRUE(model->batches().isEmpty());
}

TEST_F(LinuxPlacesTest, aThrownItemWhoseRecordCannotMoveStaysWithItAndCountsOnce)
{
    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanJunk()));
    const QMap<QString, QByteArray> before = trashContents();
    const QString report = home(kTrash + "files/report.pdf");
    const QString photos = home(kTrash + "files/photos");
    const QString record = home(kTrash + "info/report.pdf.trashinfo");
    // The rename hook fails only the report's record, with EIO, and passes every other rename to
    // the real operation. The report therefore cannot move together with its record.
    const FileOps::ScopedHooks hooks(FileOps::Hooks{[&](const QString& from, const QString& to) {
        return from == record ? EIO : FileOps::real().rename(from, to);
    }});

    clean(*model, {report, photos});
    ASSERT_TRUE(model->message().has_value());
    // The report and its record count as one item that wasn't moved.
    EXPECT_TRUE(model->message()->startsWith(QStringLiteral("1 item wasn't moved ("))) << model->message()->toStdString();
    EXPECT_TRUE(QFileInfo::exists(report));
    // Both stay where they were: the item is not quarantined without its record.
    EXPECT_TRUE(QFileInfo::exists(record));
    ASSERT_EQ(model->batches().size(), 1);
    // The batch holds only the photos and their record.
    EXPECT_EQ(model->batches().first().entries.size(), 2) << "the photos and their record";

    ASSERT_TRUE(await(model->restore(model->batches().first())));
    ASSERT_TRUE(model->toast().has_value());
    // Restoring two entries is reported as one item put back, since a record travels as part of
    // its item.
    EXPECT_EQ(model->toast()->text, QStringLiteral("Put 1 item back where it was."));
    // The Trash matches the snapshot again, report included, since it never left.
    EXPECT_EQ(trashContents(), before);
}

TEST_F(LinuxPlacesTest, anIdleEmulatorDeviceGoesWithItsPointerAndComesBackWithIt)
{
    const QString avd = QStringLiteral(".android/avd/");
    // The pointer .ini outside the device folder names it by absolute path. Dating the disk image
    // 40 days back lets the scan offer the device as unused, as checked below.
    m_tree.file("home/" + avd + "Pixel_7.ini", "path=" + home(avd + "Pixel_7.avd").toUtf8() + "\npath.rel=avd/Pixel_7.avd\n")
        .file("home/" + avd + "Pixel_7.avd/config.ini", "avd.ini.displayname=Pixel 7\ntarget=android-34\n")
        .sized("home/" + avd + "Pixel_7.avd/userdata-qemu.img.qcow2", 30'000)
        .touch("home/" + avd + "Pixel_7.avd/userdata-qemu.img.qcow2", QDateTime::currentDateTimeUtc().addDays(-40));
    const QString device = home(avd + "Pixel_7.avd");
    const QString pointer = home(avd + "Pixel_7.ini");
    QFile original(pointer);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The pointer's bytes are kept so the restore can be shown to write it back unchanged.
    const QByteArray before = original.readAll();
    original.close();

    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanJunk()));
    bool offered = false;
    for (const Finding& f : model->findings())
        offered = offered || (f.path == device && f.place.id == QLatin1String("unused-simulators"));
    ASSERT_TRUE(offered);

    // Only the device is selected; its pointer leaves with it.
    clean(*model, {device});
    EXPECT_FALSE(QFileInfo::exists(device));
    EXPECT_FALSE(QFileInfo::exists(pointer));
    ASSERT_EQ(model->batches().size(), 1);
    const Quarantine::Batch batch = model->batches().first();
    ASSERT_EQ(batch.entries.size(), 2);
    EXPECT_EQ(batch.entries.at(0).original, device);
    // The device comes first in the batch and its pointer second.
    EXPECT_EQ(batch.entries.at(1).original, pointer);

    ASSERT_TRUE(await(model->restore(batch)));
    ASSERT_TRUE(model->toast().has_value());
    // Device and pointer are restored and counted as one item.
    EXPECT_EQ(model->toast()->text, QStringLiteral("Put 1 item back where it was."));
    // The device folder returns with its contents, not as an empty folder.
    EXPECT_TRUE(QFileInfo(device + QStringLiteral("/userdata-qemu.img.qcow2")).isFile());
    QFile back(pointer);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), before);
    EXPECT_TRUE(model->batches().isEmpty());
}

TEST_F(LinuxPlacesTest, whatStartsAfterTheScanKeepsItsFilesAndTheToastSaysWhich)
{
    const QString avd = QStringLiteral(".android/avd/");
    // Two idle devices with pointers, a chat app's data folder and two program caches. The loop
    // below checks that none of them is in use at scan time.
    m_tree.file("home/" + avd + "Pixel_7.ini", "path=" + home(avd + "Pixel_7.avd").toUtf8() + "\n")
        .file("home/" + avd + "Pixel_7.avd/config.ini", "avd.ini.displayname=Pixel 7\n")
        .sized("home/" + avd + "Pixel_7.avd/userdata-qemu.img.qcow2", 30'000)
        .touch("home/" + avd + "Pixel_7.avd/userdata-qemu.img.qcow2", QDateTime::currentDateTimeUtc().addDays(-40))
        .sized(QStringLiteral("home/.local/share/TelegramDesktop/tdata/user_data/media_cache/1.jpg"), 12'000)
        .sized(QStringLiteral("home/.cache/org.example.Viewer/thumbs.db"), 8'000)
        .file("home/" + avd + "Pixel_8.ini", "path=" + home(avd + "Pixel_8.avd").toUtf8() + "\n")
        .sized("home/" + avd + "Pixel_8.avd/userdata-qemu.img.qcow2", 20'000)
        .touch("home/" + avd + "Pixel_8.avd/userdata-qemu.img.qcow2", QDateTime::currentDateTimeUtc().addDays(-40))
        .sized(QStringLiteral("home/.cache/org.example.Editor/index.db"), 6'000);
    const QString device = home(avd + "Pixel_7.avd");
    const QString second = home(avd + "Pixel_8.avd");
    const QString editor = home(QStringLiteral(".cache/org.example.Editor"));
    const QString pointer = home(avd + "Pixel_7.ini");
    const QString chat = home(QStringLiteral(".local/share/TelegramDesktop/tdata/user_data"));
    const QString viewer = home(QStringLiteral(".cache/org.example.Viewer"));
    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanJunk()));
    QSet<QString> offered;
    for (const Finding& f : model->findings()) {
        EXPECT_FALSE(f.inUse) << f.path.toStdString();
        offered.insert(f.path);
    }
    for (const QString& path : {device, second, chat, viewer, editor})
        ASSERT_TRUE(offered.contains(path)) << path.toStdString();

    // The viewer's cache is the control: nothing starts for it, so it should be the only item that
    // moves.
    model->setSelected({device, chat, viewer});
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 3);

    // Between the sheet and the move the emulator starts the device (its
    // locks, one a folder) and Telegram opens, holding no file open.
    m_tree.file("home/" + avd + "Pixel_7.avd/multiinstance.lock", "")
        .file("home/" + avd + "Pixel_7.avd/hardware-qemu.ini.lock/pid", "4242");
    // m_running lists the programs open now. The chat app's identifier alone keeps its folder,
    // though none of its files is held open.
    m_running.set({QStringLiteral("org.telegram.desktop")});
    // Use is checked again at confirmation, after the sheet was built, so what started in between
    // is caught.
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));

    for (const QString& stays : {device, pointer, chat + QStringLiteral("/media_cache/1.jpg")})
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    EXPECT_FALSE(QFileInfo::exists(viewer));
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches().first().entries.size(), 1) << "only the viewer's cache";
    // Items left behind stay selected; only the moved cache leaves the selection.
    EXPECT_EQ(model->selected(), (PathSet{device, chat}));
    ASSERT_TRUE(model->toast().has_value());
    // With more than one kind left behind, the kinds are counted and listed in one sentence.
    EXPECT_EQ(model->toast()->text,
              QStringLiteral("In use by programs open now, so I left them: 1 emulator device, 1 chat folder."));

    // Both stay marked in use by the next scan: the same reading, made again.
    model->setPendingMove(std::nullopt);
    ASSERT_TRUE(await(model->scanJunk()));
    for (const Finding& f : model->findings())
        EXPECT_EQ(f.inUse, f.path == device || f.path == chat) << f.path.toStdString();

    // One kind alone is said in its own sentence: a second device starts
    // between the sheet and the move.
    model->setSelected({second, editor});
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 2);
    // Only the lock file is created this time, and that alone is enough for the device to count as
    // running.
    m_tree.file("home/" + avd + "Pixel_8.avd/multiinstance.lock", "");
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_FALSE(QFileInfo::exists(editor));
    EXPECT_TRUE(QFileInfo::exists(second));
    ASSERT_TRUE(model->toast().has_value());
    // A single kind gets its own sentence rather than the list form above.
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 Android emulator device is running now; I left it."));
}

TEST_F(LinuxPlacesTest, theMoveTakesOnlyTheListedLinesAndTheSheetSaysWhatItLeftOut)
{
    const QString avd = QStringLiteral(".android/avd/");
    // One idle device, the chat folder, a tool's log folder and two program caches.
    m_tree.file("home/" + avd + "Pixel_7.ini", "path=" + home(avd + "Pixel_7.avd").toUtf8() + "\n")
        .sized("home/" + avd + "Pixel_7.avd/userdata-qemu.img.qcow2", 30'000)
        .touch("home/" + avd + "Pixel_7.avd/userdata-qemu.img.qcow2", QDateTime::currentDateTimeUtc().addDays(-40))
        .sized(QStringLiteral("home/.local/share/TelegramDesktop/tdata/user_data/media_cache/1.jpg"), 12'000)
        .sized(QStringLiteral("home/Library/Logs/org.example.Tool/run.log"), 5'000)
        .sized(QStringLiteral("home/.cache/org.example.Viewer/thumbs.db"), 8'000)
        .sized(QStringLiteral("home/.cache/org.example.Editor/index.db"), 6'000);
    const QString device = home(avd + "Pixel_7.avd");
    const QString pointer = home(avd + "Pixel_7.ini");
    const QString chat = home(QStringLiteral(".local/share/TelegramDesktop/tdata/user_data"));
    const QString editor = home(QStringLiteral(".cache/org.example.Editor"));
    const QString log = home(QStringLiteral("Library/Logs/org.example.Tool"));
    const QString viewer = home(QStringLiteral(".cache/org.example.Viewer"));
    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanJunk()));
    QSet<QString> offered;
    for (const Finding& f : model->findings())
        offered.insert(f.path);
    for (const QString& path : {device, chat, log, viewer, editor})
        ASSERT_TRUE(offered.contains(path)) << path.toStdString();

    // When Clean is pressed the emulator runs the device, Telegram is open
    // and a program holds the log: the sheet lists the viewer's cache alone
    // and says which chosen items it left out, in the toast's words.
    m_tree.file("home/" + avd + "Pixel_7.avd/multiinstance.lock", "");
    m_running.set({QStringLiteral("org.telegram.desktop")});
    // held is a unique_ptr so the log can be released at a chosen moment before the confirmation.
    auto held = std::make_unique<HeldFile>(log + QStringLiteral("/run.log"));
    ASSERT_TRUE(held->started());
    model->setSelected({device, chat, log, viewer});
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    // Use is already checked when the sheet is built, so the three busy items never become lines
    // on it.
    ASSERT_EQ(model->pendingMove()->lines.size(), 1);
    EXPECT_EQ(model->pendingMove()->lines.first().name, QStringLiteral("org.example.Viewer"));
    // leftOut uses the same wording as the toast, listing the log, the device and the chat folder.
    EXPECT_EQ(model->pendingMove()->leftOut,
              QStringLiteral("In use by programs open now, so I left them: 1 log, 1 emulator device, 1 chat folder."));

    // All three are free by the confirmation: none of them was listed, so
    // none of them moves.
    QFile::remove(home(avd + "Pixel_7.avd/multiinstance.lock"));
    m_running.set({});
    // Lock removed, running list emptied and log released before confirm, so nothing is in use
    // when the move runs.
    held.reset();
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    for (const QString& stays : {device, pointer, chat, log + QStringLiteral("/run.log")})
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    EXPECT_FALSE(QFileInfo::exists(viewer));
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches().first().entries.size(), 1) << "only the listed cache";
    // The three left out stay selected; only the viewer's cache leaves the selection.
    EXPECT_EQ(model->selected(), (PathSet{device, chat, log}));
    // The move itself left nothing behind from its lines, so no toast repeats what the sheet's
    // leftOut said.
    EXPECT_FALSE(model->toast().has_value()) << "the move left nothing it listed";

    // A listed log that a program opens between the sheet and the move
    // stays, and the toast names it a log.
    model->setPendingMove(std::nullopt);
    model->setSelected({log, editor});
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 2);
    // With nothing in use when the sheet was built, leftOut is empty.
    EXPECT_FALSE(model->pendingMove()->leftOut.has_value());
    // This time the log is held only after the sheet exists, so only the check at confirmation can
    // catch it.
    const HeldFile opened(log + QStringLiteral("/run.log"));
    ASSERT_TRUE(opened.started());
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_TRUE(QFileInfo::exists(log + QStringLiteral("/run.log")));
    EXPECT_FALSE(QFileInfo::exists(editor));
    ASSERT_TRUE(model->toast().has_value());
    // A lone log gets the single-kind sentence, naming it a log.
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 log belongs to an app open now; I left it."));
}

TEST_F(LinuxPlacesTest, aCacheOpenedAfterTheScanStaysWhereItIs)
{
    // Two caches, both free when the scan runs.
    m_tree.sized(QStringLiteral("home/.cache/org.example.Editor/index.db"), 20'000)
        .sized(QStringLiteral("home/.cache/org.example.Viewer/thumbs.db"), 8'000);
    const QString editor = home(QStringLiteral(".cache/org.example.Editor"));
    const QString viewer = home(QStringLiteral(".cache/org.example.Viewer"));
    const auto model = makeModel();
    ASSERT_TRUE(await(model->scanJunk()));
    for (const Finding& f : model->findings())
        EXPECT_FALSE(f.inUse) << f.path.toStdString();

    model->setSelected({editor, viewer});
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 2);

    // The editor opens its cache between the confirmation sheet and the move.
    const HeldFile opened(editor + QStringLiteral("/index.db"));
    ASSERT_TRUE(opened.started());
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    // The held cache stays where it is while the free one moves.
    EXPECT_TRUE(QFileInfo::exists(editor + QStringLiteral("/index.db")));
    EXPECT_FALSE(QFileInfo::exists(viewer));
    ASSERT_TRUE(model->toast().has_value());
    // A cache opened after the sheet is reported as belonging to an open app.
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 cache belongs to an app open now; I left it."));

    // A new scan marks it, and cleaning it alone moves nothing.
    model->setPendingMove(std::nullopt);
    ASSERT_TRUE(await(model->scanJunk()));
    bool marked = false;
    for (const Finding& f : model->findings())
        marked = marked || (f.path == editor && f.inUse);
    // The new scan reads the held file and marks the editor's cache in use.
    EXPECT_TRUE(marked);
    model->setSelected({editor});
    ASSERT_TRUE(await(model->cleanSelected()));
    // With the only selected item in use, cleanSelected offers no sheet at all, and the cache
    // stays.
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_TRUE(QFileInfo::exists(editor));
}

} // namespace
