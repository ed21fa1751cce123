/*
 * Shows the cloud screen: CloudRows picks one body from the model's cloud state, and in the list
 * each file URL keys one FileRow in a KeyedColumn, whose tick writes back to the model's
 * selection. Changes to the scan flags or the list run refreshState, a change to evicting redraws
 * only the bar, and a change to the selection reapplies the ticks and then the bar. Parts holds
 * the list column, which is nulled whenever the body builder runs, and the drive flag, set once at
 * construction.
 */
#include "screens/cloud/cloud_screen.h"
#include "design/components/future_reply.h"

#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/components/scan_cards.h"
#include "design/tokens/world.h"
#include "engine/apps/cloud_scanner.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "screens/cloud/cloud_rows.h"
#include "screens/common/file_row.h"
#include "design/components/world_header.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;


struct CloudScreen::Parts {
    KeyedColumn<QString>* rows = nullptr;
    bool drive = true;
};

// Asks CloudScanner whether a drive is here; the other constructor takes that flag from its
// caller.
CloudScreen::CloudScreen(AppModel& model, QWidget* parent) : CloudScreen(model, CloudScanner::driveHere(), parent) {}

CloudScreen::CloudScreen(AppModel& model, bool drive, QWidget* parent)
    : ScreenFrame(u"screen-cloud"_s,
                  Header{Module::Cloud, CloudRows::Texts::title(), CloudRows::Texts::subtitle(drive), std::nullopt},
                  parent),
      m_model(model), m_parts(new Parts)
{
    m_parts->drive = drive;

    for (auto signal : {&AppModel::cloudScanningChanged, &AppModel::cloudDoneChanged, &AppModel::cloudChanged})
        connect(&model, signal, this, &CloudScreen::refreshState);
    connect(&model, &AppModel::cloudEvictingChanged, this, &CloudScreen::refreshBar);
    connect(&model, &AppModel::cloudSelectedChanged, this, &CloudScreen::refreshTicks);
    refreshState();
}

// Parts is owned here as a raw pointer.
CloudScreen::~CloudScreen() { delete m_parts; }

// Empty unless the list body is shown; otherwise in the column's key order.
QList<QWidget*> CloudScreen::fileRows() const
{
    QList<QWidget*> rows;
    if (m_parts->rows) {
        for (const QString& key : m_parts->rows->keys())
            rows.append(m_parts->rows->row(key));
    }
    return rows;
}

void CloudScreen::refreshState()
{
    const QList<CloudFile>& files = m_model.cloud();
    const bool drive = m_parts->drive;
    // Without a drive, scanning and done read false whatever the model holds, so the pose comes
    // back nullopt and the pill stays empty.
    const bool scanning = drive && m_model.cloudScanning();
    const bool done = drive && m_model.cloudDone();
    header()->setPose(CloudRows::pose(scanning, done, files.isEmpty()));
    // The pill shows only after a finished scan, with the file count and the saturated total.
    setPill(done ? CloudRows::Texts::pill(files.size(), CloudRows::totalBytes(files)) : QString());

    const CloudRows::Body kind = CloudRows::body(scanning, done, files.isEmpty(), drive);
    // The builder first nulls rows, so every body but List leaves it null, and only the List case
    // sets it again.
    showBody(kind, [&]() -> QWidget* {
        m_parts->rows = nullptr;
        switch (kind) {
        case CloudRows::Body::Scanning:
            return new ScanningCard(std::nullopt, CloudRows::Texts::scanning());
        case CloudRows::Body::Start:
            return new StartCard(CloudRows::Texts::start(), CloudRows::Texts::search(),
                                 [this] { FutureReply::published(m_model.scanCloud()); });
        case CloudRows::Body::Empty:
            return new EmptyCard(Pose::Nube, CloudRows::Texts::empty());
        case CloudRows::Body::NoDrive:
            return new EmptyCard(Pose::Nube, CloudRows::Texts::noDrive());
        case CloudRows::Body::List:
            break;
        }
        auto* card = new Card(0);
        m_parts->rows = new KeyedColumn<QString>(
            [this](const QString& path, QWidget* parent) -> QWidget* {
                return new FileRow(path, FileRow::Options{false, u"icloud.fill"_s},
                                   [this, path](bool on) {
                                       PathSet chosen = m_model.cloudSelected();
                                       if (on)
                                           chosen.insert(path);
                                       else
                                           chosen.remove(path);
                                       m_model.setCloudSelected(chosen);
                                   },
                                   parent);
            },
            card);
        card->body()->addWidget(m_parts->rows);
        return card;
    });
    // Keys are set first so that row() finds a row for each URL; the texts are written again on
    // every refresh.
    if (m_parts->rows) {
        QList<QString> keys;
        keys.reserve(files.size());
        for (const CloudFile& file : files)
            keys.append(file.url);
        m_parts->rows->setKeys(keys);
        for (const CloudFile& file : files) {
            // The cast relies on the column's factory making a FileRow for every key.
            if (auto* row = static_cast<FileRow*>(m_parts->rows->row(file.url)))
                row->setTexts(QFileInfo(file.url).fileName(), Text::shownName(CloudRows::folderName(file.url)),
                             Text::bytes(file.bytes));
        }
    }
    // Ticks are reapplied to the current rows, and refreshTicks also redraws the bar.
    refreshTicks();
}

void CloudScreen::refreshTicks()
{
    if (m_parts->rows)
        FileRow::tickAll(*m_parts->rows, m_model.cloudSelected());
    refreshBar();
}

void CloudScreen::refreshBar()
{
    // No bar without a drive, before a finished scan, or with an empty list.
    if (!m_parts->drive || !m_model.cloudDone() || m_model.cloud().isEmpty())
        return showBar(std::nullopt);
    const qint64 chosen = CloudRows::chosenBytes(m_model.cloud(), m_model.cloudSelected());
    // The button is disabled while a scan or drop runs or while nothing is chosen; pressing it
    // starts evictCloud.
    showBar(Bar{CloudRows::Texts::barText(), CloudRows::Texts::barButton(chosen),
                CloudRows::barEnabled(chosen, m_model.cloudScanning() || m_model.cloudEvicting()), QString(),
                std::nullopt, [this] { FutureReply::published(m_model.evictCloud()); }, u"cloud-bar"_s});
}

// A free function that makes the screen with the drive found on this computer.
QWidget* makeCloudScreen(AppModel& model, QWidget* parent) { return new CloudScreen(model, parent); }
