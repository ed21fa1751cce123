/*
 * Builds the settings page's six groups of rows (appearance, cleaning, your computer, notices,
 * privacy, about) and refreshes their controls from the model and the stored settings. Each build
 * method creates its controls, keeps the ones it must update later in SettingsView members, wires
 * their signals to AppModel setters or actions, and wraps its rows into a SettingsGroup. User
 * changes flow out through the model; what the controls show flows back in only through
 * refreshGroups. refreshGroups dereferences those member controls without checks, so the build
 * methods that set them must run before it.
 */
#include "screens/settings/settings_view.h"

#include "design/components/buttons.h"
#include "design/components/danger_text_button.h"
#include "design/components/segmented_control.h"
#include "design/components/settings_rows.h"
#include "design/components/switch.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/system_panes.h"
#include "screens/settings/settings_texts.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The badges' own colours, lighter in dark so they keep their contrast on
// the dark card; read as the rows paint.
RowTint violet() { return schemeTint(QColor(0x6A, 0x5B, 0xF0), QColor(0xA3, 0x97, 0xFF)); }
RowTint teal() { return schemeTint(QColor(0x15, 0x92, 0xB8), QColor(0x4C, 0xC7, 0xEC)); }
RowTint deepBlue() { return schemeTint(QColor(0x2A, 0x4D, 0xBB), QColor(0x88, 0xA2, 0xF5)); }
RowTint quarantineTint() { return schemeTint(World::of(Module::Quarantine).colors[1], QColor(0x6A, 0xA2, 0xFF)); }

// Makes a fixed-width combo box filled with the given labels. StrongFocus lets it take focus by
// both tab and click, and the accessible name is what screen readers announce for it.
QComboBox* picker(const QString& name, int width, const QStringList& labels, const QString& accessibleName)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setFixedWidth(width);
    box->addItems(labels);
    box->setAccessibleName(accessibleName);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

Switch* toggle(const QString& name, const QString& accessibleName)
{
    auto* control = new Switch;
    control->setObjectName(name);
    control->setAccessibleName(accessibleName);
    return control;
}

GhostButton* ghost(const QString& name, const QString& title, const QString& symbol)
{
    auto* button = new GhostButton(title, symbol);
    button->setObjectName(name);
    return button;
}

// A group of rows with a divider between each two.
SettingsGroup* group(const QString& name, const QString& title, const QList<QWidget*>& rows)
{
    auto* box = new SettingsGroup(title);
    box->setObjectName(name);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A divider goes before every row but the first, so none sits above the first row or below
        // the last.
        if (i > 0)
            box->addRow(new RowDivider);
        box->addRow(rows.at(i));
    }
    return box;
}

// Invalid URLs, including the empty QUrl that supportUrl and privacyUrl return on rejected input,
// are dropped here without opening anything.
void open(const QUrl& url)
{
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

} // namespace

