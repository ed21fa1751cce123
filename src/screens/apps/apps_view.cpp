/*
 * Runs the Apps screen, which has three states: reading, not read yet, and listed. Model signals
 * call `refresh`, which picks the state from the model and shows the matching card. In the listed
 * state, `refreshList` indexes the apps that are not `isApple` by url into `m_listable`.
 * `applyFilter` then turns the filter and query into the ordered list of urls that the windowed
 * column shows. The column only makes rows that are in view, and it binds each one from
 * `m_listable` by path. A row's button, or the same action reached through assistive technology,
 * goes through `choose`, which shows an uninstall sheet on the overlay host.
 */
#include "screens/apps/apps_view.h"
#include "design/components/future_reply.h"

#include "design/components/accessible_buttons.h"
#include "design/components/accessible_rows.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/overlay_host.h"
#include "design/components/scan_cards.h"
#include "design/components/search_field.h"
#include "design/components/segmented_control.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "engine/apps/app_removal.h"
#include "engine/apps/apps_scanner.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "screens/apps/app_icons.h"
#include "screens/apps/uninstall_sheet.h"
#include "screens/apps/windowed_column.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// This title is also the accessible action's name: the handler at the bottom of the constructor
// compares against it, so both must come from this one function.
QString uninstallText() { return Text::pick("Uninstall…", "Desinstalar…"); }
// What a screen reader hears for a row's button: every row has one.
QString uninstallAppText(const QString& app) { return Text::pick("Uninstall %1…", "Desinstalar %1…").arg(app); }

// "Uninstall…": blue text on a blue capsule at 0.1, 0.16 while the row is
// under the pointer; the change is immediate.
class UninstallButton : public QAbstractButton {
public:
    // The title is fixed in the language that is in force when the button is made.
    explicit UninstallButton(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        m_title = uninstallText();
        setAccessibleName(m_title);
        setObjectName(QStringLiteral("uninstallApp"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    void setRowHovered(bool hovered)
    {
        if (hovered == m_rowHovered)
            return;
        m_rowHovered = hovered;
        update();
    }
    [[nodiscard]] double tint() const { return m_rowHovered ? 0.16 : 0.1; }
    // The hint is the text's width plus 12 on each side and its height plus 6 above and below. It
    // uses the same font as `paintEvent` so the capsule fits the text.
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(systemFont(12.5, QFont::DemiBold));
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_title))) + 24,
                     static_cast<int>(std::ceil(metrics.height())) + 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the antialiased edge of the capsule inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = Brand::blue();
        fill.setAlphaF(static_cast<float>(tint()));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // Set after the fill, so only the text is faded while the button is pressed. The focus
        // ring resets the opacity to 1.
        if (isDown())
            p.setOpacity(0.6);
        p.setFont(systemFont(12.5, QFont::DemiBold));
        p.setPen(Theme::accent(Accent::Blue));
        p.drawText(rect(), Qt::AlignCenter, m_title);
        if (hasFocus()) {
            p.setOpacity(1);
            p.setPen(QPen(Theme::accent(Accent::Focus), 2));
            p.setBrush(Qt::NoBrush);
            // The 2-pixel ring sits one pixel inside the capsule, with a radius one smaller so it
            // follows the capsule's curve.
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
        }
    }

private:
    QString m_title;
    bool m_rowHovered = false;
};

