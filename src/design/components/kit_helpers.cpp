/*
 * Implements the shared helpers: wrapping tooltips, white plain-text labels, transparent grabs,
 * and the focus tools. focusChain is the base of the focus tools: cycleFocus steps through it, and
 * restoreFocus searches it for a control that matches a FocusMark. A caller takes that mark with
 * focusInside before rebuilding what is inside root, then passes it to restoreFocus afterwards.
 * showChecked stands apart: it sets a button's checked state without emitting signals.
 */
#include "design/components/kit_helpers.h"

#include "design/tokens/tone.h"

#include "design/components/focus_place.h"
#include "design/components/wrap_label.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Kit {

void setWrappingToolTip(QWidget* widget, const QString& plain)
{
    // An empty `plain` gives an empty tooltip, not "<qt></qt>". Escaping makes markup characters
    // in `plain` show as text.
    widget->setToolTip(plain.isEmpty() ? QString()
                                       : QStringLiteral("<qt>") + plain.toHtmlEscaped() + QStringLiteral("</qt>"));
    widget->setAccessibleDescription(plain);
}

QLabel* whiteLabel(const QFont& font, double alpha, bool wrap)
{
    auto* label = new WrapLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    paintInTone(label, Tone::fixed(white(alpha)));
    return label;
}

QPixmap grabTransparent(QWidget* widget) { return grabTransparent(widget, widget->rect()); }

QPixmap grabTransparent(QWidget* widget, const QRect& area)
{
    const qreal ratio = widget->devicePixelRatioF();
    // The size is in device pixels. For example, a 100×40 area at ratio 2 gives a 200×80 pixmap,
    // and setting its ratio makes it draw at 100×40 again.
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (!area.isEmpty())
        widget->render(&picture, QPoint(), QRegion(area), QWidget::DrawChildren);
    return picture;
}

QList<QWidget*> focusChain(QWidget* root)
{
    QList<QWidget*> chain;
    QWidget* w = root;
    do {
        // The walk starts after root and ends when it comes back to root, or once 200 controls are
        // collected.
        w = w->nextInFocusChain();
        if (w != root && root->isAncestorOf(w) && w->isVisibleTo(root) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    } while (w != root && chain.size() < 200);
    return chain;
}

bool cycleFocus(QWidget* root, bool next)
{
    const QList<QWidget*> chain = focusChain(root);
    if (chain.isEmpty()) {
        // With no control to move to, root itself takes the focus.
        root->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Worked example with count 3: from index 2, next gives (2+1)%3 = 0 and wraps to the first;
    // from 0, previous gives (0+2)%3 = 2, the last. With the focus outside the chain, next goes to
    // the first control and previous to the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

std::optional<FocusMark> focusInside(const QWidget* root)
{
    QWidget* focused = QApplication::focusWidget();
    if (!root || !focused || (focused != root && !root->isAncestorOf(focused)))
        return std::nullopt;
    // The mark holds names, not the pointer, so it still means something after the focused widget
    // is deleted in a rebuild.
    return FocusMark{focused->objectName(), focused->accessibleName()};
}

void restoreFocus(QWidget* root, const std::optional<FocusMark>& mark)
{
    if (!root || !mark)
        return;
    const QList<QWidget*> chain = focusChain(root);
    // The same control, else the control of that object name: a rebuild in
    // another language names it in that language.
    QWidget* found = nullptr;
    for (QWidget* w : chain) {
        // A match on both names wins and ends the search.
        if (w->objectName() == mark->objectName && w->accessibleName() == mark->accessibleName) {
            found = w;
            break;
        }
        // Only the first match on object name alone is kept as a fallback, while the loop goes on
        // looking for a match on both names.
        if (!found && !mark->objectName.isEmpty() && w->objectName() == mark->objectName)
            found = w;
    }
    if (!found && !chain.isEmpty())
        found = chain.first();
    if (found)
        FocusPlace::give(found);
    else if (root->focusPolicy() != Qt::NoFocus)
        root->setFocus(Qt::OtherFocusReason);
}

void showChecked(QAbstractButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return;
    const QSignalBlocker blocker(button);
    // Qt will not uncheck the checked button of an auto-exclusive group, so exclusivity is turned
    // off for the change and then put back. The blocker keeps the button's signals from firing
    // meanwhile.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

} // namespace Kit
