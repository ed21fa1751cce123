/*
 * Holds the pure texts and choices of LaunchRows and the LaunchRow widget that uses them. The row
 * keeps its own copy of the LaunchItem, and refresh derives every visible part from it: label,
 * second line, verdict icon, the control at the end and the accessible names. setItem refreshes
 * only when the item or its ownership changed. "Switch off" opens a ConfirmDialog built from
 * confirmation(), and an accepted answer hands the item, as it was when asked about, to the
 * Disable callback. makeLaunchRow wires that callback to the model and decides ownership against
 * the app's own autostart entry.
 */
#include "screens/common/launch_row.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/confirm_dialog.h"
#include "design/components/painted.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "screens/common/elided_label.h"
#include "screens/common/own_paths.h"
#include "screens/common/reveal_words.h"
#include "screens/common/symbol_button.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Risky, and any value outside the cases, falls past the switch to the danger colour.
QColor verdictColor(Verdict verdict)
{
    switch (verdict) {
    case Verdict::fine:
        return Theme::accent(Accent::Success);
    case Verdict::doubtful:
        return Theme::accent(Accent::Warning);
    case Verdict::risky:
        break;
    }
    return Theme::accent(Accent::Danger);
}

// "System" or "For all users": a word on a hairline capsule, not a control.
class ScopeBadge : public Pill {
public:
    // The accessible name is the badge text; refresh compares it to decide whether the badge must
    // be replaced.
    ScopeBadge(QString text, QWidget* parent) : Pill(parent), m_text(std::move(text))
    {
        setToolTip(LaunchRows::badgeTip());
        setAccessibleName(m_text);
    }
    [[nodiscard]] QString text() const override { return m_text; }
    [[nodiscard]] Style style() const override
    {
        return Style{systemFont(11, QFont::DemiBold), Theme::color(Adaptive::InkSoft),
                     Theme::color(Adaptive::Hairline), 8, 3, {}};
    }

private:
    QString m_text;
};

} // namespace

// Risky, and any other value, falls through to the warning triangle.
QString LaunchRows::verdictSymbol(Verdict verdict)
{
    switch (verdict) {
    case Verdict::fine:
        return u"checkmark.circle.fill"_s;
    case Verdict::doubtful:
        return u"questionmark.circle.fill"_s;
    case Verdict::risky:
        break;
    }
    return u"exclamationmark.triangle.fill"_s;
}

QString LaunchRows::scopeText(LaunchItem::Scope scope)
{
    switch (scope) {
    case LaunchItem::Scope::user:
        return Text::pick("your user only", "solo tu usuario");
    case LaunchItem::Scope::allUsers:
        return Text::pick("all users", "todos los usuarios");
    case LaunchItem::Scope::system:
        break;
    }
    // System scope, and any value outside the cases, reads as the whole computer.
    return Text::pick("the whole computer, from startup", "todo el equipo, desde el arranque");
}

QString LaunchRows::secondLine(const LaunchItem& item, bool showWhy)
{
    if (showWhy) {
        // The folder named in the sentence wraps only after its separators.
        QString why = item.why();
        const QString folder = item.programFolder();
        if (!folder.isEmpty())
            why.replace(QLatin1Char('(') + folder + QLatin1Char(')'),
                        QLatin1Char('(') + Text::breakablePath(folder) + QLatin1Char(')'));
        return why;
    }
    // Without showWhy the line is the signer's label and the scope joined by a middle dot, as in
    // "<signer> · all users".
    return item.signer.label() + u" · "_s + scopeText(item.scope);
}

bool LaunchRows::isOwn(const LaunchItem& item, const QString& ownEntry)
{
    // Only items of the user's scope can be ours, and an empty ownEntry matches nothing.
    if (ownEntry.isEmpty() || item.scope != LaunchItem::Scope::user)
        return false;
    // canonicalFilePath resolves links but is empty for a file that no longer exists; the cleaned
    // written path is compared then, so a deleted entry can still match.
    const QString real = QFileInfo(item.plist).canonicalFilePath();
    return (real.isEmpty() ? QDir::cleanPath(item.plist) : real) == ownEntry;
}

