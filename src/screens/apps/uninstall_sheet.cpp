/*
 * Builds the confirmation sheet for uninstalling one app: a header with its icon, name and size, a
 * scrollable list of leftovers with tick boxes, a line for what blocks the removal, and a footer
 * with a note and Cancel and Uninstall buttons. The constructor asks the model for the measured
 * leftovers and, unless the app goes to the Trash, for a removal plan; FutureReply delivers each
 * reply into setMeasured or setPlan, which fill the list, the warning and the note. updateButton
 * keeps the Uninstall button disabled until a possible plan is present, and always disabled for an
 * app marked isApple. Ticks are kept as a set of leftover URLs, and uninstallNow hands them to the
 * model in list order, sets m_working so the footer shows the busy line, and asks the overlay host
 * to finish the sheet when the model's uninstall ends. Cancel dismisses the sheet through the same
 * host, first asking the model to cancel an uninstall already under way.
 */
#include "screens/apps/uninstall_sheet.h"

#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/scan_cards.h"
#include "design/components/chips.h"
#include "design/components/future_reply.h"
#include "design/components/overlay_host.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/apps/apps_scanner.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "model/tilde_path.h"
#include "screens/apps/app_icons.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The host's card pads its content by 26 on each side.
constexpr int kHostPadding = 26;

// Work under way: what is happening, over the kit's moving bar (named `barName`).
QWidget* busyLine(const QString& text, const QString& barName)
{
    auto* line = new QWidget;
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The stretches above and below centre the text and the bar vertically in whatever height the
    // line is given, such as the footer page it shares with the note.
    column->addStretch(1);
    column->addWidget(plainTextLabel(text, systemFont(12, QFont::DemiBold), Adaptive::Ink));
    auto* bar = new BusyBar;
    bar->setObjectName(barName);
    column->addWidget(bar);
    column->addStretch(1);
    return line;
}
// 620 − 2 × 26 = 568: the sheet fixes its own width to this so that the host's padded card comes
// out exactly kWidth wide, and fitList measures the rows at the same width.
constexpr int kContentWidth = UninstallSheet::kWidth - 2 * kHostPadding;

QFont pathFont()
{
    // Built fresh on each call, so the height set in MiddleElided, the elision and the painting
    // all use the same monospaced 12‑pixel metrics.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

// One line of text cut in the middle, so the start and the end of a long
// path stay visible.
class MiddleElided : public QWidget {
public:
    // The text goes through Text::oneLine before it is stored, so the accessible name, the elision
    // and the painting all work on the same string.
    explicit MiddleElided(const QString& text, QWidget* parent = nullptr) : QWidget(parent), m_text(Text::oneLine(text))
    {
        // The Ignored horizontal policy lets the layout give the widget less width than the full
        // path needs, so a long path is elided instead of widening the sheet; the height is one
        // line of the path font, rounded up.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(std::ceil(QFontMetricsF(pathFont()).height())));
        setAccessibleName(m_text);
    }
    // Elided again from the current width on each call, so pathTexts() reports exactly what
    // paintEvent draws at the present size.
    [[nodiscard]] QString shown() const
    {
        return QFontMetricsF(pathFont()).elidedText(m_text, Qt::ElideMiddle, width());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(pathFont());
        p.setPen(Theme::color(Adaptive::Ink));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }

private:
    QString m_text;
};

QString sizeText(qint64 bytes) { return Text::bytes(bytes); }

QString nothingRemovedText()
{
    return Text::pick("Nothing of it is removed from here.", "Desde aquí no se quita nada de ella.");
}

} // namespace

// Writes a leading home folder as "~", as described in the header.
QString UninstallSheet::shownPath(const QString& path, const QString& home) { return TildePath::shortened(path, home); }