QWidget* SettingsView::buildAppearance()
{
    m_theme = new SegmentedControl(SettingsTexts::themeLabels());
    m_theme->setObjectName(u"theme"_s);
    m_theme->setFixedWidth(250);
    // The segment index is used as a position in Appearance::allCases(), so the theme labels must
    // come in that same order.
    m_theme->setOnChosen([this](int index) {
        m_model.setAppearance(Appearance::allCases().at(static_cast<size_t>(index)));
    });
    auto* theme = new SettingsRow(u"circle.lefthalf.filled"_s, accentTint(Accent::Blue),
                                  Text::pick("Theme", "Tema"), {}, m_theme);

    m_language = picker(u"language"_s, 170, SettingsTexts::languageLabels(), Text::pick("Language", "Idioma"));
    // activated is emitted only when the user picks an item, not when refreshGroups sets the
    // index. The index maps by position into languageValues.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const QString raw = SettingsTexts::languageValues().value(index);
        // After this picker's own signal: the new language rebuilds the page.
        AppModel& model = m_model;
        // The deferred call uses the model both as the timer's context and as its capture, not
        // this, so it does not depend on this view or its picker surviving the rebuild.
        QTimer::singleShot(0, &model, [&model, raw] { model.setLanguage(AppLanguage::fromRaw(raw)); });
    });
    auto* language = new SettingsRow(u"globe"_s, violet(), Text::pick("Language", "Idioma"), {}, m_language);

    m_ambient = toggle(u"ambient"_s, Text::pick("Ambient animations", "Animaciones de ambiente"));
    // clicked carries the switch's new state, which goes straight to the model.
    connect(m_ambient, &QAbstractButton::clicked, this, [this](bool on) { m_model.setAmbientMotion(on); });
    auto* ambient = new SettingsRow(
        u"wind"_s, accentTint(Accent::Cyan), Text::pick("Ambient animations", "Animaciones de ambiente"),
        Text::pick("Tovalin breathes and the bubbles drift. They stop on their own when you're not looking, and "
                   "always when the desktop reduces animations.",
                   "Tovalin respira y las burbujas flotan. Se detienen solas cuando no miras la ventana, y siempre "
                   "que el escritorio reduce las animaciones."),
        m_ambient);
    return group(u"groupAppearance"_s, Text::pick("Appearance", "Apariencia"), {theme, language, ambient});
}

QWidget* SettingsView::buildCleaning()
{
    QStringList labels;
    // The labels are built in the order of dayOptions, so picker index i stands for
    // dayOptions()[i].
    for (const int n : SettingsTexts::dayOptions())
        labels << Prefs::days(n);
    m_days = picker(u"days"_s, 120, labels, Text::pick("Time in quarantine", "Tiempo en cuarentena"));
    connect(m_days, &QComboBox::activated, this, [this](int index) {
        // An index outside the options falls back to the default number of quarantine days instead
        // of an arbitrary value.
        m_model.setQuarantineDays(SettingsTexts::dayOptions().value(index, Prefs::kDefaultQuarantineDays));
    });
    auto* days = new SettingsRow(
        u"shield.lefthalf.filled"_s, quarantineTint(), Text::pick("Time in quarantine", "Tiempo en cuarentena"),
        Text::pick("What you clean from now on waits this long before it's deleted. What is already in the "
                   "quarantine keeps its date.",
                   "Lo que limpies desde ahora espera este tiempo antes de borrarse. Lo que ya está en la cuarentena "
                   "conserva su fecha."),
        m_days);

    m_accessRow = new SettingsRow(u"lock.open.fill"_s, accentTint(Accent::Success),
                                  Text::pick("Folder access", "Acceso a las carpetas"));
    m_accessRow->setObjectName(u"accessRow"_s);
    // The row gets its Open Settings button only where the platform can open that pane. Otherwise
    // it shows just the title and the hint that refreshGroups sets.
    if (SystemPanes::canOpen(SystemPanes::Pane::FullDiskAccess)) {
        GhostButton* open = ghost(u"openAccess"_s, Text::pick("Open Settings", "Abrir Configuración"),
                                  u"arrow.up.right"_s);
        connect(open, &QAbstractButton::clicked, this, [this] { m_model.openFullDiskAccessSettings(); });
        m_accessRow->setTrailing(open);
    }
    return group(u"groupCleaning"_s, Text::pick("Cleaning", "Limpieza"), {days, m_accessRow});
}