//  ┌───────────────────────────────────────────────────────────┐
//  │ [icon]  GIMP                             412 MB (Uninstall…)│
//  │         Opened 3 days ago                                 │
//  ├───────────────────────────────────────────────────────────┤ hairline
class AppRow : public QWidget {
public:
    // `action` is handed the bound app's url. The row itself is reused for whatever app `set`
    // gives it.
    AppRow(std::function<void(const QString& path)> action, QWidget* parent) : QWidget(parent)
    {
        AccessibleButtons::setRole(this, QAccessible::ListItem);
        setAttribute(Qt::WA_Hover);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 8, 16, 9);
        line->setSpacing(12);
        m_icon = new AppIconView(34);
        m_icon->setObjectName(QStringLiteral("appIcon"));
        line->addWidget(m_icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_name = new FitLabel;
        m_name->setObjectName(QStringLiteral("appName"));
        m_name->setFont(systemFont(14, QFont::Medium));
        m_name->setColor(Adaptive::Ink);
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_used = new FitLabel;
        m_used->setObjectName(QStringLiteral("appLastUsed"));
        m_used->setFont(systemFont(11.5));
        m_used->setColor(Adaptive::InkSoft);
        m_used->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(m_name);
        texts->addWidget(m_used);
        line->addLayout(texts, 1);
        m_bytes = plainTextLabel({}, systemFont(13, QFont::DemiBold), Adaptive::Ink);
        m_bytes->setObjectName(QStringLiteral("appBytes"));
        m_bytes->setWordWrap(false);
        line->addWidget(m_bytes, 0, Qt::AlignVCenter);
        m_button = new UninstallButton;
        line->addWidget(m_button, 0, Qt::AlignVCenter);
        // `m_app.url` is read at the moment of the click, so a row rebound to another app reports
        // that app.
        connect(m_button, &QAbstractButton::clicked, this, [this, action = std::move(action)] { action(m_app.url); });
        // Tab order is set on rows: it lands on the button.
        setFocusProxy(m_button);
    }

    // The windowed column calls this on every bind. Returning early for the same app and text
    // avoids relaying out and repainting the labels.
    void set(const InstalledApp& app, const QString& used)
    {
        if (app == m_app && used == m_usedText)
            return;
        m_app = app;
        m_usedText = used;
        m_icon->setIcon(app.icon);
        m_name->setText(Text::oneLine(app.name));
        m_used->setText(used);
        m_bytes->setText(Text::bytes(app.bytes));
        // The accessible name keeps the raw name, while the visible label and the button's name
        // use the one-line form.
        setAccessibleName(app.name);
        m_button->setAccessibleName(uninstallAppText(Text::oneLine(app.name)));
    }
    [[nodiscard]] UninstallButton* button() const { return m_button; }

protected:
    bool event(QEvent* event) override
    {
        // Both the hover and the enter/leave pairs are handled; `setRowHovered` ignores a repeated
        // state, so a doubled event repaints nothing.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter)
            m_button->setRowHovered(true);
        else if (event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave)
            m_button->setRowHovered(false);
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        // The divider under every row, the last included; inset so it stays
        // inside the card's rounded corners.
        QPainter p(this);
        // The divider is inset by 16, the same as the row's side margins.
        p.fillRect(QRectF(16, height() - 1, width() - 32, 1), Theme::color(Adaptive::Hairline));
    }

private:
    InstalledApp m_app;
    QString m_usedText;
    AppIconView* m_icon;
    FitLabel* m_name;
    FitLabel* m_used;
    QLabel* m_bytes;
    UninstallButton* m_button;
};

} // namespace

// With `onlyUnused`, the selection is whatever `AppsScanner::unused` returns. Otherwise every
// `isApple` app is dropped. The query is then a case-insensitive substring match on the name, so
// "gi" keeps "GIMP". The order of `apps` is kept, and an empty query returns the base list as it
// is.
QList<InstalledApp> AppsView::shown(const QList<InstalledApp>& apps, bool onlyUnused, const QString& query,
                                    const QDateTime& now)
{
    QList<InstalledApp> base;
    if (onlyUnused) {
        base = AppsScanner::unused(apps, now);
    } else {
        for (const InstalledApp& app : apps) {
            if (!app.isApple)
                base.append(app);
        }
    }
    if (query.isEmpty())
        return base;
    QList<InstalledApp> out;
    for (const InstalledApp& app : std::as_const(base)) {
        if (app.name.contains(query, Qt::CaseInsensitive))
            out.append(app);
    }
    return out;
}

// There is no pill when no apps were read. The first number counts only apps that are not
// `isApple`, while the unused number is what `AppsScanner::unused` returns for the whole list.
std::optional<QString> AppsView::pill(const QList<InstalledApp>& apps, const QDateTime& now)
{
    if (apps.isEmpty())
        return std::nullopt;
    qsizetype own = 0;
    for (const InstalledApp& app : apps)
        own += app.isApple ? 0 : 1;
    // `QString::arg` fills the lowest marker that is left. Once the count is in, that marker is %2
    // in both forms, so the single `.arg` fills the unused count in either one.
    return Text::count(own, {"1 app · %2 unused", "1 app · %2 sin usar"},
                       {"%1 apps · %2 unused", "%1 apps · %2 sin usar"})
        .arg(AppsScanner::unused(apps, now).size());
}