UninstallSheet::UninstallSheet(AppModel& model, InstalledApp app, QWidget* parent)
    : QWidget(parent), m_model(model), m_app(std::move(app))
{
    setObjectName(QStringLiteral("uninstallSheet"));
    // A fixed width keeps every row laid out at kContentWidth, which is the width fitList asks
    // heightForWidth about.
    setFixedWidth(kContentWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    auto* icon = new AppIconView(56);
    icon->setObjectName(QStringLiteral("uninstallIcon"));
    icon->setIcon(m_app.icon);
    head->addWidget(icon, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = plainTextLabel(Text::pick("Uninstall %1", "Desinstalar %1").arg(Text::oneLine(m_app.name)),
                                 Font::geist(22, QFont::Bold), Adaptive::Ink);
    title->setObjectName(QStringLiteral("uninstallTitle"));
    // The sheet's dialog is named by its title.
    setWindowTitle(title->text());
    titles->addWidget(title);
    auto* subtitle = plainTextLabel(Text::pick("The app takes %1. These are its leftovers in your home folder:",
                                               "La app pesa %1. Estos son sus restos en tu carpeta personal:")
                                        .arg(sizeText(m_app.bytes)),
                                    systemFont(13), Adaptive::InkSoft);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    column->addLayout(head);

    m_appleWarning = plainTextLabel(Text::pick("It comes with the system: better leave it where it is.",
                                               "Viene con el sistema: mejor déjala donde está."),
                                    systemFont(13), Accent::Warning);
    m_appleWarning->setObjectName(QStringLiteral("appleWarning"));
    // The isApple flag also hides the leftover list and keeps the button disabled, so this warning
    // replaces the whole choice.
    m_appleWarning->setVisible(m_app.isApple);
    column->addWidget(m_appleWarning);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // No Tab stop of its own: the keyboard goes from box to box, and the
    // list scrolls to the one in focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto* listWidget = new QWidget;
    m_list = new QVBoxLayout(listWidget);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(6);
    m_none = plainTextLabel(Text::pick("No leftovers found. Just the app goes.", "No encontré restos. Solo se va la app."),
                            systemFont(13), Adaptive::InkSoft);
    m_none->setObjectName(QStringLiteral("noLeftovers"));
    // Until the measuring ends the list stays empty, without claiming there
    // is nothing to find.
    m_none->hide();
    // While it measures, the list says so and moves.
    m_measuring = busyLine(Text::pick("Looking for its leftovers…", "Buscando sus restos…"),
                           QStringLiteral("leftoversMeasuring"));
    // The list's order is the busy line, the empty-list label, then a trailing stretch;
    // setMeasured inserts rows right after m_none, so they stay above the stretch.
    m_list->addWidget(m_measuring);
    m_list->addWidget(m_none);
    m_list->addStretch(1);
    m_scroll->setWidget(listWidget);
    listWidget->setAutoFillBackground(false);
    // Sized now to the busy line alone; setMeasured calls it again once the rows exist.
    fitList();
    // The base system's app is not removed, so no leftover is offered.
    m_scroll->setVisible(!m_app.isApple);
    column->addWidget(m_scroll);

    // What the removal needs (dpkg's records, PackageKit) arrives with the
    // plan; until then this line stays empty.
    m_planWarning = plainTextLabel(QString(), systemFont(12.5), Accent::Warning);
    m_planWarning->setObjectName(QStringLiteral("removalWarning"));
    m_planWarning->hide();
    column->addWidget(m_planWarning);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(10);
    // The first note depends only on the way of removal; setPlan may replace it with the "nothing
    // removed" text once the plan shows the removal can't run.
    m_note = plainTextLabel(footNote(m_app), systemFont(12), Adaptive::InkSoft);
    m_note->setObjectName(QStringLiteral("removalNote"));
    // Once "Uninstall" is pressed, what is happening takes the note's place
    // until the model is done.
    auto* said = new QWidget;
    // Page 0 is the note and page 1 the busy line; updateButton picks the page from m_working. The
    // busy text is chosen once, from the way of removal.
    m_said = new QStackedLayout(said);
    m_said->addWidget(m_note);
    m_said->addWidget(busyLine(AppRemoval::wayOf(m_app) == AppRemoval::Way::trash
                                   ? Text::pick("Moving it to the Trash…", "Moviéndola a la Papelera…")
                                   : Text::pick("The system is removing it…", "El sistema la está quitando…"),
                               QStringLiteral("uninstallBusy")));
    foot->addWidget(said, 1);
    m_cancel = new GhostButton(Text::pick("Cancel", "Cancelar"));
    m_cancel->setObjectName(QStringLiteral("uninstallCancel"));
    foot->addWidget(m_cancel, 0, Qt::AlignVCenter);
    m_uninstall = new PrimaryButton(Text::pick("Uninstall", "Desinstalar"), QStringLiteral("trash"));
    m_uninstall->setObjectName(QStringLiteral("uninstallConfirm"));
    foot->addWidget(m_uninstall, 0, Qt::AlignVCenter);
    column->addLayout(foot);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // A removal waiting on the administrator's password stops there.
        if (m_working)
            m_model.cancelUninstall();
        closeSheet();
    });
    connect(m_uninstall, &QAbstractButton::clicked, this, &UninstallSheet::uninstallNow);
    // With no plan yet, this first call leaves Uninstall disabled and the note showing.
    updateButton();

    // The result comes back to this sheet only while it lives.
    FutureReply::whenDone(this, m_model.measureLeftovers(m_app),
                          [this](const QList<MeasuredLeftover>& measured) { setMeasured(measured); });
    // For the Trash no plan is asked of the model: a default-built Plan is set at once, so
    // planned() is true from the start. setPlan is not called, so the warning stays hidden and the
    // note keeps its first text.
    if (AppRemoval::wayOf(m_app) == AppRemoval::Way::trash) {
        m_plan = AppRemoval::Plan{};
        updateButton();
    } else {
        FutureReply::whenDone(this, m_model.removalPlan(m_app),
                              [this](const AppRemoval::Plan& plan) { setPlan(plan); });
    }
}

