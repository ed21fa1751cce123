/*
 * Builds the security screen's groups: protections as settings rows, start items split into
 * flagged ones and ok ones behind a disclosure, signed apps with a reveal button, and downloaded
 * installers that can be moved to quarantine. Each group takes its data through set(); its keyed
 * columns keep one DividedRow per id, reuse existing rows across calls, and markFirst decides
 * which rows show the divider above them. StartGroup keeps the ok list and the disclosure state,
 * so showOk can refill after either set or toggle. An installer row calls the model's moveClutter
 * and, on success, drops its path from the model's download risks.
 */
#include "screens/security/security_groups.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/components/painted.h"
#include "design/components/settings_rows.h"
#include "design/components/status_chip.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "platform/system_panes.h"
#include "screens/common/elided_label.h"
#include "screens/common/file_icons.h"
#include "screens/common/reveal_words.h"
#include "screens/common/hairline.h"
#include "screens/common/launch_row.h"
#include "screens/common/symbol_line.h"
#include "screens/common/own_paths.h"
#include "screens/common/symbol_button.h"
#include "screens/security/security_rows.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A section title over a card whose rows lie against its edges.
Card* titledCard(QWidget* group, const QString& title)
{
    // The new layout is installed on group, so group must not already have a layout.
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new SectionTitle(title);
    heading->setContentsMargins(6, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 0, 0, 0);
    titleRow->addWidget(heading);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    auto* card = new Card(0);
    card->body()->setSpacing(0);
    column->addWidget(card);
    return card;
}

// A row of a card under a divider that only rows after the first show.
class DividedRow : public QWidget {
public:
    DividedRow(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_divider = hairlineDivider();
        column->addWidget(m_divider);
        column->addWidget(content);
    }
    void setFirst(bool first) { m_divider->setVisible(!first); }
    [[nodiscard]] QWidget* content() const { return m_content; }
    // Puts `content` in the old content's place; the old one is deleted.
    void setContent(QWidget* content)
    {
        // replaceWidget returns the layout item that held the old widget; deleting the item frees
        // the item only, so the old content is deleted on the next line.
        delete layout()->replaceWidget(m_content, content);
        delete m_content;
        m_content = content;
    }

private:
    QWidget* m_content;
    QWidget* m_divider;
};

// With firstHasDivider false, keys a, b, c give a no divider and dividers on b and c; with true,
// all three keep theirs.
template <typename Key>
void markFirst(const KeyedColumn<Key>& rows, bool firstHasDivider)
{
    for (qsizetype i = 0; i < rows.keys().size(); ++i) {
        // The cast relies on each column here being filled with DividedRow widgets.
        if (auto* row = static_cast<DividedRow*>(rows.row(rows.keys().at(i))))
            row->setFirst(i == 0 && !firstHasDivider);
    }
}

// The reveal magnifier of an app or installer row.
SymbolButton* revealButton(const QString& path, bool withTip)
{
    auto* reveal = new SymbolButton(u"magnifyingglass"_s, Accent::Blue, 15);
    reveal->setObjectName(u"reveal"_s);
    // Every row has one: a screen reader hears which file it shows.
    reveal->setAccessibleName(revealItemText(Text::shownName(QFileInfo(path).fileName())));
    if (withTip)
        reveal->setToolTip(LaunchRows::showInFileManager());
    QObject::connect(reveal, &QAbstractButton::clicked, reveal, [path] { FileReveal::show({path}); });
    return reveal;
}

// The file's icon, 30 × 30, told from its name, in the scheme it is painted in.
QWidget* fileIcon(const QString& path)
{
    constexpr int kSide = 30;
    auto* icon = new Painted(QSize(kSide, kSide), [path](QPainter& p, const QRectF& rect) {
        // The pixmap is asked for at the device's pixel ratio, then drawn into the logical rect,
        // so it stays sharp on high-density screens.
        const QPixmap pixmap = FileIcons::icon(path, kSide, p.device()->devicePixelRatioF());
        p.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    });
    icon->setFixedSize(kSide, kSide);
    return icon;
}

//  [icon] Name                                            🔍
//         What is wrong with its signature (wraps)
QWidget* appRow(const SignedThing& app)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    line->addWidget(fileIcon(app.path), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(systemFont(13.5, QFont::Medium), Adaptive::Ink, Qt::ElideMiddle);
    name->setText(SecurityRows::appName(app.path));
    texts->addWidget(name);
    texts->addWidget(plainTextLabel(SecurityRows::signerExplain(app.signer), systemFont(11.5),
                                    Adaptive::InkSoft));
    line->addLayout(texts, 1);
    line->addWidget(revealButton(app.path, true), 0, Qt::AlignVCenter);
    row->setAccessibleName(SecurityRows::appName(app.path));
    return row;
}