LaunchRows::Control LaunchRows::control(const LaunchItem& item, bool own)
{
    // User items get the switch, except our own, which shows nothing at the end.
    if (item.scope == LaunchItem::Scope::user)
        return own ? Control::none : Control::switchOff;
    // Items for all users or the system can't be switched off here: a signer of kind apple reads
    // "System", any other "For all users".
    return item.signer.kind == Signer::Kind::apple ? Control::systemBadge : Control::allUsersBadge;
}

QString LaunchRows::badgeText(Control control)
{
    if (control == Control::systemBadge)
        return Text::pick("System", "Del sistema");
    if (control == Control::allUsersBadge)
        return Text::pick("For all users", "Para todos los usuarios");
    // switchOff and none have no badge; the empty text tells refresh to remove one.
    return {};
}

QString LaunchRows::badgeTip()
{
    return Text::pick("Changing it needs an administrator: entries for all users are in /etc/xdg/autostart, and "
                      "services in /etc/systemd.",
                      "Cambiarlo necesita permiso de administrador: las entradas para todos los usuarios están en "
                      "/etc/xdg/autostart, y los servicios en /etc/systemd.");
}

// value_or yields the program when it is set, else the file the item was read from.
QString LaunchRows::revealPath(const LaunchItem& item) { return item.program.value_or(item.plist); }

QString LaunchRows::switchOff() { return Text::pick("Switch off", "Desactivar"); }

QString LaunchRows::switchOffItem(const QString& item)
{
    return Text::pick("Switch off %1", "Desactivar %1").arg(item);
}

QString LaunchRows::showInFileManager()
{
    return Text::pick("Show in the file manager", "Mostrar en el gestor de archivos");
}

LaunchRows::Confirmation LaunchRows::confirmation(const LaunchItem& item)
{
    // oneLine keeps a label with line breaks from splitting the title.
    const QString label = Text::oneLine(item.label);
    Confirmation c;
    c.title = Text::pick("Switch off %1?", "¿Desactivar %1?").arg(label);
    // Only updaters get the destructive role and the stronger warning.
    c.destructive = item.isUpdater();
    if (c.destructive) {
        c.message = Text::pick("It's an updater: without it, that app stops getting security fixes. I don't "
                               "recommend it. You can put it back from the quarantine.",
                               "Es un actualizador: sin él, esa app deja de recibir parches de seguridad. No lo "
                               "recomiendo. Puedes devolverlo desde la cuarentena.");
        c.action = Text::pick("Switch off anyway", "Desactivar de todos modos");
    } else {
        c.message = Text::pick("It stops starting on its own and goes to the quarantine. If you put it back, it "
                               "starts again at your next login.",
                               "Deja de abrirse solo y va a la cuarentena. Si lo devuelves, vuelve a arrancar en tu "
                               "próximo inicio de sesión.");
        c.action = switchOff();
    }
    return c;
}

//  ┌──────────────────────────────────────────────────────────────┐
//  │ (✓)  Label, cut in the … middle                 🔍 (Switch off)│
//  │      Signer · your user only (wraps)                          │
//  └──────────────────────────────────────────────────────────────┘
LaunchRow::LaunchRow(const LaunchItem& item, bool showWhy, bool own, Disable disable, QWidget* parent)
    : QWidget(parent), m_item(item), m_showWhy(showWhy), m_own(own), m_disable(std::move(disable))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);

    // The painter reads m_item at each paint, so refresh only has to call update for a new
    // verdict; the 17-pixel symbol sits centred in the 22-wide box, 2 pixels below its top.
    m_icon = new Painted(QSize(22, 19), [this](QPainter& p, const QRectF& rect) {
        const Verdict verdict = m_item.verdict();
        const QRectF symbol(rect.center().x() - 8.5, rect.top() + 2, 17, 17);
        Icons::paint(p, symbol, LaunchRows::verdictSymbol(verdict), verdictColor(verdict));
    });
    m_icon->setFixedSize(22, 19);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_label = new ElidedLabel(systemFont(13.5, QFont::Medium), Adaptive::Ink, Qt::ElideMiddle);
    texts->addWidget(m_label);
    m_second = plainTextLabel({}, systemFont(11.5), Adaptive::InkSoft);
    m_second->setObjectName(u"launchSecondLine"_s);
    texts->addWidget(m_second);
    row->addLayout(texts, 1);

    auto* reveal = new SymbolButton(u"magnifyingglass"_s, Accent::Blue, 15);
    reveal->setObjectName(u"reveal"_s);
    reveal->setToolTip(LaunchRows::showInFileManager());
    reveal->setAccessibleName(LaunchRows::showInFileManager());
    m_reveal = reveal;
    row->addWidget(reveal, 0, Qt::AlignTop);
    connect(reveal, &QAbstractButton::clicked, this, [this] { FileReveal::show({LaunchRows::revealPath(m_item)}); });

    m_switchOff = new GhostButton(LaunchRows::switchOff(), u"power"_s);
    m_switchOff->setObjectName(u"switchOff"_s);
    row->addWidget(m_switchOff, 0, Qt::AlignTop);
    connect(m_switchOff, &QAbstractButton::clicked, this, &LaunchRow::askToSwitchOff);
    // The constructor leaves every text empty and the control unset until this first refresh fills
    // them.
    refresh();
}