// Each way other than trash returns its own text; trash breaks out to the Trash text at the end,
// which is also what a value outside the listed cases gets.
QString UninstallSheet::footNote(AppRemoval::Way way)
{
    switch (way) {
    case AppRemoval::Way::trash:
        break;
    case AppRemoval::Way::userFlatpak:
        return Text::pick("Flatpak removes the app; the leftovers you mark go to the Trash.",
                          "Flatpak quita la app; los restos que marques van a la Papelera.");
    case AppRemoval::Way::package:
        return Text::pick("The system removes its package after asking for the administrator's password; the "
                          "leftovers you mark go to the Trash once it's gone.",
                          "El sistema quita su paquete tras pedir la contraseña de administrador; los restos que "
                          "marques van a la Papelera cuando ya no esté.");
    case AppRemoval::Way::snap:
        return Text::pick("Snap removes the app after asking for the administrator's password; the leftovers you "
                          "mark go to the Trash once it's gone.",
                          "Snap quita la app tras pedir la contraseña de administrador; los restos que marques van "
                          "a la Papelera cuando ya no esté.");
    case AppRemoval::Way::systemFlatpak:
        return Text::pick("Flatpak removes the app for every user after asking for the administrator's password; "
                          "the leftovers you mark go to the Trash once it's gone.",
                          "Flatpak quita la app para todos los usuarios tras pedir la contraseña de administrador; "
                          "los restos que marques van a la Papelera cuando ya no esté.");
    case AppRemoval::Way::none:
        return Text::pick("It wasn't installed by a package, so it can't be removed from here.",
                          "No se instaló con un paquete, así que no se puede quitar desde aquí.");
    }
    return Text::pick("Everything goes to the Trash: changed your mind? Take it out of there.",
                      "Todo va a la Papelera: si te arrepientes, lo sacas de ahí.");
}

