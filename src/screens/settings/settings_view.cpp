#include "screens/settings/settings_view.h"
#include "design/components/future_reply.h"

#include "design/components/avatar.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/danger_text_button.h"
#include "design/components/fit_label.h"
#include "design/components/kit_helpers.h"
#include "design/components/painted.h"
#include "design/components/segmented_control.h"
#include "design/components/settings_rows.h"
#include "design/components/switch.h"
#include "design/components/world_header.h"
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/tray_presence.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/login_item.h"
#include "platform/system_locale.h"
#include "platform/system_panes.h"
#include "screens/settings/settings_texts.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr double kSwatch = 26;
constexpr double kSwatchRoom = 5; // half the gap: the grown circle and its glow
// The name line shrinks down to 15 of its 22 px before it is cut.
constexpr double kNameMinimumScale = 15.0 / 22.0;

// One avatar colour to choose: a 26-px gradient disc that grows to 1.1 with
// a white ring and a stronger glow of its last colour when chosen. The change
// always animates (snappy), reduce motion or not. The swatches are one
// choice: radio buttons named by their colour (Tab enters the row once, the
// arrows choose among them).
class Swatch : public QAbstractButton {
public:
    Swatch(const GradientPair& pair, int index, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_pair(pair)
    {
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(SettingsTexts::colourName(index));
        const int side = static_cast<int>(kSwatch + 2 * kSwatchRoom);
        setFixedSize(side, side);
        m_selected.setOnStep([this] { update(); });
    }

    // From the stored index; emits nothing. Each swatch is told, so one
    // colour or none (an index past the list) shows.
    void setSelected(bool selected)
    {
        if (selected == m_on)
            return;
        m_on = selected;
        Kit::showChecked(this, selected);
        m_selected.start(selected ? 1.0 : 0.0,
                         MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept));
        update();
    }

protected:
    // The stored index decides; a click only asks for it.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double t = m_selected.value(m_on ? 1.0 : 0.0);
        const double scale = 1.0 + 0.1 * t;
        const double side = kSwatch * scale;
        const QRectF circle(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
        QColor glow = Brand::toColor(m_pair[1]);
        glow.setAlphaF(static_cast<float>(0.25 + 0.35 * t));
        Shadow::paintRoundedRect(p, circle, side / 2, glow, 3 + 3 * t);
        QLinearGradient fill(circle.topLeft(), circle.bottomRight());
        fill.setColorAt(0, Brand::toColor(m_pair[0]));
        fill.setColorAt(1, Brand::toColor(m_pair[1]));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        if (t > 0) {
            const double ring = 3 * t;
            p.setPen(QPen(Qt::white, ring));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        }
        if (hasFocus()) {
            p.setPen(QPen(Theme::accent(Accent::Focus), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
        }
    }

private:
    GradientPair m_pair;
    bool m_on = false;
    AnimatedValue m_selected;
};

QColor avatarColor(const Rgb& rgb) { return Brand::toColor(rgb); }

QVBoxLayout* titled(const QString& title, int spacing)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(new SectionTitle(title));
    return column;
}

} // namespace

SettingsView::SettingsView(AppModel& model, QWidget* parent)
    : ScreenFrame(u"screen-settings"_s,
                  Header{Module::Settings, SettingsTexts::title(model.profileName()), SettingsTexts::subtitle(),
                         Pose::Saludando, PillPlace::None},
                  parent),
      m_model(model)
{
    header()->setObjectName(u"settingsHeader"_s);
    m_launchAtLogin = LoginItem::status() == LoginItem::Status::Enabled;
    // The tray's own answer, asked when it started: asking again may take a
    // trip to the desktop.
    m_trayShown = TrayPresence::answer();
    build();

    const auto follow = [this] { refresh(); };
    // A keystroke in the name field comes back here: only the name's places follow.
    connect(&m_model, &AppModel::profileNameChanged, this, [this] {
        if (m_page)
            refreshName();
    });
    connect(&m_model, &AppModel::profileColorChanged, this, follow);
    connect(&m_model, &AppModel::appearanceChanged, this, follow);
    connect(&m_model, &AppModel::ambientMotionChanged, this, follow);
    connect(&m_model, &AppModel::showMenuBarChanged, this, follow);
    connect(&m_model, &AppModel::quarantineDaysChanged, this, follow);
    connect(&m_model, &AppModel::remindersLowDiskChanged, this, follow);
    connect(&m_model, &AppModel::remindersWeeklyChanged, this, follow);
    connect(&m_model, &AppModel::remindersBlockedChanged, this, follow);
    connect(&m_model, &AppModel::batchesChanged, this, follow);
    connect(&m_model, &AppModel::activityChanged, this, follow);
    // The pickers show what is stored, even a value the app reads otherwise.
    Settings::standard().onChange(this, [this](const QString& key) {
        if (key == Prefs::Key::language)
            rebuildSoon();
        else if (key != Prefs::Key::profileName) // the model tells of the name, as stored
            refresh();
    });
}