// The disclosure under the flagged items: its text and a chevron that turns.
class Disclosure : public QAbstractButton {
public:
    // The angle is read by reference at each paint; it must outlive the button.
    Disclosure(const AnimatedValue& angle, QWidget* parent) : QAbstractButton(parent), m_angle(angle)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(u"disclosure"_s);
    }
    void setLabel(const QString& text)
    {
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    [[nodiscard]] QString label() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // 32 covers the 16-point insets on each side in paintEvent, 20 covers the 8-point gap and
        // the 10-point chevron with 2 to spare, and 24 covers the 12-point insets above and below.
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 32 + 20,
                     static_cast<int>(std::ceil(metrics.height())) + 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setOpacity(isDown() ? 0.7 : 1.0);
        const QFont text = systemFont(12.5, QFont::DemiBold);
        p.setFont(text);
        p.setPen(Theme::accent(Accent::Blue));
        const QRectF inner = QRectF(rect()).adjusted(16, 12, -16, -12);
        const double width = QFontMetricsF(text).horizontalAdvance(m_text);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_text);
        // The chevron's centre sits 8 points past the end of the text plus half its 10-point box.
        const QPointF centre(inner.left() + width + 8 + 5, inner.center().y());
        p.translate(centre);
        // The angle runs between 0 and 180, so the chevron points down when closed and up when
        // open.
        p.rotate(m_angle.value());
        Icons::paint(p, QRectF(-5, -5, 10, 10), u"chevron.down"_s, Theme::accent(Accent::Blue));
        // Reset so the focus ring is drawn in the widget's own coordinates, not the chevron's.
        p.resetTransform();
        if (hasFocus()) {
            p.setOpacity(1.0);
            p.setPen(QPen(Theme::accent(Accent::Blue), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        }
    }

private:
    const AnimatedValue& m_angle;
    QString m_text;
};

//  [icon] setup.run                                   🔍 (To quarantine)
//         Downloaded from example.org · Unsigned
class InstallerRow : public QWidget {
public:
    InstallerRow(const SignedThing& thing, std::function<void(const QString&)> move, QWidget* parent)
        : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 10, 16, 10);
        line->setSpacing(12);
        line->addWidget(fileIcon(thing.path), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new ElidedLabel(systemFont(13.5, QFont::Medium), Adaptive::Ink, Qt::ElideMiddle);
        name->setObjectName(u"installerName"_s);
        name->setText(SecurityRows::fileName(thing.path));
        m_detail = new ElidedLabel(systemFont(11.5), Adaptive::InkSoft, Qt::ElideRight);
        m_detail->setObjectName(u"installerDetail"_s);
        m_detail->setText(SecurityRows::installerDetail(thing));
        texts->addWidget(name);
        texts->addWidget(m_detail);
        line->addLayout(texts, 1);
        line->addWidget(revealButton(thing.path, false), 0, Qt::AlignVCenter);
        m_move = new GhostButton(SecurityRows::toQuarantine(), u"shield.lefthalf.filled"_s);
        m_move->setObjectName(u"toQuarantine"_s);
        m_move->setAccessibleName(SecurityRows::moveToQuarantine(Text::shownName(QFileInfo(thing.path).fileName())));
        line->addWidget(m_move, 0, Qt::AlignVCenter);
        // The path is captured by value, so a click always passes the row's own file.
        connect(m_move, &QAbstractButton::clicked, this, [path = thing.path, move = std::move(move)] { move(path); });
        setAccessibleName(SecurityRows::fileName(thing.path));
    }
    // The button is off while a move is under way.
    void setMoving(bool moving) { m_move->setEnabled(!moving); }

private:
    ElidedLabel* m_detail;
    GhostButton* m_move;
};

} // namespace

ProtectionsGroup::ProtectionsGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"protectionsGroup"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_group = new SettingsGroup(SecurityRows::protectionsTitle());
    column->addWidget(m_group);
}