// isApple is checked before the way, so such an app always gets the "nothing removed" text
// whatever its way of removal.
QString UninstallSheet::footNote(const InstalledApp& app)
{
    if (app.isApple)
        return nothingRemovedText();
    return footNote(AppRemoval::wayOf(app));
}

// For example, a package plan with possible false has a non-empty warning, so the note says
// nothing is removed; a plan whose way is none falls through to footNote(app), which gives that
// way's own "can't be removed" text.
QString UninstallSheet::footNote(const InstalledApp& app, const AppRemoval::Plan& plan)
{
    // A removal that can't run promises nothing; "none" says so itself.
    if (!app.isApple && plan.way != AppRemoval::Way::none && !planWarning(plan).isEmpty())
        return nothingRemovedText();
    return footNote(app);
}

// Dependents are checked first, so they produce a warning even when the plan is possible. Example:
// dependents "a" and "b" give "Other installed software needs it: a, b. …". Otherwise only an
// impossible plan of a way other than none warns, and only a package plan includes the command.
QString UninstallSheet::planWarning(const AppRemoval::Plan& plan)
{
    if (!plan.dependents.isEmpty())
        return Text::pick("Other installed software needs it: %1. Removing it would remove that too, so it stays.",
                          "Otros programas instalados la necesitan: %1. Quitarla los quitaría también, así que se "
                          "queda.")
            .arg(plan.dependents.join(QStringLiteral(", ")));
    if (plan.possible || plan.way == AppRemoval::Way::none)
        return {};
    if (plan.way == AppRemoval::Way::package)
        return Text::pick("PackageKit isn't available here, so nothing of the package is removed from this app. In a "
                          "terminal: %1",
                          "PackageKit no está disponible aquí, así que no se quita nada del paquete desde esta app. "
                          "En una terminal: %1")
            .arg(plan.command);
    return Text::pick("Its tool isn't installed here, so it can't be removed from this app.",
                      "Su herramienta no está instalada aquí, así que no se puede quitar desde esta app.");
}

void UninstallSheet::setPlan(const AppRemoval::Plan& plan)
{
    m_plan = plan;
    // An isApple app never shows the plan warning, though the plan is still stored.
    const QString warning = m_app.isApple ? QString() : planWarning(plan);
    m_planWarning->setText(warning);
    m_planWarning->setVisible(!warning.isEmpty());
    m_note->setText(footNote(m_app, plan));
    updateButton();
}

void UninstallSheet::setMeasured(const QList<MeasuredLeftover>& measured)
{
    // The list, its empty ticks and its sizes arrive together.
    m_leftovers = measured;
    // Every new box starts unticked, so the ticked set starts empty to match.
    m_picked.clear();
    m_measured = true;
    const QString home = AppsScanner::home();
    // Rows go right after m_none; `at` grows with each row, keeping them in the reply's order and
    // above the trailing stretch.
    int at = m_list->indexOf(m_none) + 1;
    for (const MeasuredLeftover& item : measured) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* box = new QCheckBox;
        // The URL is copied into the lambda and is the key in m_picked and in pickedInOrder.
        const QString path = item.leftover.url;
        AccessibleButtons::nameAfterFile(box, path, Text::shownName(QFileInfo(path).fileName()));
        // QCheckBox emits clicked on user activation and click(), not on setChecked, so only those
        // update m_picked.
        connect(box, &QCheckBox::clicked, this, [this, path](bool on) {
            if (on)
                m_picked.insert(path);
            else
                m_picked.remove(path);
        });
        line->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* shown = new MiddleElided(shownPath(path, home));
        texts->addWidget(shown);
        if (item.leftover.personalData) {
            auto* warning = plainTextLabel(Text::pick("Your data from this app (documents, mail, profiles). Mark it "
                                                      "only if you no longer need it.",
                                                      "Tus datos de esta app (documentos, correo, perfiles). Márcalo "
                                                      "solo si ya no los necesitas."),
                                           systemFont(11), Accent::Warning);
            warning->setObjectName(QStringLiteral("personalData"));
            texts->addWidget(warning);
        }
        line->addLayout(texts, 1);
        auto* size = plainTextLabel(sizeText(item.bytes), systemFont(12, QFont::DemiBold), Adaptive::Ink);
        size->setWordWrap(false);
        line->addWidget(size, 0, Qt::AlignTop);
        m_list->insertWidget(at++, row);
        // Shown now, not on the next turn of the loop: the list is sized to
        // its rows below.
        row->show();
        m_boxes.append(box);
        m_paths.append(shown);
        m_sizes.append(size);
    }
    m_measuring->hide();
    // The "no leftovers" label appears only when the reply held none; until then the busy line
    // stood in for the list.
    m_none->setVisible(measured.isEmpty());
    fitList();
}

