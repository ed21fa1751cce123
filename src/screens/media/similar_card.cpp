/*
 * Draws one look-alike group as a card: a painted header (folder, alike count, marked count and
 * saving pill) above a strip of PhotoTiles that scrolls sideways, one tile per file. Each tile
 * paints its thumbnail, border, box or crown, badge, name, detail and button symbols itself.
 * PaintedButtons that draw nothing sit over those spots and take the focus, the keys and the
 * clicks. A click runs an action the card gave the tile, which asks the model to mark a path or
 * change the kept photo, or opens a preview. The model's answer comes back through refreshMarks,
 * which sets each tile's state and the header texts. setGroup rebuilds the tiles only when the
 * group's files change.
 */
#include "screens/media/similar_card.h"

#include "design/components/accessible_buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/kit_helpers.h"
#include "design/components/fit_label.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "platform/home_layout.h"
#include "screens/common/elided_label.h"
#include "screens/common/reveal_words.h"
#include "screens/media/media_rows.h"
#include "screens/media/media_thumb.h"
#include "screens/media/painted_button.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAccessible>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The thumbnail square's side; its corner radius is 0.22 × 120 = 26.4.
constexpr double kThumb = 120;
constexpr double kRadius = 0.22 * kThumb;
constexpr double kBorder = 2.5;
constexpr double kSymbol = 15;
// "Keep this" begins after the two symbol buttons.
constexpr double kKeepX = 2 * (kSymbol + 4 + 8);
// The smallest "Keep this" shrinks to before it wraps: 9 of its 11 pixels.
constexpr double kKeepMinimumScale = 9.0 / 11.0;

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// Multiplies the color's own alpha: a color at 0.8 with alpha 0.5 ends at 0.4. Alphas outside 0 to
// 1 are clamped first.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)) * color.alphaF());
    return color;
}

QFont keepFont() { return systemFont(11, QFont::DemiBold); }