QWidget* SettingsView::buildComputer()
{
    m_login = toggle(u"login"_s, Text::pick("Open at login", "Abrir al iniciar sesión"));
    // The switch asks; what it shows is the entry's state read back after.
    connect(m_login, &QAbstractButton::clicked, this, [this](bool on) { setLaunchAtLogin(on); });
    // The row starts with the tray wording; refreshGroups replaces it with the hint for the actual
    // tray state.
    m_loginRow = new SettingsRow(u"power"_s, accentTint(Accent::Blue),
                                 Text::pick("Open at login", "Abrir al iniciar sesión"),
                                 SettingsTexts::loginHint(true), m_login);
    m_loginRow->setObjectName(u"loginRow"_s);

    m_menuBar = toggle(u"menuBar"_s, Text::pick("Tovalin in the tray", "Tovalin en la bandeja"));
    connect(m_menuBar, &QAbstractButton::clicked, this, [this](bool on) { m_model.setShowMenuBar(on); });
    auto* menuBar = new SettingsRow(u"menubar.rectangle"_s, teal(), Text::pick("Tovalin in the tray",
                                                                              "Tovalin en la bandeja"),
                                    Text::pick("Disk, memory and battery at a glance.",
                                               "Disco, memoria y batería de un vistazo."),
                                    m_menuBar);
    return group(u"groupComputer"_s, Text::pick("Your computer", "Tu equipo"), {m_loginRow, menuBar});
}