// Example: rows 400 pixels tall at 568 wide give a 260-pixel list that scrolls; rows 120 tall give
// a 120-pixel list.
void UninstallSheet::fitList()
{
    // As tall as the rows at the sheet's width (a warning under a row
    // wraps), up to `kListMax`, where the list scrolls; the sheet follows.
    QWidget* rows = m_scroll->widget();
    int content = rows->heightForWidth(kContentWidth);
    // heightForWidth returns −1 when the widget has no height-for-width dependence, so the size
    // hint's height is used then.
    if (content < 0)
        content = rows->sizeHint().height();
    m_scroll->setFixedHeight(std::min(content, kListMax));
}

QStringList UninstallSheet::pickedInOrder() const
{
    QStringList out;
    // Walking m_leftovers rather than the set keeps the list's order instead of the set's hash
    // order, and skips any URL not in the list.
    for (const MeasuredLeftover& item : m_leftovers) {
        if (m_picked.contains(item.leftover.url))
            out.append(item.leftover.url);
    }
    return out;
}

void UninstallSheet::uninstallNow()
{
    // Repeats updateButton's conditions, so a second press while working does nothing, and nothing
    // starts without a plan that is possible.
    if (m_working || m_app.isApple || !m_plan || !m_plan->possible)
        return;
    m_working = true;
    updateButton();
    // The uninstall is the model's: closing the sheet does not stop it.
    FutureReply::whenDone(this, m_model.uninstall(m_app, pickedInOrder()), [this] {
        // OverlayHost::of can give null when the sheet isn't inside a host; then nothing is
        // finished.
        if (OverlayHost* host = OverlayHost::of(this))
            host->finish(this);
    });
}

void UninstallSheet::closeSheet()
{
    if (OverlayHost* host = OverlayHost::of(this))
        host->dismiss(this);
}

void UninstallSheet::updateButton()
{
    // The only place that sets the button and the footer page; it is called after each change of
    // m_working or m_plan.
    m_uninstall->setEnabled(!m_working && !m_app.isApple && m_plan && m_plan->possible);
    m_said->setCurrentIndex(m_working ? 1 : 0);
}

// isHidden reflects the widget's own flag, so the answer doesn't depend on whether the sheet
// itself is on screen.
bool UninstallSheet::showsRemovalWarning() const { return !m_planWarning->isHidden(); }

QString UninstallSheet::removalWarningText() const { return m_planWarning->text(); }

QString UninstallSheet::noteText() const { return m_note->text(); }

QStringList UninstallSheet::pathTexts() const
{
    QStringList out;
    // m_paths only receives MiddleElided widgets in setMeasured, which this cast relies on.
    for (const QWidget* path : m_paths)
        out.append(static_cast<const MiddleElided*>(path)->shown());
    return out;
}

QStringList UninstallSheet::sizeTexts() const
{
    QStringList out;
    for (const QLabel* size : m_sizes)
        out.append(size->text());
    return out;
}

bool UninstallSheet::showsNoLeftovers() const { return !m_none->isHidden(); }

bool UninstallSheet::showsAppleWarning() const { return !m_appleWarning->isHidden(); }
