#include "screens/media/similar_card.h"

#include "design/components/accessible_buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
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
#include "screens/media/media_rows.h"
#include "screens/media/media_thumb.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAccessible>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kThumb = 120;
constexpr double kRadius = 0.22 * kThumb;
constexpr double kBorder = 2.5;
constexpr double kSymbol = 15;
// "Keep this" begins after the two symbol buttons.
constexpr double kKeepX = 2 * (kSymbol + 4 + 8);
// The smallest "Keep this" shrinks to before it wraps: 9 of its 11 pixels.
constexpr double kKeepMinimumScale = 9.0 / 11.0;

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)) * color.alphaF());
    return color;
}

QFont keepFont() { return systemFont(11, QFont::DemiBold); }

QFont badgeFont()
{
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
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(const QString& folder, const QString& alike, const QString& marked, const QString& saving)
    {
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

// A tile as assistive technology meets it: a check box, ticked when its
// photo goes to the quarantine (the photo that stays has no box), whose
// actions are the tile's controls, whichever of them the keyboard is on.
class PhotoTileAccessible : public QAccessibleWidget {
public:
    explicit PhotoTileAccessible(PhotoTile* tile) : QAccessibleWidget(tile, QAccessible::CheckBox) {}

    [[nodiscard]] PhotoTile* tile() const { return static_cast<PhotoTile*>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = !tile()->kept();
        s.checked = tile()->marked();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        for (const PhotoTile::Control control : tile()->actionControls())
            names << PhotoTile::actionName(control);
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        for (const PhotoTile::Control control : tile()->actionControls()) {
            if (action == PhotoTile::actionName(control)) {
                tile()->activate(control);
                return;
            }
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == QAccessibleActionInterface::toggleAction())
            return {u"Space"_s};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface* tileFactory(const QString&, QObject* object)
{
    auto* tile = qobject_cast<PhotoTile*>(object);
    return tile ? new PhotoTileAccessible(tile) : nullptr;
}

// A badge with a "·" breaks after it or not at all within its two parts.
QString badgeBreaks(const QString& text)
{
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
    return fitText(badgeBreaks(text), badgeFont(), kWidth, 1.0, 2);
}

FitResult PhotoTile::keepFit()
{
    return fitText(MediaRows::Texts::keepThis(), keepFont(), kWidth - kKeepX, kKeepMinimumScale, 2);
}

PhotoTile::Words PhotoTile::words()
{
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
        out.buttonsY = kThumb + 64;
    }
    out.buttonsH = twoLineKeep ? std::min(2 * QFontMetricsF(keepFont()).height() + 2, kHeight - out.buttonsY) : 20;
    return out;
}

PhotoTile::PhotoTile(const MediaFile& file, Actions actions, QWidget* parent)
    : QAbstractButton(parent), m_file(file), m_actions(std::move(actions)), m_thumb(this)
{
    // After the kit's buttons, so a tile is asked for first: it is no push button.
    static const bool installed = [] {
        AccessibleButtons::install();
        QAccessible::installFactory(tileFactory);
        return true;
    }();
    (void)installed;
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setObjectName(u"photo-tile"_s);
    m_markLook.setClamped(true);
    m_keptLook.setClamped(true);
    m_markLook.setOnStep([this] { update(); });
    m_keptLook.setOnStep([this] { update(); });
    setAccessibleName(accessibleTitle());
    // The mouse, the keys and assistive technology run their control
    // themselves; a click from elsewhere runs the control the keyboard is on.
    connect(this, &QAbstractButton::clicked, this, [this] { activate(focusedControl().value_or(Control::Thumb)); });
}

void PhotoTile::setState(bool kept, bool chosenByYou, bool marked, Anim anim)
{
    const bool markChanged = marked != m_marked;
    const bool keptChanged = kept != m_kept;
    m_kept = kept;
    m_chosenByYou = chosenByYou;
    m_marked = marked && !kept;
    const Curve curve = MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept);
    if (markChanged || m_markLook.target() != (m_marked ? 1.0 : 0.0))
        m_markLook.moveTo(m_marked ? 1.0 : 0.0, curve, anim);
    if (keptChanged || m_keptLook.target() != (m_kept ? 1.0 : 0.0))
        m_keptLook.moveTo(m_kept ? 1.0 : 0.0, curve, anim);
    const QList<Control> list = keyControls();
    if (m_focused >= list.size())
        m_focused = int(list.size()) - 1;
    setAccessibleName(accessibleTitle());
    setAccessibleDescription(badgeText());
    if ((markChanged || keptChanged) && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = markChanged;
        changed.checkable = keptChanged;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

QString PhotoTile::badgeText() const { return MediaRows::Texts::badge(MediaRows::badge(m_kept, m_chosenByYou, m_marked)); }

QList<PhotoTile::Control> PhotoTile::controls() const
{
    if (m_kept)
        return {Control::Thumb, Control::Preview, Control::Reveal};
    return {Control::Thumb, Control::Check, Control::Preview, Control::Reveal, Control::Keep};
}

QList<PhotoTile::Control> PhotoTile::keyControls() const
{
    if (m_kept)
        return {Control::Preview, Control::Reveal};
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
        return {0, words().buttonsY, kSymbol + 4, words().buttonsH};
    case Control::Reveal:
        return {kSymbol + 4 + 8, words().buttonsY, kSymbol + 4, words().buttonsH};
    case Control::Keep:
        return {kKeepX, words().buttonsY, kWidth - kKeepX, words().buttonsH};
    }
    return {};
}

std::optional<PhotoTile::Control> PhotoTile::controlAt(const QPointF& point) const
{
    // The checkbox lies on the thumbnail: it wins there.
    const QList<Control> list = controls();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (controlRect(*it).contains(point))
            return *it;
    }
    return std::nullopt;
}

QList<PhotoTile::Control> PhotoTile::actionControls() const
{
    if (m_kept)
        return {Control::Preview, Control::Reveal};
    return {Control::Check, Control::Keep, Control::Preview, Control::Reveal};
}

QString PhotoTile::actionName(Control control)
{
    switch (control) {
    case Control::Check:
        return QAccessibleActionInterface::toggleAction();
    case Control::Keep:
        return MediaRows::Texts::keepThis();
    case Control::Thumb:
    case Control::Preview:
        return MediaRows::Texts::preview();
    case Control::Reveal:
        return MediaRows::Texts::reveal();
    }
    return {};
}

std::optional<PhotoTile::Control> PhotoTile::focusedControl() const
{
    const QList<Control> list = keyControls();
    if (m_focused < 0 || m_focused >= list.size())
        return std::nullopt;
    return list.at(m_focused);
}

void PhotoTile::activate(Control control)
{
    if (!controls().contains(control))
        return;
    const auto run = [](const std::function<void()>& action) {
        if (action)
            action();
    };
    switch (control) {
    case Control::Thumb:
        run(m_actions.thumb);
        break;
    case Control::Check:
        run(m_actions.check);
        break;
    case Control::Preview:
        run(m_actions.preview);
        break;
    case Control::Reveal:
        run(m_actions.reveal);
        break;
    case Control::Keep:
        run(m_actions.keep);
        break;
    }
}

QString PhotoTile::controlName(Control control) const
{
    const QString name = Text::oneLine(fileName(m_file.url));
    switch (control) {
    case Control::Thumb:
        return m_kept ? MediaRows::Texts::preview() + u": "_s + name : name;
    case Control::Check:
        return MediaRows::Texts::choose() + u": "_s + name;
    case Control::Preview:
        return MediaRows::Texts::preview() + u": "_s + name;
    case Control::Reveal:
        return MediaRows::Texts::reveal() + u": "_s + name;
    case Control::Keep:
        return MediaRows::Texts::keepThis() + u": "_s + name;
    }
    return name;
}

QString PhotoTile::accessibleTitle() const
{
    // The control the keyboard is on while it is on one, else the photo.
    if (const auto control = focusedControl(); control && hasFocus())
        return controlName(*control);
    return Text::oneLine(fileName(m_file.url));
}

void PhotoTile::setFocused(int index)
{
    m_focused = index;
    setAccessibleName(accessibleTitle());
    update();
}

bool PhotoTile::focusNextPrevChild(bool next)
{
    // Tab walks the tile's controls before it leaves the tile.
    const int count = int(keyControls().size());
    const int to = m_focused + (next ? 1 : -1);
    if (hasFocus() && to >= 0 && to < count) {
        setFocused(to);
        return true;
    }
    return QAbstractButton::focusNextPrevChild(next);
}

void PhotoTile::focusInEvent(QFocusEvent* event)
{
    const int count = int(keyControls().size());
    if (event->reason() == Qt::BacktabFocusReason)
        setFocused(count - 1);
    else if (m_focused < 0)
        setFocused(0);
    else
        setAccessibleName(accessibleTitle());
    QAbstractButton::focusInEvent(event);
}

void PhotoTile::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_focused = -1;
    setAccessibleName(accessibleTitle());
    update();
    QAbstractButton::focusOutEvent(event);
}

void PhotoTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const auto control = focusedControl())
            activate(*control);
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PhotoTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        setDown(false);
        if (const auto control = controlAt(event->position()))
            activate(*control);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