void SettingsView::rebuildSoon()
{
    // Not at once: the language picker that wrote it may still be on the stack.
    if (std::exchange(m_rebuildQueued, true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        m_rebuildQueued = false;
        const int scrolled = scrollArea()->verticalScrollBar()->value();
        build();
        scrollArea()->verticalScrollBar()->setValue(scrolled);
    }, Qt::QueuedConnection);
}

void SettingsView::build()
{
    m_swatches.clear();
    m_stats.clear();
    header()->titleLabel()->setText(SettingsTexts::title(m_model.profileName()));
    header()->subtitleLabel()->setText(SettingsTexts::subtitle());
    // What the language before built goes first.
    qDeleteAll(m_built);
    m_built.clear();
    delete m_page;
    auto* columns = new QHBoxLayout;
    columns->setSpacing(18);
    auto* profile = new Card(22);
    profile->setObjectName(u"profileCard"_s);
    profile->setFixedWidth(320);
    profile->body()->addWidget(buildProfile());
    columns->addWidget(profile, 0, Qt::AlignTop);
    m_built.append(profile);
    auto* groups = new QVBoxLayout;
    groups->setSpacing(18);
    for (QWidget* group : {buildAppearance(), buildCleaning(), buildComputer(), buildNotices(), buildPrivacy(),
                           buildAbout()}) {
        groups->addWidget(group);
        m_built.append(group);
    }
    groups->addStretch(1);
    columns->addLayout(groups, 1);
    m_page = columns;
    column()->addLayout(columns);
    refresh();
}