// Only apps that are not `isApple` are looked at. Only-trash and only-system-tools each get their
// own text. Any mix, and also neither (no apps, or every way `none`), falls to the last text,
// which names both ways.
QString AppsView::explanation(const QList<InstalledApp>& apps)
{
    bool trashed = false;
    bool bySystem = false;
    for (const InstalledApp& app : apps) {
        if (app.isApple)
            continue;
        const AppRemoval::Way way = AppRemoval::wayOf(app);
        trashed = trashed || way == AppRemoval::Way::trash;
        // Every way other than `trash` and `none` counts as removal by the system's tools.
        bySystem = bySystem || (way != AppRemoval::Way::trash && way != AppRemoval::Way::none);
    }
    if (trashed && !bySystem)
        return Text::pick("Uninstall without leftovers and find the apps you no longer open. Everything goes to the "
                          "Trash: changed your mind? Take it out of there.",
                          "Desinstala sin dejar restos y descubre las apps que ya no abres. Todo va a la Papelera: si "
                          "te arrepientes, lo sacas de ahí.");
    if (bySystem && !trashed)
        return Text::pick("Uninstall without leftovers and find the apps you no longer open. The system's own tools "
                          "remove each app; only the leftovers you choose go to the Trash.",
                          "Desinstala sin dejar restos y descubre las apps que ya no abres. Las herramientas del "
                          "propio sistema quitan cada app; solo los restos que elijas van a la Papelera.");
    return Text::pick("Uninstall without leftovers and find the apps you no longer open. What you added yourself "
                      "goes to the Trash; packages, Snaps and Flatpaks are removed by the system's own tools, and "
                      "only the leftovers you choose go to the Trash.",
                      "Desinstala sin dejar restos y descubre las apps que ya no abres. Lo que añadiste tú va a la "
                      "Papelera; los paquetes, Snaps y Flatpaks los quitan las herramientas del propio sistema, y "
                      "solo los restos que elijas van a la Papelera.");
}

QString AppsView::lastUsed(const InstalledApp& app, const QDateTime& now)
{
    if (!app.lastUsed)
        return Text::pick("No record of use", "Sin registro de uso");
    return Text::pick("Opened %1", "Abierta %1").arg(DateText::relative(*app.lastUsed, now));
}