bool PhotoTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        if (const auto control = controlAt(help->pos())) {
            if (*control == Control::Preview)
                tip = MediaRows::Texts::preview();
            else if (*control == Control::Reveal)
                tip = MediaRows::Texts::reveal();
            else if (*control == Control::Keep)
                tip = MediaRows::Texts::keepThisHelp();
            else if (*control == Control::Thumb)
                tip = fileName(m_file.url);
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), u"<qt>%1</qt>"_s.arg(tip.toHtmlEscaped()), this);
        return true;
    }
    return QAbstractButton::event(event);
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
    m_thumb.paint(p, thumb, m_file.url, FileKind::Image);

    const double mark = m_markLook.value(m_marked ? 1.0 : 0.0);
    const double keptLook = m_keptLook.value(m_kept ? 1.0 : 0.0);
    const QRectF edge = thumb.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    p.setBrush(Qt::NoBrush);
    if (keptLook > 0) {
        p.setPen(QPen(withAlpha(Brand::success(), keptLook), kBorder));
        p.drawRoundedRect(edge, kRadius - kBorder / 2, kRadius - kBorder / 2);
    }
    if (mark > 0 && !m_kept) {
        p.setPen(QPen(withAlpha(Brand::warning(), mark), kBorder));
        p.drawRoundedRect(edge, kRadius - kBorder / 2, kRadius - kBorder / 2);
    }

    if (m_kept) {
        const QRectF disc(6, 6, 22, 22);
        p.setPen(Qt::NoPen);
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

    const QColor blue = isDown() ? Theme::accent(Accent::Blue).darker(130) : Theme::accent(Accent::Blue);
    const auto symbolIn = [&](Control control, const QString& symbol) {
        const QRectF r = controlRect(control);
        Icons::paint(p, QRectF(r.left() + 2, r.center().y() - kSymbol / 2, kSymbol, kSymbol), symbol, blue);
    };
    symbolIn(Control::Preview, u"eye"_s);
    symbolIn(Control::Reveal, u"magnifyingglass"_s);
    if (!m_kept) {
        // A long translation shrinks a little, then takes two lines.
        FitLabel::paintFitted(p, controlRect(Control::Keep), keepFit(), keepFont(), Theme::accent(Accent::Blue),
                              Qt::AlignLeft | Qt::AlignVCenter);
    }

    if (hasFocus()) {
        if (const auto control = focusedControl()) {
            QRectF ring = controlRect(*control);
            if (*control == Control::Keep) {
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
            const double radius = *control == Control::Thumb ? kRadius : 5;
            p.drawRoundedRect(ring.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        }
    }
}

// ---- SimilarCard ----

SimilarCard::SimilarCard(AppModel& model, const SimilarGroup& group, Preview preview, QWidget* parent)
    : QWidget(parent), m_model(model), m_group(group), m_preview(std::move(preview))
{
    setObjectName(u"similar-card"_s);
    setFixedHeight(kHeight);
    auto* column = new QVBoxLayout(this);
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
    refreshMarks(Anim::Instant);
}

QSize SimilarCard::sizeHint() const { return {600, kHeight}; }

void SimilarCard::setGroup(const SimilarGroup& group)
{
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
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const double gap = 12;
    const double padX = 16;
    const double padY = 12;
    int x = int(padX);
    for (const MediaFile& file : std::as_const(m_group.files)) {
        const QString path = file.url;
        PhotoTile::Actions actions;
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
        actions.keep = [this, path] { m_model.keepInstead(m_group, path); };
        auto* tile = new PhotoTile(file, std::move(actions), m_row);
        tile->move(x, int(padY));
        tile->show();
        m_tiles.append(tile);
        x += PhotoTile::kWidth + int(gap);
    }
    m_row->setFixedSize(std::max(0, x - int(gap) + int(padX)), PhotoTile::kHeight + int(2 * padY));
}

void SimilarCard::refreshMarks(Anim anim)
{
    const QSet<QString>& selected = m_model.mediaSelected();
    for (PhotoTile* tile : std::as_const(m_tiles)) {
        const bool kept = tile->file().url == m_group.keep;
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
    return marked >= 1 ? MediaRows::Texts::marked(marked) : QString();
}

QString SimilarCard::savingText() const { return MediaRows::Texts::upTo(m_group.saving()); }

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
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Card::kRadius, Card::kRadius);
}