//  (A)  Ana María            identity: avatar 72, name, since line
//       With Tovalin since …
//  WHAT SHOULD I CALL YOU?   [ name field ]
//  COLOUR   ● ● ● ● ●
//  ───────────────────
//  YOUR COMPUTER WITH TOVALIN   [tile][tile] / [tile][tile]
QWidget* SettingsView::buildProfile()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(16 - static_cast<int>(Avatar::margin(72)));
    m_avatar = new Avatar(72);
    m_avatar->setObjectName(u"profileAvatar"_s);
    identity->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    m_nameLine = new FitLabel;
    m_nameLine->setObjectName(u"profileName"_s);
    m_nameLine->setFont(Font::geist(22, QFont::Bold));
    m_nameLine->setColor(Adaptive::Ink);
    // The card keeps its width whatever the window's: a long name first
    // shrinks a little, and is cut only past that, whole in its tooltip and
    // to a screen reader.
    m_nameLine->setMinimumScale(kNameMinimumScale);
    m_nameLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_since = plainTextLabel({}, systemFont(12.5), Adaptive::InkSoft);
    m_since->setObjectName(u"profileSince"_s);
    lines->addStretch(1);
    lines->addWidget(m_nameLine);
    lines->addWidget(m_since);
    lines->addStretch(1);
    identity->addLayout(lines, 1);
    column->addLayout(identity);

    QVBoxLayout* name = titled(Text::pick("What should I call you?", "¿Cómo te llamo?"), 6);
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(u"profileNameField"_s);
    m_nameField->setFont(systemFont(14));
    m_nameField->setPlaceholderText(Text::pick("Your name", "Tu nombre"));
    m_nameField->setAccessibleName(Text::pick("What should I call you?", "¿Cómo te llamo?"));
    m_nameField->setClearButtonEnabled(false);
    // Every keystroke is stored, exactly as typed.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setProfileName(text); });
    name->addWidget(m_nameField);
    column->addLayout(name);

    QVBoxLayout* colour = titled(Text::pick("Colour", "Color"), 8 - static_cast<int>(kSwatchRoom));
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(0); // the swatches' own room makes the 10-px gap
    swatches->setContentsMargins(0, 0, 0, 0);
    const QList<GradientPair>& pairs = Prefs::avatarColors();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* swatch = new Swatch(pairs.at(i), i);
        swatch->setObjectName(u"swatch%1"_s.arg(i));
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { m_model.setProfileColor(i); });
        m_swatches << swatch;
        swatches->addWidget(swatch);
    }
    swatches->addStretch(1);
    colour->addLayout(swatches);
    column->addLayout(colour);

    auto* rule = new Painted(QSize(1, 1), [](QPainter& p, const QRectF& r) {
        p.fillRect(r, Theme::color(Adaptive::Hairline));
    });
    rule->setFixedHeight(1);
    rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(rule);

    QVBoxLayout* stats = titled(Text::pick("Your computer with Tovalin", "Tu equipo con Tovalin"), 10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const QStringList symbols = SettingsTexts::statSymbols();
    for (int i = 0; i < symbols.size(); ++i) {
        // Values and labels come with each refresh: a label agrees with its count.
        auto* stat = new MiniStat({}, {}, symbols.at(i));
        stat->setObjectName(u"stat%1"_s.arg(i));
        m_stats << stat;
        grid->addWidget(stat, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    stats->addLayout(grid);
    column->addLayout(stats);
    return box;
}

void SettingsView::refresh()
{
    if (!m_page)
        return;
    refreshProfile();
    refreshGroups();
}

void SettingsView::refreshName()
{
    const QString name = m_model.profileName();
    // Each setter leaves alone what did not change: typing past the first
    // name repaints neither the header nor the avatar.
    header()->titleLabel()->setText(SettingsTexts::title(name));
    m_nameLine->setText(SettingsTexts::nameLine(name));
    if (m_nameField->text() != name) {
        m_nameField->setText(name);
        if (!m_nameField->hasFocus())
            m_nameField->setCursorPosition(0); // a long name shows its start
    }
    m_avatar->setName(name);
}

void SettingsView::refreshProfile()
{
    const Settings store = Settings::standard();
    refreshName();
    const std::optional<QString> since = SettingsTexts::sinceLine(store.storedFirstLaunch(), SystemLocale::current());
    m_since->setText(since.value_or(QString()));
    m_since->setVisible(since.has_value());

    const qint64 color = store.profileColor();
    const GradientPair pair = SettingsTexts::avatarPair(color);
    m_avatar->setColors({avatarColor(pair[0]), avatarColor(pair[1])});
    for (int i = 0; i < m_swatches.size(); ++i)
        static_cast<Swatch*>(m_swatches.at(i))->setSelected(i == color);

    const QStringList values = SettingsTexts::statValues(m_model.activity(), m_model.now(), m_model.quarantined());
    const QStringList labels = SettingsTexts::statLabels(m_model.activity(), m_model.now());
    for (int i = 0; i < m_stats.size() && i < values.size() && i < labels.size(); ++i) {
        m_stats.at(i)->setValue(values.at(i));
        m_stats.at(i)->setLabel(labels.at(i));
    }
}

void SettingsView::setLaunchAtLogin(bool on)
{
    const std::optional<QString> failure = on ? LoginItem::registerItem() : LoginItem::unregisterItem();
    // The switch always shows the entry's real state, whatever was asked.
    const LoginItem::Status status = LoginItem::status();
    m_launchAtLogin = status == LoginItem::Status::Enabled;
    m_login->setOn(m_launchAtLogin);
    if (failure) {
        m_model.setMessage(SettingsTexts::loginRefused(*failure));
        return;
    }
    if (on && status == LoginItem::Status::RequiresApproval) {
        m_model.setMessage(SettingsTexts::loginApproval());
        if (SystemPanes::canOpen(SystemPanes::Pane::LoginItems))
            SystemPanes::open(SystemPanes::Pane::LoginItems);
    }
}

void SettingsView::askToEmpty()
{
    if (m_dialog && !m_dialog->answered())
        return; // one confirmation at a time
    AppModel& model = m_model;
    m_dialog = ConfirmDialog::present(
        this, u"settings.empty"_s, SettingsTexts::emptyTitle(model.quarantined()),
        Text::pick("Nothing in it can be put back after this.", "Ya no se podrá devolver nada de lo que está ahí."),
        Text::pick("Empty for good", "Vaciar para siempre"), [&model] { FutureReply::published(model.purgeAll()); });
}

void SettingsView::askToErase()
{
    if (m_dialog && !m_dialog->answered())
        return; // one confirmation at a time
    AppModel& model = m_model;
    m_dialog = ConfirmDialog::present(
        this, u"settings.erase"_s, Text::pick("Erase your Tovalin data?", "¿Borrar tus datos de Tovalin?"),
        Text::pick("Your profile, preferences and activity are erased and the welcome comes back. The quarantine "
                   "and your files are not touched.",
                   "Se borran tu perfil, tus preferencias y tu actividad, y vuelve la bienvenida. La cuarentena y "
                   "tus archivos no se tocan."),
        Text::pick("Erase my data", "Borrar mis datos"), [&model] {
            // The erase may rebuild the window (the language key goes), this
            // screen with it: only the model is used after it.
            Settings::standard().eraseAll();
            model.showWelcome();
        });
}

QWidget* makeSettingsScreen(AppModel& model, QWidget* parent) { return new SettingsView(model, parent); }
