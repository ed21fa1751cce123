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
#include "screens/common/body_slot.h"
#include "screens/common/file_row.h"
#include "design/components/world_header.h"
#include "screens/common/screen_frame.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;


struct CloudScreen::Parts {
    ScreenFrame frame;
    BodySlot<CloudRows::Body> body;
    KeyedColumn<QString>* rows = nullptr;
    ActionBar* bar = nullptr;
    QString barKey;
    bool drive = true;
};

CloudScreen::CloudScreen(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model), m_parts(new Parts)
{
    setObjectName(u"screen-cloud"_s);
    m_parts->drive = CloudScanner::driveHere();
    m_parts->frame = ScreenFrame::make(this, Module::Cloud, CloudRows::Texts::title(),
                                       CloudRows::Texts::subtitle(m_parts->drive));
    m_parts->body.place(m_parts->frame.column);

    for (auto signal : {&AppModel::cloudScanningChanged, &AppModel::cloudDoneChanged, &AppModel::cloudChanged})
        connect(&model, signal, this, &CloudScreen::refreshState);
    connect(&model, &AppModel::cloudEvictingChanged, this, &CloudScreen::refreshBar);
    connect(&model, &AppModel::cloudSelectedChanged, this, &CloudScreen::refreshTicks);
    refreshState();
}

CloudScreen::~CloudScreen() { delete m_parts; }

ActionBar* CloudScreen::bar() const { return m_parts->bar; }
QString CloudScreen::pillText() const
{
    return m_parts->frame.pill->isHidden() ? QString() : m_parts->frame.pill->text();
}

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
    const bool scanning = drive && m_model.cloudScanning();
    const bool done = drive && m_model.cloudDone();
    m_parts->frame.header->setPose(CloudRows::pose(scanning, done, files.isEmpty()));
    m_parts->frame.pill->setVisible(done);
    m_parts->frame.pill->setText(CloudRows::Texts::pill(files.size(), CloudRows::totalBytes(files)));

    const CloudRows::Body kind = CloudRows::body(scanning, done, files.isEmpty(), drive);
    if (kind != m_parts->body.kind()) {
        m_parts->rows = nullptr;
        QWidget* body = nullptr;
        switch (kind) {
        case CloudRows::Body::Scanning:
            body = new ScanningCard(std::nullopt, CloudRows::Texts::scanning());
            break;
        case CloudRows::Body::Start:
            body = new StartCard(CloudRows::Texts::start(), CloudRows::Texts::search(),
                                 [this] { FutureReply::published(m_model.scanCloud()); });
            break;
        case CloudRows::Body::Empty:
            body = new EmptyCard(Pose::Nube, CloudRows::Texts::empty());
            break;
        case CloudRows::Body::NoDrive:
            body = new EmptyCard(Pose::Nube, CloudRows::Texts::noDrive());
            break;
        case CloudRows::Body::List: {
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
            body = card;
            break;
        }
        }
        m_parts->body.show(kind, body);
    }
    if (m_parts->rows) {
        QList<QString> keys;
        keys.reserve(files.size());
        for (const CloudFile& file : files)
            keys.append(file.url);
        m_parts->rows->setKeys(keys);
        for (const CloudFile& file : files) {
            if (auto* row = static_cast<FileRow*>(m_parts->rows->row(file.url)))
                row->setTexts(QFileInfo(file.url).fileName(), Text::shownName(CloudRows::folderName(file.url)),
                             Text::bytes(file.bytes));
        }
    }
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
    const bool shown = m_parts->drive && m_model.cloudDone() && !m_model.cloud().isEmpty();
    const qint64 chosen = CloudRows::chosenBytes(m_model.cloud(), m_model.cloudSelected());
    const bool enabled = CloudRows::barEnabled(chosen, m_model.cloudScanning() || m_model.cloudEvicting());
    const QString button = CloudRows::Texts::barButton(chosen);
    const QString key = shown ? button + u'\n' + QString::number(int(enabled)) + Text::pick("en", "es") : QString();
    if (key == m_parts->barKey)
        return;
    m_parts->barKey = key;
    if (m_parts->bar) {
        m_parts->bar->hide();
        m_parts->bar->deleteLater();
        m_parts->bar = nullptr;
    }
    if (!shown)
        return;
    m_parts->bar = new ActionBar(CloudRows::Texts::barText(), button, enabled, std::nullopt,
                                 [this] { FutureReply::published(m_model.evictCloud()); });
    m_parts->bar->setObjectName(u"cloud-bar"_s);
    m_parts->frame.bar->addWidget(m_parts->bar);
}

QWidget* makeCloudScreen(AppModel& model, QWidget* parent) { return new CloudScreen(model, parent); }