void LaunchRow::setItem(const LaunchItem& item, bool own)
{
    // The same reading and ownership rebuild nothing, so focus and an open dialog stay as they
    // are.
    if (item == m_item && own == m_own)
        return;
    m_item = item;
    m_own = own;
    refresh();
}

void LaunchRow::refresh()
{
    m_label->setText(m_item.label);
    m_second->setText(LaunchRows::secondLine(m_item, m_showWhy));
    m_icon->update();
    m_control = LaunchRows::control(m_item, m_own);
    // The button is only hidden, so it keeps its place in the layout if the item becomes
    // switchable again.
    m_switchOff->setVisible(m_control == LaunchRows::Control::switchOff);
    const QString badge = LaunchRows::badgeText(m_control);
    // The badge is replaced only when its text changes; the old one is deleted and a new one
    // appended at the layout's end, after the switch-off button.
    if (!m_badge || m_badge->accessibleName() != badge) {
        delete m_badge;
        m_badge = nullptr;
        if (!badge.isEmpty()) {
            m_badge = new ScopeBadge(badge, this);
            m_badge->setObjectName(u"scopeBadge"_s);
            static_cast<QHBoxLayout*>(layout())->addWidget(m_badge, 0, Qt::AlignTop);
        }
    }
    // Every row's buttons take the label on one line, so a screen reader names the item of each.
    setAccessibleName(Text::oneLine(m_item.label));
    m_reveal->setAccessibleName(revealItemText(Text::oneLine(m_item.label)));
    m_switchOff->setAccessibleName(LaunchRows::switchOffItem(Text::oneLine(m_item.label)));
}

QString LaunchRow::shownLabel() const { return m_label->shown(); }

void LaunchRow::askToSwitchOff()
{
    // One open question at a time; an answered one may still be closing.
    if ((m_dialog && !m_dialog->answered()) || m_control != LaunchRows::Control::switchOff)
        return;
    const LaunchRows::Confirmation c = LaunchRows::confirmation(m_item);
    // The item as it was asked about, whatever the list becomes meanwhile.
    const LaunchItem chosen = m_item;
    // The request goes out even when a newer list took the row away meanwhile.
    m_dialog = ConfirmDialog::present(
        this, u"launchItem"_s, c.title, c.message, c.action,
        [disable = m_disable, chosen] {
            if (disable)
                disable(chosen);
        },
        {}, c.destructive ? ConfirmDialog::Role::Destructive : ConfirmDialog::Role::Plain);
}

LaunchRow* makeLaunchRow(AppModel& model, const LaunchItem& item, bool showWhy, QWidget* parent)
{
    // Ownership is worked out once here; later readings pass it to setItem.
    const bool own = LaunchRows::isOwn(item, OwnPaths::autostartEntry());
    // The model is captured by reference, so it must outlive the row and any confirmation it
    // opens; the callback hands the model's disableLaunchItem result to FutureReply::published.
    return new LaunchRow(item, showWhy, own, [&model](const LaunchItem& chosen) { FutureReply::published(model.disableLaunchItem(chosen)); },
                         parent);
}