// The header's explanation is worked out from the model as it stands at construction; `refresh`
// sets it again on every change.
AppsView::AppsView(AppModel& model, QWidget* parent)
    : ScreenFrame(QStringLiteral("screen-apps"),
                  Header{Module::Apps, QStringLiteral("Apps"), explanation(model.apps()), std::nullopt}, parent),
      m_model(model)
{
    QVBoxLayout* column = this->column();

    auto* scanning = new ScanningCard(std::nullopt, Text::pick("Reading your apps…", "Leyendo tus apps…"));
    scanning->setObjectName(QStringLiteral("appsScanning"));
    column->addWidget(scanning);
    auto* start = new StartCard(Text::pick("I look at the apps installed for everyone and for your user.",
                                           "Miro las apps instaladas para todos y las de tu usuario."),
                                Text::pick("See my apps", "Ver mis apps"), [this] { FutureReply::published(m_model.loadApps()); });
    start->setObjectName(QStringLiteral("appsStart"));
    column->addWidget(start);

    m_listed = new QWidget;
    m_listed->setObjectName(QStringLiteral("appsListed"));
    auto* listed = new QVBoxLayout(m_listed);
    listed->setContentsMargins(0, 0, 0, 0);
    listed->setSpacing(20);
    auto* controls = new QHBoxLayout;
    m_filter = new SegmentedControl({Text::pick("All", "Todas"), Text::pick("Unused for 3 months", "Sin usar en 3 meses")});
    m_filter->setObjectName(QStringLiteral("appsFilter"));
    m_filter->setMaximumWidth(340);
    // Index 1 is the "Unused for 3 months" segment, and any other index shows all apps.
    m_filter->setOnChosen([this](int index) {
        m_onlyUnused = index == 1;
        applyFilter();
    });
    controls->addWidget(m_filter);
    controls->addStretch(1);
    m_search = new SearchField(Text::pick("Search", "Buscar"));
    m_search->setObjectName(QStringLiteral("appsSearch"));
    m_search->setMaximumWidth(220);
    m_search->setMinimumWidth(180);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        applyFilter();
    });
    controls->addWidget(m_search);
    listed->addLayout(controls);
    auto* card = new Card(0);
    // The first function makes an empty row. The second binds a row to a path, and leaves the row
    // as it is when the path is no longer in `m_listable`.
    m_rows = new WindowedColumn(
        [this](QWidget* parent) -> QWidget* {
            return new AppRow([this](const QString& path) {
                // The app is looked up in the model's current list when the button is clicked,
                // taking the first app with that url. When no app has that url any more, nothing
                // opens.
                for (const InstalledApp& app : m_model.apps()) {
                    if (app.url == path) {
                        choose(app);
                        return;
                    }
                }
            }, parent);
        },
        [this](QWidget* row, const QString& path) {
            const auto at = m_listable.constFind(path);
            if (at != m_listable.cend())
                static_cast<AppRow*>(row)->set(*at, lastUsed(*at, m_model.now()));
        });
    // Only the rows in view are made: for assistive technology the list
    // holds every app, those out of view heard by name, size and last use,
    // with the row's "Uninstall…".
    AccessibleRows::describe(
        m_rows, {[this] { return int(m_rows->keys().size()); },
                 [this](int row) { return m_rows->row(m_rows->keys().at(row)); },
                 [this](const QWidget* widget) { return m_rows->indexOf(widget); },
                 [this](int row) {
                     // `QHash::value` returns an empty app for a path that is missing, so the
                     // description of a stale index is blank instead of failing.
                     const InstalledApp app = m_listable.value(m_rows->keys().at(row));
                     return AccessibleRows::Text{app.name,
                                                 lastUsed(app, m_model.now()) + QStringLiteral(", ")
                                                     + Text::bytes(app.bytes),
                                                 std::nullopt,
                                                 {uninstallText()}};
                 },
                 [this](int row, const QString& action) {
                     const auto at = m_listable.constFind(m_rows->keys().at(row));
                     // The action is matched by its translated name, the same one the description
                     // above offers.
                     if (action == uninstallText() && at != m_listable.cend())
                         choose(*at);
                 }});
    m_rows->setAccessibleName(Text::pick("Apps", "Apps"));
    card->body()->addWidget(m_rows);
    m_nothing = plainTextLabel(Text::pick("Nothing here.", "Nada por aquí."), systemFont(13),
                               Adaptive::InkSoft);
    m_nothing->setObjectName(QStringLiteral("appsNothing"));
    m_nothing->setContentsMargins(20, 20, 20, 20);
    card->body()->addWidget(m_nothing);
    listed->addWidget(card);
    column->addWidget(m_listed);
    m_content = m_listed;

    // Both signals go through `refresh`, and the call just below sets the state and the visible
    // card before the view is first shown.
    connect(&m_model, &AppModel::appsChanged, this, &AppsView::refresh);
    connect(&m_model, &AppModel::appsLoadingChanged, this, &AppsView::refresh);
    refresh();
}