QFont badgeFont()
{
    // The badge is bold at 9.5 points, with 0.5 pixel of extra letter spacing.
    QFont font = systemFont(9.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

// The strip: sideways only; a vertical wheel goes on to the page.
class Strip : public QScrollArea {
public:
    explicit Strip(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The row keeps the fixed size buildTiles gives it, so a row wider than the card scrolls
        // sideways instead of being squeezed.
        setWidgetResizable(false);
        // No stop of its own: Tab goes through the tiles, and the strip
        // scrolls to the one that takes the focus.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // A wheel turn whose vertical part is at least as large as its horizontal part is ignored,
        // so it reaches the page. (30, 120) scrolls the page; (120, 0) scrolls the strip.
        if (std::abs(delta.y()) >= std::abs(delta.x())) {
            event->ignore();
            return;
        }
        QScrollArea::wheelEvent(event);
    }
};

// The header row: folder, "· N alike", the marked count and the saving pill.
class CardHeader : public QWidget {
public:
    explicit CardHeader(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(26);
        // Clicks pass through to the card beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(const QString& folder, const QString& alike, const QString& marked, const QString& saving)
    {
        // The texts come in already formatted; only painting happens here.
        m_folder = folder;
        m_alike = alike;
        m_marked = marked;
        m_saving = saving;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // The content is laid out from both ends. On a 600-wide header, r runs from 16 to 584 and
        // the folder text starts at 39. An 80-wide pill leaves right at 504; a 60-wide marked
        // count brings it to 434, and the gap to 424. A 70-wide alike text then leaves 424 − 39 −
        // 10 − 70 = 305 for the elided folder.
        const QRectF r = QRectF(rect()).adjusted(16, 0, -16, 0);
        const double mid = r.center().y();
        double x = r.left();
        Icons::paint(p, QRectF(x, mid - 6, 13, 12), u"folder.fill"_s, Theme::quietBlue());
        x += 13 + 10;

        // From the right: the pill, then the marked count.
        const QFont pillFont = systemFont(12, QFont::Bold);
        QColor fill = Theme::accent(Accent::Blue);
        fill.setAlphaF(0.1F);
        const Pill::Style style{pillFont, Theme::accent(Accent::Blue), fill, 9, 4, {}};
        const QSizeF pill = Pill::sizeFor(m_saving, style);
        double right = r.right() - pill.width();
        Pill::paint(p, QRectF(right, mid - pill.height() / 2, pill.width(), pill.height()), m_saving, style);
        // With nothing marked, no count is drawn and its gap is skipped.
        if (!m_marked.isEmpty()) {
            const QFont markedFont = systemFont(11, QFont::DemiBold);
            const double w = QFontMetricsF(markedFont).horizontalAdvance(m_marked);
            right -= 10 + w;
            p.setFont(markedFont);
            p.setPen(Theme::accent(Accent::Warning));
            p.drawText(QRectF(right, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_marked);
        }
        right -= 10;

        const QFont alikeFont = systemFont(12);
        const double alikeWidth = QFontMetricsF(alikeFont).horizontalAdvance(m_alike);
        const QFont folderFont = systemFont(12.5, QFont::Medium);
        // The room never goes below 0, so a very narrow header elides the folder down to nothing.
        const double room = std::max(0.0, right - x - 10 - alikeWidth);
        const QString folder = ElidedLabel::elided(m_folder, QFontMetricsF(folderFont), room);
        const double folderWidth = QFontMetricsF(folderFont).horizontalAdvance(folder);
        p.setFont(folderFont);
        p.setPen(Theme::color(Adaptive::Ink));
        p.drawText(QRectF(x, 0, folderWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, folder);
        x += folderWidth + 10;
        p.setFont(alikeFont);
        p.setPen(Theme::color(Adaptive::InkSoft));
        p.drawText(QRectF(x, 0, alikeWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_alike);
    }

private:
    QString m_folder;
    QString m_alike;
    QString m_marked;
    QString m_saving;
};

// A badge with a "·" breaks after it or not at all within its two parts.
QString badgeBreaks(const QString& text)
{
    // Every space except the one right after the first "·" becomes non-breaking. "A B · C D" can
    // then only break as "A B ·" / "C D". A text without "·" is returned unchanged.
    const qsizetype dot = text.indexOf(u'·');
    if (dot < 0)
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == u' ' && i != dot + 1)
            out[i] = QChar::Nbsp;
    }
    return out;
}

} // namespace

// ---- PhotoTile ----

FitResult PhotoTile::badgeFit(const QString& text)
{
    // The minimum scale of 1.0 keeps the badge at full size; only the break into at most 2 lines
    // can change.
    return fitText(badgeBreaks(text), badgeFont(), kWidth, 1.0, 2);
}

FitResult PhotoTile::keepFit()
{
    // The keep label gets the width to the right of the two symbol buttons, from kKeepX = 2 × (15
    // + 4 + 8) = 54 to the tile's edge.
    return fitText(MediaRows::Texts::keepThis(), keepFont(), kWidth - kKeepX, kKeepMinimumScale, 2);
}

PhotoTile::Words PhotoTile::words()
{
    // The layout depends only on the texts, so every tile gets the same one. If any of the four
    // badges needs two lines, all tiles move their name, detail and buttons down and stay aligned.
    bool twoLineBadge = false;
    for (const MediaRows::Badge badge : {MediaRows::Badge::KeptByYou, MediaRows::Badge::KeptBest,
                                         MediaRows::Badge::Marked, MediaRows::Badge::LookAlike})
        twoLineBadge = twoLineBadge || badgeFit(MediaRows::Texts::badge(badge)).lines.size() > 1;
    const bool twoLineKeep = keepFit().lines.size() > 1;
    Words out;
    if (twoLineBadge) {
        const double badgeH = 2 * QFontMetricsF(badgeFont()).height() + 1;
        out.badge = {0, kThumb + 4, kWidth, badgeH};
        out.name = {0, out.badge.bottom() + 1, kWidth, 16};
        out.detail = {0, out.name.bottom() + 2, kWidth, 14};
        out.buttonsY = out.detail.bottom() + 2;
    } else {
        out.badge = {0, kThumb + 6, kWidth, 14};
        out.name = {0, kThumb + 24, kWidth, 16};
        out.detail = {0, kThumb + 44, kWidth, 14};
        // In one line, the badge sits at 126, the name at 144, the detail at 164 and the buttons
        // at 184.
        out.buttonsY = kThumb + 64;
    }
    // A two-line keep label gets two line heights plus 2, but never reaches past the tile's
    // bottom; otherwise the buttons are 20 high.
    out.buttonsH = twoLineKeep ? std::min(2 * QFontMetricsF(keepFont()).height() + 2, kHeight - out.buttonsY) : 20;
    return out;
}

PhotoTile::PhotoTile(const MediaFile& file, Actions actions, QWidget* parent)
    : QWidget(parent), m_file(file), m_actions(std::move(actions)), m_thumb(this)
{
    AccessibleButtons::install();
    // A group named by its photo, its badge said with it; the controls inside.
    AccessibleButtons::setRole(this, QAccessible::Grouping);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setObjectName(u"photo-tile"_s);
    const QString name = Text::shownName(fileName(m_file.url));
    setAccessibleName(name);

    // Made in reading order: the box on the thumbnail, then the row of buttons.
    m_check = new PaintedButton(this);
    m_check->setObjectName(u"photo-mark"_s);
    m_check->setCheckable(true);
    m_check->setAccessibleName(MediaRows::Texts::markFile(name));
    m_preview = new PaintedButton(this);
    m_preview->setObjectName(u"photo-preview"_s);
    m_preview->setAccessibleName(previewItemText(name));
    m_preview->setToolTip(MediaRows::Texts::preview());
    m_reveal = new PaintedButton(this);
    m_reveal->setObjectName(u"photo-reveal"_s);
    m_reveal->setAccessibleName(revealItemText(name));
    m_reveal->setToolTip(MediaRows::Texts::reveal());
    // Which photo of the group stays is one choice: a radio button on every
    // tile, checked on the one that stays (its crown).
    m_keep = new PaintedButton(this);
    m_keep->setObjectName(u"photo-keep"_s);
    m_keep->setCheckable(true);
    m_keep->setAutoExclusive(true);
    m_keep->setAccessibleName(MediaRows::Texts::keepFile(name));
    // Actions that were never set are skipped.
    const auto run = [](const std::function<void()>& action) {
        if (action)
            action();
    };
    connect(m_check, &QAbstractButton::clicked, this, [this, run] { run(m_actions.check); });
    connect(m_preview, &QAbstractButton::clicked, this, [this, run] { run(m_actions.preview); });
    connect(m_reveal, &QAbstractButton::clicked, this, [this, run] { run(m_actions.reveal); });
    // A click on the kept photo's choice asks the model nothing.
    connect(m_keep, &QAbstractButton::clicked, this, [this, run] {
        if (!m_kept)
            run(m_actions.keep);
    });
    // Focus-in events on these controls scroll the strip to this tile.
    for (QAbstractButton* button : {m_check, m_preview, m_reveal, m_keep})
        button->installEventFilter(this);

    m_markLook.setClamped(true);
    m_keptLook.setClamped(true);
    // Each animation step repaints the tile.
    m_markLook.setOnStep([this] { update(); });
    m_keptLook.setOnStep([this] { update(); });
    setAccessibleDescription(badgeText());
    placeControls();
}

void PhotoTile::setState(bool kept, bool chosenByYou, bool marked, Anim anim)
{
    const bool markChanged = marked != m_marked;
    const bool keptChanged = kept != m_kept;
    m_kept = kept;
    m_chosenByYou = chosenByYou;
    // A kept photo never counts as marked, whatever the selection holds.
    m_marked = marked && !kept;
    const Curve curve = MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept);
    // The look also moves when its target disagrees with the state, so a look left heading
    // elsewhere is pointed back.
    if (markChanged || m_markLook.target() != (m_marked ? 1.0 : 0.0))
        m_markLook.moveTo(m_marked ? 1.0 : 0.0, curve, anim);
    if (keptChanged || m_keptLook.target() != (m_kept ? 1.0 : 0.0))
        m_keptLook.moveTo(m_kept ? 1.0 : 0.0, curve, anim);
    // Each control keeps its name; the box and the choice show the model's state.
    Kit::showChecked(m_check, m_marked);
    Kit::showChecked(m_keep, m_kept);
    setAccessibleDescription(badgeText());
    // The controls' geometry and Tab order depend only on kept, so they are placed again only when
    // it flips.
    if (keptChanged)
        placeControls();
    update();
}

void PhotoTile::placeControls()
{
    // The photo that stays has no box; its choice is the crown, where the
    // box would be, and a click there previews the photo as the thumbnail does.
    m_check->setVisible(!m_kept);
    for (const Control control : {Control::Check, Control::Preview, Control::Reveal, Control::Keep})
        button(control)->setGeometry(controlRect(control).toAlignedRect());
    // On the kept tile the keep button lets mouse clicks through. A click on the crown therefore
    // reaches mouseReleaseEvent as a thumbnail click, and the card's thumb action previews the
    // kept photo.
    m_keep->setAttribute(Qt::WA_TransparentForMouseEvents, m_kept);
    m_keep->setToolTip(m_kept ? QString() : MediaRows::Texts::keepThisHelp());
    // Tab follows the reading order of the tile as it now is.
    using enum Control;
    // The kept tile starts with its crown; the hidden box stays last in the order.
    const QList<Control> order = m_kept ? QList<Control>{Keep, Preview, Reveal, Check}
                                        : QList<Control>{Check, Preview, Reveal, Keep};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(button(order.at(i - 1)), button(order.at(i)));
}

QString PhotoTile::badgeText() const { return MediaRows::Texts::badge(MediaRows::badge(m_kept, m_chosenByYou, m_marked)); }

// The box is hidden on the kept tile, so it is left out of the focus search.
QList<PhotoTile::Control> PhotoTile::keyControls() const
{
    if (m_kept)
        return {Control::Keep, Control::Preview, Control::Reveal};
    return {Control::Check, Control::Preview, Control::Reveal, Control::Keep};
}

QRectF PhotoTile::controlRect(Control control) const
{
    switch (control) {
    case Control::Thumb:
        return {0, 0, kThumb, kThumb};
    case Control::Check:
        return {6, 6, 24, 24};
    case Control::Preview:
        // The buttons sit side by side: preview at x 0 and reveal at 15 + 4 + 8 = 27, each 19
        // wide.
        return {0, words().buttonsY, kSymbol + 4, words().buttonsH};
    case Control::Reveal:
        return {kSymbol + 4 + 8, words().buttonsY, kSymbol + 4, words().buttonsH};
    case Control::Keep:
        if (m_kept)
            return {6, 6, 22, 22}; // the crown
        return {kKeepX, words().buttonsY, kWidth - kKeepX, words().buttonsH};
    }
    return {};
}

QAbstractButton* PhotoTile::button(Control control) const
{
    switch (control) {
    case Control::Thumb:
        return nullptr;
    case Control::Check:
        return m_check;
    case Control::Preview:
        return m_preview;
    case Control::Reveal:
        return m_reveal;
    case Control::Keep:
        return m_keep;
    }
    return nullptr;
}

// Tells the paint which control should get the focus ring.
std::optional<PhotoTile::Control> PhotoTile::focusedControl() const
{
    for (const Control control : keyControls()) {
        if (button(control)->hasFocus())
            return control;
    }
    return std::nullopt;
}

bool PhotoTile::eventFilter(QObject* watched, QEvent* event)
{
    // The strip scrolls to the tile whose control takes the keyboard.
    if (event->type() == QEvent::FocusIn) {
        // The first scroll area above the tile is the strip (through the row and the strip's
        // viewport), not the page. The 16-pixel margin shows a little of the next tile. The event
        // is still passed on.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(this, 16, 0);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PhotoTile::mouseReleaseEvent(QMouseEvent* event)
{
    // The controls take their own clicks: what reaches the tile is the thumbnail's.
    if (event->button() == Qt::LeftButton && controlRect(Control::Thumb).contains(event->position())) {
        if (m_actions.thumb)
            m_actions.thumb();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool PhotoTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The controls show their own; the thumbnail shows the photo's name.
        auto* help = static_cast<QHelpEvent*>(event);
        if (controlRect(Control::Thumb).contains(help->pos()))
            QToolTip::showText(help->globalPos(), u"<qt>%1</qt>"_s.arg(fileName(m_file.url).toHtmlEscaped()), this);
        else
            QToolTip::hideText();
        // Returning true keeps the base class from showing a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

//  +----------------+   thumbnail 120, border inside its edge;
//  |[x]             |   crown or checkbox at the top-leading corner
//  |                |
//  +----------------+
//  BADGE
//  name.jpg
//  12.2 MP · 3 MB
//  (eye) (glass) Keep this
void PhotoTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF thumb(0, 0, kThumb, kThumb);
    // The thumbnail is painted first so the border, box and crown lie on top.
    m_thumb.paint(p, thumb, m_file.url, FileKind::Image);

    const double mark = m_markLook.value(m_marked ? 1.0 : 0.0);
    const double keptLook = m_keptLook.value(m_kept ? 1.0 : 0.0);
    // The edge is inset by half the 2.5-pixel stroke so the border lies inside the square. The
    // radius shrinks by the same amount so the curve follows the thumbnail's corner.
    const QRectF edge = thumb.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    p.setBrush(Qt::NoBrush);
    if (keptLook > 0) {
        p.setPen(QPen(withAlpha(Brand::success(), keptLook), kBorder));
        p.drawRoundedRect(edge, kRadius - kBorder / 2, kRadius - kBorder / 2);
    }
    // The m_kept test also keeps a mark that is still fading out off the kept photo.
    if (mark > 0 && !m_kept) {
        p.setPen(QPen(withAlpha(Brand::warning(), mark), kBorder));
        p.drawRoundedRect(edge, kRadius - kBorder / 2, kRadius - kBorder / 2);
    }

    if (m_kept) {
        const QRectF disc(6, 6, 22, 22);
        p.setPen(Qt::NoPen);
        // The disc's alpha is 0.45 × keptLook, held at or above 0.45 × 0.3 = 0.135 while the crown
        // fades in.
        p.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(0.45 * std::max(0.3, keptLook))));
        p.drawEllipse(disc);
        Icons::paint(p, disc.adjusted(5, 5, -5, -5), u"crown.fill"_s, Brand::gold());
    } else {
        const QRectF plate = controlRect(Control::Check);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.85F));
        p.drawRoundedRect(plate, 6, 6);
        QStyleOptionButton box;
        box.initFrom(this);
        box.rect = plate.adjusted(4, 4, -4, -4).toAlignedRect();
        // Focus is taken out of the style's state because the ring is drawn below for whichever
        // control has the focus.
        box.state = (box.state & ~QStyle::State_HasFocus) | QStyle::State_Enabled
                    | (m_marked ? QStyle::State_On : QStyle::State_Off);
        // The plate is light in either appearance: the box keeps its light look.
        box.palette = QPalette(QColor(0xf4, 0xf5, 0xf7));
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
    }

    const Words placed = words();
    const QColor badgeColor = m_kept ? Theme::accent(Accent::Success) : (m_marked ? Theme::accent(Accent::Warning) : Theme::color(Adaptive::InkSoft));
    FitLabel::paintFitted(p, placed.badge, badgeFit(badgeText()), badgeFont(), badgeColor,
                          Qt::AlignLeft | Qt::AlignVCenter);

    const QFont nameFont = systemFont(11.5, QFont::Medium);
    p.setFont(nameFont);
    p.setPen(Theme::color(Adaptive::Ink));
    p.drawText(placed.name, Qt::AlignLeft | Qt::AlignVCenter,
               ElidedLabel::elided(fileName(m_file.url), QFontMetricsF(nameFont), kWidth));

    const QFont detailFont = systemFont(10.5);
    p.setFont(detailFont);
    p.setPen(Theme::color(Adaptive::InkSoft));
    p.drawText(placed.detail, Qt::AlignLeft | Qt::AlignVCenter,
               ElidedLabel::elided(MediaRows::Texts::photoDetail(m_file.pixels, m_file.bytes),
                                   QFontMetricsF(detailFont), kWidth));

    const auto blue = [this](Control control) {
        // A pressed symbol is drawn in a darker blue, at 1/1.3 of its brightness.
        return button(control)->isDown() ? Theme::accent(Accent::Blue).darker(130) : Theme::accent(Accent::Blue);
    };
    const auto symbolIn = [&](Control control, const QString& symbol) {
        const QRectF r = controlRect(control);
        Icons::paint(p, QRectF(r.left() + 2, r.center().y() - kSymbol / 2, kSymbol, kSymbol), symbol, blue(control));
    };
    symbolIn(Control::Preview, u"eye"_s);
    symbolIn(Control::Reveal, u"magnifyingglass"_s);
    if (!m_kept) {
        // A long translation shrinks a little, then takes two lines.
        FitLabel::paintFitted(p, controlRect(Control::Keep), keepFit(), keepFont(), blue(Control::Keep),
                              Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (const auto control = focusedControl()) {
        QRectF ring = controlRect(*control);
        // The ring around "Keep this" shrinks to the widest fitted line plus 4, so a 40-pixel text
        // in a wider area gets a 44-pixel ring.
        if (*control == Control::Keep && !m_kept) {
            const FitResult keep = keepFit();
            QFont font = keepFont();
            font.setPixelSize(keep.pixelSize);
            double w = 0;
            for (const QString& line : keep.lines)
                w = std::max(w, QFontMetricsF(font).horizontalAdvance(line));
            ring.setWidth(std::min(ring.width(), w + 4));
        }
        p.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
        p.setBrush(Qt::NoBrush);
        // The crown's ring is a circle 1.5 pixels outside the disc.
        if (*control == Control::Keep && m_kept)
            p.drawEllipse(ring.adjusted(-1.5, -1.5, 1.5, 1.5));
        else
            p.drawRoundedRect(ring.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
}

// ---- SimilarCard ----

SimilarCard::SimilarCard(AppModel& model, const SimilarGroup& group, Preview preview, QWidget* parent)
    : QWidget(parent), m_model(model), m_group(group), m_preview(std::move(preview))
{
    setObjectName(u"similar-card"_s);
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
    // The 14-pixel top margin sits above the header; the strip takes all the remaining height.
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(0);
    m_header = new CardHeader(this);
    column->addWidget(m_header);
    m_strip = new Strip(this);
    m_row = new QWidget;
    m_strip->setWidget(m_row);
    // The card shows through (setWidget turned filling on).
    m_row->setAutoFillBackground(false);
    column->addWidget(m_strip, 1);
    buildTiles();
    // The first state is set with no animation, so a new card does not fade its marks in.
    refreshMarks(Anim::Instant);
}

QSize SimilarCard::sizeHint() const { return {600, kHeight}; }

void SimilarCard::setGroup(const SimilarGroup& group)
{
    // An equal group changes nothing. With the same files, only the states and the header change;
    // otherwise the tiles are made again.
    if (group == m_group)
        return;
    const bool sameFiles = group.files == m_group.files;
    m_group = group;
    if (!sameFiles)
        buildTiles();
    refreshMarks();
}

void SimilarCard::buildTiles()
{
    // The old tiles are deleted at once, before the new ones are placed.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const double gap = 12;
    const double padX = 16;
    const double padY = 12;
    int x = int(padX);
    for (const MediaFile& file : std::as_const(m_group.files)) {
        const QString path = file.url;
        PhotoTile::Actions actions;
        // A click on the kept photo's thumbnail previews it; a click on any other thumbnail flips
        // its mark through the model.
        actions.thumb = [this, path] {
            if (path == m_group.keep) {
                if (m_preview)
                    m_preview(path);
            } else {
                m_model.mark(path, !m_model.isMarked(path, true), true);
            }
        };
        actions.check = [this, path] { m_model.mark(path, !m_model.isMarked(path, true), true); };
        actions.preview = [this, path] {
            if (m_preview)
                m_preview(path);
        };
        // A vanished file: the file manager is asked all the same, nothing is reported.
        actions.reveal = [path] { FileReveal::show({path}); };
        // The card's current group copy goes to the model along with the chosen path.
        actions.keep = [this, path] { m_model.keepInstead(m_group, path); };
        auto* tile = new PhotoTile(file, std::move(actions), m_row);
        tile->move(x, int(padY));
        tile->show();
        m_tiles.append(tile);
        x += PhotoTile::kWidth + int(gap);
    }
    // The row's width is x − 12 + 16. Three tiles of width W give 16 + 3(W + 12) − 12 + 16 = 3W +
    // 44; an empty group gives 20.
    m_row->setFixedSize(std::max(0, x - int(gap) + int(padX)), PhotoTile::kHeight + int(2 * padY));
}

void SimilarCard::refreshMarks(Anim anim)
{
    const QSet<QString>& selected = m_model.mediaSelected();
    for (PhotoTile* tile : std::as_const(m_tiles)) {
        const bool kept = tile->file().url == m_group.keep;
        // The kept photo never shows as marked, even if the selection holds its path.
        tile->setState(kept, m_group.chosenByYou, !kept && selected.contains(tile->file().url), anim);
    }
    static_cast<CardHeader*>(m_header)->set(folderText(), MediaRows::Texts::alike(m_group.files.size()), markedText(),
                                            savingText());
}

PhotoTile* SimilarCard::tile(const QString& path) const
{
    for (PhotoTile* tile : m_tiles) {
        if (tile->file().url == path)
            return tile;
    }
    return nullptr;
}

QString SimilarCard::markedText() const
{
    const int marked = MediaRows::markedInGroup(m_group, m_model.mediaSelected());
    // With nothing marked the text is empty, and the header draws no count.
    return marked >= 1 ? MediaRows::Texts::marked(marked) : QString();
}

QString SimilarCard::savingText() const { return MediaRows::Texts::upTo(m_group.saving()); }

// The folder shown is that of the kept photo, relative to the home folder.
QString SimilarCard::folderText() const { return PrettyPath::folder(m_group.keep, HomeLayout::home()); }

void SimilarCard::paintEvent(QPaintEvent*)
{
    // A light container: the card's fill and hairline, no shadow of its own.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::color(Adaptive::Card);
    fill.setAlphaF(0.85F);
    p.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    p.setBrush(fill);
    // The rectangle is inset by half a pixel so the 1-pixel hairline falls on whole pixels. The
    // card's fill is 85 % opaque.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Card::kRadius, Card::kRadius);
}