void ProtectionsGroup::set(const QList<Protection>& protections)
{
    // m_rows is empty before the first build, so an equal list still builds the rows once; after
    // that, an unchanged list is left alone.
    if (protections == m_protections && !m_rows.isEmpty())
        return;
    m_protections = protections;
    // Deleting the widgets also takes them out of the group's layout, and the whole list is
    // rebuilt in order below.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_turnOn.clear();
    for (qsizetype i = 0; i < protections.size(); ++i) {
        const Protection& protection = protections.at(i);
        // A divider goes between rows, never before the first.
        if (i > 0) {
            m_rows.append(new RowDivider);
            m_group->addRow(m_rows.last());
        }
        auto* trailing = new QWidget;
        auto* line = new QHBoxLayout(trailing);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new StatusChip(protection.on), 0, Qt::AlignVCenter);
        if (SecurityRows::offersTurnOn(protection)) {
            auto* turnOn = new GhostButton(SecurityRows::turnOn(), u"arrow.up.right"_s);
            turnOn->setObjectName(u"turnOn"_s);
            // The dereference relies on a pane being set whenever offersTurnOn holds for the
            // protection.
            const SystemPanes::Pane pane = *SecurityRows::pane(protection.kind);
            connect(turnOn, &QAbstractButton::clicked, turnOn, [pane] { SystemPanes::open(pane); });
            line->addWidget(turnOn, 0, Qt::AlignVCenter);
            m_turnOn.append(protection.kind);
        }
        // What could not be read wears the chip's grey, never the green of a
        // protection that is on.
        const QColor tint = protection.on ? (*protection.on ? Theme::accent(Accent::Success) : Theme::accent(Accent::Warning))
                                          : StatusChip::color(std::nullopt);
        auto* row = new SettingsRow(SecurityRows::protectionSymbol(protection.on), tint, protection.title(),
                                    SecurityRows::hint(protection), trailing);
        row->setObjectName(u"protection-"_s + protection.id());
        m_rows.append(row);
        m_group->addRow(row);
    }
}

StartGroup::StartGroup(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(u"startGroup"_s);
    Card* card = titledCard(this, SecurityRows::startsTitle());

    m_allClear = new QWidget;
    m_allClear->setObjectName(u"startAllClear"_s);
    fillSymbolLine(m_allClear, u"checkmark.circle.fill"_s, Accent::Success, 18,
                   plainTextLabel(SecurityRows::allClear(), systemFont(13), Adaptive::InkSoft),
                   QMargins(16, 16, 16, 16), 10);
    card->body()->addWidget(m_allClear);

    // Rows start with only their plist set; fillLaunchRows gives them the full item right after
    // creation and on every later set.
    m_flagged = new KeyedColumn<QString>([this](const QString& id, QWidget* parent) -> QWidget* {
        LaunchItem item;
        item.plist = id;
        return new DividedRow(makeLaunchRow(m_model, item, true), parent);
    });
    card->body()->addWidget(m_flagged);

    m_disclosureBlock = new QWidget;
    auto* block = new QVBoxLayout(m_disclosureBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    block->addWidget(hairlineDivider());
    auto* disclosure = new Disclosure(m_angle, m_disclosureBlock);
    m_disclosure = disclosure;
    block->addWidget(disclosure);
    m_okRows = new KeyedColumn<QString>([this](const QString& id, QWidget* parent) -> QWidget* {
        LaunchItem item;
        item.plist = id;
        return new DividedRow(makeLaunchRow(m_model, item, false), parent);
    });
    block->addWidget(m_okRows);
    card->body()->addWidget(m_disclosureBlock);

    // Each step of the angle repaints only the disclosure.
    m_angle.setOnStep([this] { m_disclosure->update(); });
    connect(m_disclosure, &QAbstractButton::clicked, this, &StartGroup::toggle);
}

void StartGroup::toggle()
{
    m_showOK = !m_showOK;
    // The chevron turns as named, reduce motion or not.
    m_angle.start(m_showOK ? 180.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept));
    showOk();
}

namespace {

void fillLaunchRows(KeyedColumn<QString>& rows, const QList<LaunchItem>& items)
{
    // Each item is compared with the app's own autostart entry, so its row can treat it as the
    // app's own.
    const QString own = OwnPaths::autostartEntry();
    QStringList ids;
    for (const LaunchItem& item : items)
        ids.append(item.id());
    // Keys first, so every item has a row; then each row, new or reused, gets the current item.
    rows.setKeys(ids);
    for (const LaunchItem& item : items) {
        if (auto* row = static_cast<DividedRow*>(rows.row(item.id())))
            static_cast<LaunchRow*>(row->content())->setItem(item, LaunchRows::isOwn(item, own));
    }
}

} // namespace

void StartGroup::set(const QList<LaunchItem>& flagged, const QList<LaunchItem>& ok)
{
    fillLaunchRows(*m_flagged, flagged);
    // The first flagged row starts the card, so it shows no divider.
    markFirst(*m_flagged, false);
    m_allClear->setVisible(flagged.isEmpty());
    m_flagged->setVisible(!flagged.isEmpty());
    m_ok = ok;
    showOk();
}