void AppsView::refresh()
{
    const QList<InstalledApp>& apps = m_model.apps();
    // Loading takes precedence. Once loading is over, an empty list shows the start card again,
    // whether or not a read has ever happened.
    m_state = m_model.appsLoading() ? State::Reading : apps.isEmpty() ? State::NotRead : State::Listed;
    header()->setPose(m_state == State::Reading ? std::optional<Pose>(Pose::Buscando) : std::nullopt);

    setPill(pill(apps, m_model.now()).value_or(QString()));
    header()->subtitleLabel()->setText(explanation(apps));

    // These look the cards up by the object names given in the constructor, so those names must
    // stay as they are.
    QWidget* scanning = findChild<QWidget*>(QStringLiteral("appsScanning"));
    QWidget* start = findChild<QWidget*>(QStringLiteral("appsStart"));
    scanning->setVisible(m_state == State::Reading);
    start->setVisible(m_state == State::NotRead);
    m_listed->setVisible(m_state == State::Listed);
    m_content = m_state == State::Reading ? scanning : m_state == State::NotRead ? start : m_listed;
    // The list is rebuilt only in the listed state. While reading, the rows keep their old
    // bindings until the list comes back.
    if (m_state == State::Listed)
        refreshList();
}

void AppsView::refreshList()
{
    // The rows show the listable apps by path; only the rows in view exist,
    // bound again here when the list changes. A filter or a query only
    // changes which paths are listed, so typing rewrites only what comes
    // into view.
    QHash<QString, InstalledApp> listable;
    const QList<InstalledApp>& apps = m_model.apps();
    listable.reserve(apps.size());
    for (const InstalledApp& app : apps) {
        // A url that appears twice keeps its first app, the same one the row's button finds in the
        // model.
        if (!app.isApple && !listable.contains(app.url))
            listable.insert(app.url, app);
    }
    m_listable = std::move(listable);
    // Rebinding comes before `applyFilter`, so rows already in view pick up the changed data even
    // when their paths stay listed.
    m_rows->rebind();
    applyFilter();
}

void AppsView::applyFilter()
{
    // The list is recomputed from the model, not from `m_listable`, so the filter and the search
    // always run over the full current list.
    const QList<InstalledApp> list = shown(m_model.apps(), m_onlyUnused, m_query, m_model.now());
    QStringList paths;
    paths.reserve(list.size());
    for (const InstalledApp& app : list)
        paths.append(app.url);
    m_rows->setKeys(paths);
    // Assistive technology is told after the keys change, so the row count it reads matches the
    // new list.
    AccessibleRows::changed(m_rows);
    m_rows->setAccessibleDescription(paths.size() == 1 ? Text::pick("1 app", "1 app")
                                                       : Text::pick("%1 apps", "%1 apps").arg(paths.size()));
    const bool nothing = m_rows->keys().isEmpty();
    m_rows->setVisible(!nothing);
    m_nothing->setVisible(nothing);
}


QStringList AppsView::rowPaths() const { return m_rows->keys(); }

QWidget* AppsView::row(const QString& path) const { return m_rows->row(path); }

// `isHidden` reflects the label's own visibility even while the window is not shown, which
// `isVisible` would not.
bool AppsView::showsNothingHere() const { return m_state == State::Listed && !m_nothing->isHidden(); }

int AppsView::rowsMade() const { return m_rows->made(); }

// Nothing opens when the view has no overlay host above it.
void AppsView::choose(const InstalledApp& app)
{
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        return;
    // A fresh sheet each time: it measures anew. Whichever way it closes,
    // no app stays chosen.
    auto* sheet = new UninstallSheet(m_model, app);
    QPointer<AppsView> self(this);
    // `closed` is wired both to the host's close callback and to the sheet's destruction, so it
    // can run twice. It clears the choice only when the sheet closing is the current one, or when
    // no sheet is recorded, which also covers a pointer already cleared by the destruction. A late
    // close of an older sheet therefore leaves a newer choice in place. `self` guards against the
    // view having gone first.
    auto closed = [self, sheet] {
        if (self && (self->m_sheet.isNull() || self->m_sheet == sheet)) {
            self->m_chosen.reset();
            self->m_sheet = nullptr;
        }
    };
    host->present(QStringLiteral("uninstall"), sheet, closed);
    // The chosen app and the sheet are recorded after `present`. The destruction hook is connected
    // last, with this view as its context, so it does not outlive the view.
    m_chosen = app;
    m_sheet = sheet;
    connect(sheet, &QObject::destroyed, this, closed);
}

// Builds the Apps screen on `model`; the view keeps a reference to the model, so the model must
// outlive it.
QWidget* makeAppsScreen(AppModel& model, QWidget* parent) { return new AppsView(model, parent); }
