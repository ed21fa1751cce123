/*
 * Builds a screen's frame: an outer column holding a scroll area and, below it, a place for the
 * action bar. The scrolled page pads an optional header, a nested column for the screen's blocks
 * and a final stretch. setPill shows or hides the pill made in the header's accessory row.
 * showBodyOf swaps one body widget at a time inside a layout placed once in the column. showBar
 * makes, updates or removes a single ActionBar.
 */
#include "screens/common/screen_frame.h"

#include "design/components/cached_scroll_bar.h"
#include "design/components/chips.h"
#include "design/components/focus_place.h"
#include "design/components/world_header.h"
#include "design/tokens/world.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ScreenFrame::ScreenFrame(const QString& objectName, std::optional<Header> header, QWidget* parent, int spacing)
    : QWidget(parent), m_scroll(new QScrollArea(this))
{
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    m_scroll->viewport()->setAutoFillBackground(false);
    // No Tab stop of its own: the keyboard reaches the page's controls, the
    // page scrolls to the one in focus, and Page Up and Page Down pass from
    // it to the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    if (header)
        m_scroll->setAccessibleName(header->module.title());
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(28, 28, 28, 28);
    page->setSpacing(spacing);

    if (header) {
        content->setObjectName(header->module.rawValue() + u"-content"_s);
        QWidget* accessory = nullptr;
        m_pillPlace = header->pill;
        // With PillPlace::None no accessory is made, so m_pill stays null and setPill returns at
        // once.
        if (m_pillPlace != PillPlace::None) {
            accessory = new QWidget(content);
            auto* row = new QHBoxLayout(accessory);
            row->setContentsMargins(0, 0, 0, 0);
            m_pill = new WorldPill(QString(), accessory);
            m_pill->setObjectName(header->module.rawValue() + u"-pill"_s);
            // The pill stays hidden until setPill gives it a text.
            m_pill->hide();
            row->addWidget(m_pill);
            row->addStretch(1);
        }
        m_header = new WorldHeader(World::of(header->module), header->title, header->subtitle, header->pose, 190,
                                   accessory, content);
        // Where the keyboard lands when the page has no control left.
        FocusPlace::markHeading(m_header->titleLabel());
        page->addWidget(m_header);
    }
    // Blocks go in this nested column, so they stay above the page's stretch whatever order they
    // are added in.
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
    page->addLayout(m_column);
    page->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    // The window's ground shows through (setWidget turned filling on).
    content->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    m_barPlace = new QVBoxLayout;
    m_barPlace->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_barPlace);
}

QString ScreenFrame::pillText() const { return m_pill && !m_pill->isHidden() ? m_pill->text() : QString(); }

void ScreenFrame::setPill(const QString& text)
{
    if (!m_pill)
        return;
    m_pill->setVisible(!text.isEmpty());
    // Under ClosesUp the whole accessory row hides with the pill; under Kept the row itself stays
    // shown.
    if (m_pillPlace == PillPlace::ClosesUp)
        m_pill->parentWidget()->setVisible(!text.isEmpty());
    // An empty text leaves the old words in the hidden pill.
    if (!text.isEmpty())
        m_pill->setText(text);
}

void ScreenFrame::placeBody()
{
    // The place is made once: every later body reuses the same layout at its first position.
    if (m_bodyPlace)
        return;
    m_bodyPlace = new QVBoxLayout;
    m_bodyPlace->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_bodyPlace);
}

bool ScreenFrame::showBodyOf(int kind, const std::function<QWidget*()>& make)
{
    // The same kind with a live body returns false without calling make. Once the body is deleted
    // and the QPointer is null, the same kind can be made again.
    if (m_bodyKind == kind && m_body)
        return false;
    placeBody();
    QPointer<QWidget> before = m_body;
    m_bodyKind = kind;
    m_body = make();
    // The new body is added before the old one is hidden, so the place never stands empty between
    // them.
    m_bodyPlace->addWidget(m_body);
    if (before) {
        // The keyboard on the body before goes straight to the new one's
        // first control, if it has one; else hiding the old hands it on.
        if (before->isAncestorOf(QApplication::focusWidget())) {
            // The new body is shown now so it can take focus at once.
            m_body->show();
            if (QWidget* first = FocusPlace::entry(m_body))
                FocusPlace::give(first);
        }
        before->hide();
        before->deleteLater();
    }
    return true;
}

void ScreenFrame::showBar(const std::optional<Bar>& bar)
{
    if (!bar) {
        if (m_bar) {
            m_bar->hide();
            m_bar->deleteLater();
            m_bar = nullptr;
        }
        return;
    }
    if (!m_bar) {
        // Later calls reach only setState, with text, button and enabled, plus setWorking. The
        // objectName, secondary and action keep their first values.
        m_bar = new ActionBar(bar->text, bar->button, bar->enabled, bar->secondary, bar->action);
        m_bar->setObjectName(bar->objectName);
        m_barPlace->addWidget(m_bar);
    } else {
        m_bar->setState(bar->text, bar->button, bar->enabled);
    }
    // This runs on both paths, so each call's working words reach the bar.
    m_bar->setWorking(bar->working);
}