QWidget* SettingsView::buildNotices()
{
    m_lowDisk = toggle(u"lowDisk"_s, Text::pick("Disk almost full", "Disco casi lleno"));
    connect(m_lowDisk, &QAbstractButton::clicked, this, [this](bool on) { m_model.setRemindersLowDisk(on); });
    // The threshold is formatted by Text::bytes, and the sentence is assembled around it in both
    // languages, so the hint shows it in the user's units.
    const QString amount = Text::bytes(15'000'000'000);
    auto* lowDisk = new SettingsRow(
        u"externaldrive.fill.badge.exclamationmark"_s, accentTint(Accent::Warning),
        Text::pick("Disk almost full", "Disco casi lleno"),
        Text::pick("I'll tell you when less than ", "Te aviso cuando queden menos de ") + amount
            + Text::pick(" is free, at most every 3 days. I never clean on my own.",
                         " libres, como mucho cada 3 días. No limpio nada solo."),
        m_lowDisk);

    m_weekly = toggle(u"weekly"_s, Text::pick("Weekly reminder", "Recordatorio semanal"));
    connect(m_weekly, &QAbstractButton::clicked, this, [this](bool on) { m_model.setRemindersWeekly(on); });
    auto* weekly = new SettingsRow(u"calendar.badge.clock"_s, accentTint(Accent::Blue),
                                   Text::pick("Weekly reminder", "Recordatorio semanal"),
                                   Text::pick("If a week goes by without a look, I remind you once.",
                                              "Si pasa una semana sin revisar tu equipo, te lo recuerdo una vez."),
                                   m_weekly);

    SettingsGroup* notices = group(u"groupNotices"_s, Text::pick("Notices", "Avisos"), {lowDisk, weekly});
    // The blocked notice is a separate widget that holds its own divider and row and is appended
    // after the two reminders. This lets refreshGroups show or hide the divider and the row
    // together with one setVisible.
    m_blocked = new QWidget;
    m_blocked->setObjectName(u"blockedRow"_s);
    auto* blocked = new QVBoxLayout(m_blocked);
    // Zero margins and spacing keep the divider and row aligned with the group's other rows.
    blocked->setContentsMargins(0, 0, 0, 0);
    blocked->setSpacing(0);
    blocked->addWidget(new RowDivider);
    auto* row = new SettingsRow(
        u"bell.slash.fill"_s, accentTint(Accent::Warning),
        Text::pick("The system won't let Tovalin notify you", "El sistema no deja que Tovalin te avise"),
        Text::pick("Allow Tovalin's notifications in your desktop's settings, then switch the notice on again.",
                   "Permite los avisos de Tovalin en la configuración de tu escritorio y vuelve a encender el "
                   "aviso."));
    // As with folder access, the Open button is added only where the notifications pane can be
    // opened.
    if (SystemPanes::canOpen(SystemPanes::Pane::Notifications)) {
        GhostButton* open = ghost(u"openNotices"_s, Text::pick("Open", "Abrir"), u"arrow.up.right"_s);
        connect(open, &QAbstractButton::clicked, this, [this] { m_model.openNotificationSettings(); });
        row->setTrailing(open);
    }
    blocked->addWidget(row);
    notices->addRow(m_blocked);
    return notices;
}

QWidget* SettingsView::buildPrivacy()
{
    auto* local = new SettingsRow(
        u"hand.raised.fill"_s, accentTint(Accent::Success),
        Text::pick("Everything is checked on your computer", "Todo se analiza en tu equipo"),
        Text::pick("Your files never leave this computer. Tovalin never goes online by itself, and it has no "
                   "accounts and no ads.",
                   "Tus archivos nunca salen de este equipo. Tovalin no se conecta a internet por su cuenta, y no "
                   "tiene cuentas ni anuncios."));

    GhostButton* welcomeButton = ghost(u"showWelcome"_s, Text::pick("Show", "Ver"), u"play.fill"_s);
    // Two rows say "Show": each is heard by what it shows.
    welcomeButton->setAccessibleName(Text::pick("Show the welcome", "Ver la bienvenida"));
    connect(welcomeButton, &QAbstractButton::clicked, this, [this] { m_model.showWelcome(); });
    auto* welcome = new SettingsRow(u"sparkles"_s, accentTint(Accent::Gold),
                                    Text::pick("See the welcome again", "Ver la bienvenida otra vez"), {},
                                    welcomeButton);

    // The tour button gets its own accessible name for the same reason as the welcome button
    // above.
    GhostButton* tourButton = ghost(u"takeTour"_s, Text::pick("Show", "Ver"), u"play.fill"_s);
    tourButton->setAccessibleName(Text::pick("Show the tour", "Ver el recorrido"));
    connect(tourButton, &QAbstractButton::clicked, this, [this] { m_model.startTour(); });
    auto* tour = new SettingsRow(u"flag.fill"_s, accentTint(Accent::Blue),
                                 Text::pick("Take the tour", "Ver el recorrido"),
                                 Text::pick("Tovalin's features, step by step.",
                                            "Las funciones de Tovalin, paso a paso."),
                                 tourButton);

    auto* empty = new DangerTextButton(Text::pick("Empty…", "Vaciar…"));
    empty->setObjectName(u"empty"_s);
    connect(empty, &QAbstractButton::clicked, this, &SettingsView::askToEmpty);
    // m_empty is kept so refreshGroups can hide the button when nothing is quarantined. The hint
    // starts with the empty-quarantine text and is replaced on each refresh.
    m_empty = empty;
    m_emptyRow = new SettingsRow(u"shield.lefthalf.filled"_s, quarantineTint(),
                                 Text::pick("Before uninstalling Tovalin", "Antes de desinstalar Tovalin"),
                                 SettingsTexts::emptyHint(0), empty);
    m_emptyRow->setObjectName(u"emptyRow"_s);

    auto* eraseButton = new DangerTextButton(Text::pick("Erase…", "Borrar…"));
    eraseButton->setObjectName(u"erase"_s);
    connect(eraseButton, &QAbstractButton::clicked, this, &SettingsView::askToErase);
    auto* erase = new SettingsRow(u"trash.fill"_s, accentTint(Accent::Danger),
                                  Text::pick("Erase my Tovalin data", "Borrar mis datos de Tovalin"),
                                  Text::pick("Your profile, preferences and activity. The quarantine and your files "
                                             "are not touched.",
                                             "Tu perfil, tus preferencias y tu actividad. La cuarentena y tus "
                                             "archivos no se tocan."),
                                  eraseButton);
    return group(u"groupPrivacy"_s, Text::pick("Privacy", "Privacidad"), {local, welcome, tour, m_emptyRow, erase});
}

QWidget* SettingsView::buildAbout()
{
    auto* version = new SettingsRow(u"info.circle.fill"_s, accentTint(Accent::Blue),
                                    u"Tovalin "_s + SettingsTexts::version(),
                                    Text::pick("Made by Kestavalon Studios. Make space. No hassle.",
                                               "Hecho por Kestavalon Studios. Haz espacio. Sin complicaciones."));
    version->setObjectName(u"versionRow"_s);

    const QString address = SettingsTexts::supportAddress();
    GhostButton* write = ghost(u"write"_s, Text::pick("Write", "Escribir"), u"arrow.up.right"_s);
    // The address is read once at build time and captured by value. The row shows it as text,
    // while the button opens it only if supportUrl accepts it.
    connect(write, &QAbstractButton::clicked, this, [address] { open(SettingsTexts::supportUrl(address)); });
    auto* support = new SettingsRow(u"envelope.fill"_s, violet(), Text::pick("Support", "Soporte"), address, write);

    GhostButton* page = ghost(u"privacyPage"_s, Text::pick("Open", "Abrir"), u"arrow.up.right"_s);
    connect(page, &QAbstractButton::clicked, this, [] {
        // The language is read when the button is clicked, so the page link follows the language
        // chosen at that moment.
        open(SettingsTexts::privacyUrl(SettingsTexts::privacyAddress(), Text::isSpanish()));
    });
    auto* privacy = new SettingsRow(u"doc.text.fill"_s, deepBlue(),
                                    Text::pick("Privacy & terms", "Privacidad y términos"),
                                    Text::pick("The Linux section explains what Tovalin looks at and what it keeps.",
                                               "La sección de Linux explica qué revisa Tovalin y qué guarda."),
                                    page);
    return group(u"groupAbout"_s, Text::pick("About", "Acerca de"), {version, support, privacy});
}

void SettingsView::refreshGroups()
{
    // storedLanguage and storedQuarantineDays give the raw stored value. Through indexOf and
    // dayIndex, nothing stored selects "system" or the default days.
    const Settings store = Settings::standard();
    m_theme->setCurrent(static_cast<int>(store.appearance()));
    {
        // Signals are blocked while the indices are set, so these programmatic changes cannot
        // reach the model. A stored value that is not among the options gives index -1, which
        // leaves the box with no current item.
        const QSignalBlocker blockLanguage(m_language);
        m_language->setCurrentIndex(
            SettingsTexts::indexOf(SettingsTexts::languageValues(), store.storedLanguage()));
        const QSignalBlocker blockDays(m_days);
        m_days->setCurrentIndex(SettingsTexts::dayIndex(store.storedQuarantineDays()));
    }
    m_ambient->setOn(m_model.ambientMotion());
    m_menuBar->setOn(m_model.showMenuBar());
    m_lowDisk->setOn(m_model.remindersLowDisk());
    m_weekly->setOn(m_model.remindersWeekly());
    // The login switch shows m_launchAtLogin, the state read back after the last request, not the
    // position last clicked.
    m_login->setOn(m_launchAtLogin);
    // The tray wording is used only when the tray is both shown and enabled in the model.
    // Otherwise the hint says the window opens at login.
    m_loginRow->setHint(SettingsTexts::loginHint(m_trayShown && m_model.showMenuBar()));

    const bool granted = m_model.hasFullDiskAccess();
    // Open lock with the success tint when access is granted, closed lock with the warning tint
    // when it is not.
    m_accessRow->setSymbol(granted ? u"lock.open.fill"_s : u"lock.fill"_s,
                           accentTint(granted ? Accent::Success : Accent::Warning));
    m_accessRow->setHint(granted ? Text::pick("Nothing to grant here: Tovalin reads the folders you can read, and "
                                              "never touches them without asking.",
                                              "Aquí no hay nada que conceder: Tovalin lee las carpetas que tú puedes "
                                              "leer y nunca las toca sin preguntarte.")
                                 : Text::pick("Without it those places look empty. It's optional.",
                                              "Sin él, esos lugares se ven vacíos. Es opcional."));

    // The divider and the blocked row show only while the model reports the reminders blocked.
    m_blocked->setVisible(m_model.remindersBlocked());
    const qint64 quarantined = m_model.quarantined();
    m_emptyRow->setHint(SettingsTexts::emptyHint(quarantined));
    // With 0 bytes quarantined the hint says the quarantine is empty and the Empty button is
    // hidden, so there is nothing to press.
    m_empty->setVisible(quarantined > 0);
}