void StartGroup::showOk()
{
    // The disclosure and its rows are hidden as a whole when no item is ok.
    m_disclosureBlock->setVisible(!m_ok.isEmpty());
    static_cast<Disclosure*>(m_disclosure)->setLabel(SecurityRows::disclosure(m_ok.size(), m_showOK));
    // When closed, an empty list removes the ok rows, so okIds is empty too.
    fillLaunchRows(*m_okRows, m_showOK ? m_ok : QList<LaunchItem>());
    // All ok rows keep their divider; the first one separates it from the disclosure above.
    markFirst(*m_okRows, true);
    m_okRows->setVisible(m_showOK && !m_ok.isEmpty());
}

QStringList StartGroup::flaggedIds() const { return m_flagged->keys(); }
QStringList StartGroup::okIds() const { return m_okRows->keys(); }
// isHidden reads the widget's own flag, independent of whether the group is on screen.
bool StartGroup::showsAllClear() const { return !m_allClear->isHidden(); }

AppsGroup::AppsGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"appsGroup"_s);
    Card* card = titledCard(this, SecurityRows::appsTitle());
    // Each row starts with an empty placeholder that set replaces with a real app row.
    m_rows = new KeyedColumn<QString>([](const QString&, QWidget* parent) -> QWidget* {
        return new DividedRow(new QWidget, parent);
    });
    card->body()->addWidget(m_rows);
}

void AppsGroup::set(const QList<SignedThing>& apps)
{
    // An app row has nothing to keep: rebuild its content with the list.
    QStringList ids;
    for (const SignedThing& app : apps)
        ids.append(app.id());
    m_rows->setKeys(ids);
    for (const SignedThing& app : apps) {
        auto* row = static_cast<DividedRow*>(m_rows->row(app.id()));
        if (!row)
            continue;
        QWidget* content = row->content();
        // The signer kind is stored plus one, so the placeholder, whose missing property reads 0,
        // never matches; kind 0 is stored as 1, so a new row is always built, and it is rebuilt
        // only when its signer kind changes.
        if (content->property("signer").toInt() != static_cast<int>(app.signer.kind) + 1) {
            QWidget* fresh = appRow(app);
            fresh->setProperty("signer", static_cast<int>(app.signer.kind) + 1);
            row->setContent(fresh);
        }
    }
    markFirst(*m_rows, false);
}

QStringList AppsGroup::rowIds() const { return m_rows->keys(); }

InstallersGroup::InstallersGroup(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(u"installersGroup"_s);
    Card* card = titledCard(this, SecurityRows::installersTitle());
    m_rows = new KeyedColumn<QString>([this](const QString& id, QWidget* parent) -> QWidget* {
        SignedThing thing;
        // The row takes the current risk with this id from the model, the last one if several
        // match; its path is the id either way.
        for (const SignedThing& risk : m_model.downloadRisks()) {
            if (risk.id() == id)
                thing = risk;
        }
        thing.path = id;
        auto* row = new InstallerRow(thing, [this](const QString& path) {
            AppModel* model = &m_model;
            // The completion captures the model, not the group, and removes the path from the
            // risks only when the move succeeded.
            FutureReply::published(m_model.moveClutter({path}, [model, path](bool moved) {
                if (moved)
                    model->setDownloadRisks(SecurityRows::without(model->downloadRisks(), path));
            }));
        }, nullptr);
        return new DividedRow(row, parent);
    });
    card->body()->addWidget(m_rows);
    // The advice sits under the rows, after a divider, whatever the rows are.
    card->body()->addWidget(hairlineDivider());
    auto* advice = plainTextLabel(SecurityRows::advice(), systemFont(12), Adaptive::InkSoft);
    advice->setContentsMargins(16, 16, 16, 16);
    card->body()->addWidget(advice);
}

void InstallersGroup::set(const QList<SignedThing>& risks, bool moving)
{
    QStringList ids;
    for (const SignedThing& risk : risks)
        ids.append(risk.id());
    m_rows->setKeys(ids);
    // The moving flag reaches every row, including rows that already existed.
    for (const QString& id : m_rows->keys()) {
        if (auto* row = static_cast<DividedRow*>(m_rows->row(id)))
            static_cast<InstallerRow*>(row->content())->setMoving(moving);
    }
    markFirst(*m_rows, false);
}

QStringList InstallersGroup::rowIds() const { return m_rows->keys(); }

QWidget* InstallersGroup::row(const QString& path) const
{
    // Returns the installer row inside the divided row, or null when the path has no row.
    auto* row = static_cast<DividedRow*>(m_rows->row(path));
    return row ? row->content() : nullptr;
}
