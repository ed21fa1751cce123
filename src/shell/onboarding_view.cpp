#include "shell/onboarding_view.h"

#include "design/components/chips.h"
#include "design/components/decoration.h"
#include "design/components/home_pieces.h"
#include "design/components/kit_helpers.h"
#include "design/components/painted.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "design/motion/motion_gate.h"
#include "design/motion/transitions.h"
#include "design/painters/picture_cache.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "shell/onboarding_scenes.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <array>
#include <cmath>
#include <utility>

namespace OnboardingParts {

namespace {

constexpr int kStage = 380;
constexpr int kColumn = 460;
constexpr int kPad = 48;
constexpr int kGap = 40;
constexpr double kTileEnterScale = 0.6;
constexpr double kRobotEnterScale = 0.9;
constexpr double kFieldEdge = 1.5;

struct TileSpec {
    const char16_t* symbol;
    double size;
    double degrees;
    QPointF offset;
};
constexpr std::array<TileSpec, 3> kTiles{{
    {u"photo.fill", 58, -10, {-150, -60}},
    {u"folder.fill", 66, 8, {-128, 90}},
    {u"app.dashed", 50, -6, {150, 100}},
}};

QLabel* whiteLabel(const QString& text, const QFont& font, double alpha)
{
    QLabel* label = Kit::whiteLabel(font, alpha);
    label->setText(text);
    return label;
}

// A painted text button in white: the Skip corner and the optional link of
// the last scene (with a symbol, wrapping). `backed` lays a capsule of the
// backdrop's backing under the words: the corner sits where the gradient is
// lightest.
class TextButton : public QAbstractButton {
public:
    static constexpr double kBackingPadX = 10;

    TextButton(const QString& text, const QString& symbol, const QFont& font, double alpha, bool backed = false,
               QWidget* parent = nullptr)
        : QAbstractButton(parent), m_symbol(symbol), m_font(font), m_alpha(alpha), m_backed(backed),
          m_press([this] { update(); })
    {
        setText(text);
        setAccessibleName(text);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        connect(this, &QAbstractButton::pressed, this, [this] { m_press.setPressed(true); });
        connect(this, &QAbstractButton::released, this, [this] { m_press.setPressed(false); });
    }

    void setLabel(const QString& text)
    {
        setText(text);
        setAccessibleName(text);
        updateGeometry();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font);
        const double lead = m_symbol.isEmpty() ? 0 : 22;
        if (m_symbol.isEmpty()) {
            const double pad = m_backed ? 2 * kBackingPadX : 8;
            return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + pad)),
                         static_cast<int>(std::ceil(metrics.height())) + (m_backed ? 12 : 8));
        }
        const QRectF r = metrics.boundingRect(QRectF(0, 0, kColumn - lead, 1000), Qt::TextWordWrap, text());
        return QSize(kColumn, static_cast<int>(std::ceil(r.height())) + 8);
    }

protected:
    bool event(QEvent* event) override
    {
        if (const std::optional<bool> hover = Kit::hoverEdge(event)) {
            m_hovered = *hover;
            update();
        }
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const PressStyle::Look press = m_press.look();
        p.setOpacity(press.opacity);
        p.setTransform(Kit::scaledAbout(QRectF(rect()).center(), press.scale));
        const QColor ink = Kit::white(m_hovered ? 1.0 : m_alpha);
        QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (m_backed) {
            const QRectF capsule(rect());
            p.setPen(Qt::NoPen);
            p.setBrush(WorldBackdrop::backing());
            p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
            r = capsule.adjusted(kBackingPadX, 0, -kBackingPadX, 0);
        }
        if (!m_symbol.isEmpty()) {
            Icons::paint(p, QRectF(r.left(), r.top() + 1, 16, 16), m_symbol, ink);
            r.setLeft(r.left() + 22);
        }
        p.setFont(m_font);
        p.setPen(ink);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        if (hasFocus()) {
            p.setPen(QPen(Kit::white(0.7), 1.5));
            p.setBrush(Qt::NoBrush);
            const double radius = m_backed ? height() / 2.0 - 1 : 6;
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        }
    }

private:
    QString m_symbol;
    QFont m_font;
    double m_alpha;
    bool m_backed;
    bool m_hovered = false;
    PressStyle m_press;
};

// The name field: its Return steps forward once and goes no further.
class NameField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onSubmit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            if (onSubmit)
                onSubmit();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// "Safe" in its colour on a white capsule.
QWidget* chip(const QString& text, const QColor& color)
{
    const QFont font = systemFont(12.5, QFont::Bold);
    const QFontMetricsF metrics(font);
    const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(text) + 22)),
                     static_cast<int>(std::ceil(metrics.height() + 10)));
    auto* w = new Painted(size, [text, color, font](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(font);
        p.setPen(color);
        p.drawText(r, Qt::AlignCenter, text);
    });
    w->setFixedSize(size);
    w->setAccessibleName(text);
    return w;
}

} // namespace

// The stage: halo, ring, scene 1's tiles and the mascot. The live robot
// (scene 0) and the posed robot (scenes 1–3) come and go with a fade and a
// scale from 0.9, painted from grabs; between scenes 1 to 3 the one robot
// stays and only changes pose (with its own hop).
class Stage : public QWidget {
public:
    Stage(OnboardingView* view, QWidget* parent)
        : QWidget(parent), m_view(view), m_live(new LiveRobotView(230, EyeMood::Happy, this)),
          m_robot(new RobotView(Pose::Buscando, 250, 6, this))
    {
        setFixedSize(kStage, kStage);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Decoration::hideFromAccessibility(this);
        for (QWidget* robot : {static_cast<QWidget*>(m_live), static_cast<QWidget*>(m_robot)}) {
            robot->resize(robot->sizeHint());
            robot->move((kStage - robot->width()) / 2, (kStage - robot->height()) / 2);
        }
    }

    [[nodiscard]] LiveRobotView* live() const { return m_live; }
    [[nodiscard]] RobotView* robot() const { return m_robot; }

    void setScene(int from, int to, const std::optional<Pose>& pose, bool animate)
    {
        m_tilesFrom = animate ? from == 1 : to == 1;
        m_tilesTo = to == 1;
        const bool fromLive = from == 0;
        const bool toLive = to == 0;
        if (pose)
            m_robot->setPose(*pose, animate && !fromLive ? Anim::Normal : Anim::Instant);
        m_ghostOut = {};
        m_ghostIn = {};
        if (animate && fromLive != toLive) {
            QWidget* out = fromLive ? static_cast<QWidget*>(m_live) : m_robot;
            QWidget* in = toLive ? static_cast<QWidget*>(m_live) : m_robot;
            m_ghostOut = Kit::grabTransparent(out);
            m_outRect = QRectF(out->geometry());
            in->show();
            m_ghostIn = Kit::grabTransparent(in);
            m_inRect = QRectF(in->geometry());
            out->hide();
            in->hide();
        } else {
            land();
        }
        update();
    }

    // The step's run ended: the live widgets take over from the grabs.
    void land()
    {
        m_ghostOut = {};
        m_ghostIn = {};
        m_tilesFrom = m_tilesTo;
        const bool live = m_view->index() == 0;
        m_live->setVisible(live);
        m_robot->setVisible(!live);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Only pictures are drawn here, all with clear borders: no edge
        // antialiasing, which would send each turned or scaled copy down
        // Qt's slowest path.
        QPainter p(this);
        const QPointF c(kStage / 2.0, kStage / 2.0);
        PictureCache::forEachClipRect(p, [&] { p.drawPixmap(QPointF(0, 0), haloAndRing(Shadow::deviceRatio(p))); });
        p.setRenderHint(QPainter::SmoothPixmapTransform);

        const double t = m_view->progress();
        const bool reduce = MotionGate::instance().reduceMotion();
        const double tiles = (m_tilesFrom ? 1.0 - t : 0.0) + (m_tilesTo ? t : 0.0);
        const double shown = m_tilesFrom && m_tilesTo ? 1.0 : tiles;
        if (shown > 0.0) {
            const double scale = reduce ? 1.0 : kTileEnterScale + (1 - kTileEnterScale) * shown;
            for (const TileSpec& tile : kTiles) {
                const QPointF at = c + tile.offset;
                p.save();
                p.setOpacity(shown);
                p.translate(at);
                p.scale(scale, scale);
                GlassTile::paintTurned(p, QPointF(0, 0), tile.size, tile.degrees, QString::fromUtf16(tile.symbol));
                p.restore();
            }
        }
        paintGhost(p, m_ghostOut, m_outRect, 1.0 - t, reduce);
        paintGhost(p, m_ghostIn, m_inRect, t, reduce);
    }

private:
    // The halo and the ring never change: drawn once, then copied each frame.
    static QPixmap haloAndRing(qreal dpr)
    {
        const QString key = QStringLiteral("onboarding-halo|%1").arg(dpr);
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        QImage image(QSize(kStage, kStage) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            const QPointF c(kStage / 2.0, kStage / 2.0);
            QRadialGradient halo(c, 190);
            halo.setColorAt(20.0 / 190.0, Kit::white(0.4));
            halo.setColorAt(1, Kit::white(0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(c, 190, 190);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Kit::white(0.2), 2));
            p.drawEllipse(c, 150, 150);
        }
        pixmap = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    static void paintGhost(QPainter& p, const QPixmap& ghost, const QRectF& rect, double shown, bool reduce)
    {
        if (ghost.isNull() || shown <= 0.0)
            return;
        p.save();
        p.setOpacity(shown);
        const double scale = reduce ? 1.0 : kRobotEnterScale + (1 - kRobotEnterScale) * shown;
        p.setTransform(Kit::scaledAbout(rect.center(), scale), true);
        p.drawPixmap(rect, ghost, QRectF(ghost.rect()));
        p.restore();
    }

    OnboardingView* m_view;
    LiveRobotView* m_live;
    RobotView* m_robot;
    bool m_tilesFrom = false;
    bool m_tilesTo = false;
    QPixmap m_ghostOut;
    QPixmap m_ghostIn;
    QRectF m_outRect;
    QRectF m_inRect;
};

// Keeps a live widget and everything in it from drawing while its picture
// stands in for it: it stays shown, in its place, in the focus chain and in
// the accessibility tree, and whatever its parent draws shows through.
class PaintHold : public QObject {
public:
    void hold(QWidget* widget)
    {
        release();
        m_held = widget;
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    void release()
    {
        if (!m_held)
            return;
        m_held->removeEventFilter(this);
        for (QWidget* child : m_held->findChildren<QWidget*>())
            child->removeEventFilter(this);
        m_held->update();
        m_held = nullptr;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }

private:
    QPointer<QWidget> m_held;
};

// The text column: counter, the text block (title, body, extras), an 8 gap
// and the controls. A step slides the block: the old one leaves and the new
// one enters as grabbed pictures, then the live block draws itself again.
class Column : public QWidget {
public:
    Column(OnboardingView* view, QWidget* parent) : QWidget(parent), m_view(view)
    {
        setMaximumWidth(kColumn + 2 * static_cast<int>(HeroButton::kMargin));
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        // The column takes its full width and centres its content in the height.
        outer->addStretch(1);
        const int inset = static_cast<int>(HeroButton::kMargin);
        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(inset, 0, inset, 0);
        texts->setSpacing(18);
        QFont counter = systemFont(12, QFont::Bold);
        counter.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        m_counter = whiteLabel(QString(), counter, 0.8);
        m_counter->setObjectName(QStringLiteral("onboardingCounter"));
        texts->addWidget(m_counter);
        m_holder = new QWidget;
        m_holderLayout = new QVBoxLayout(m_holder);
        m_holderLayout->setContentsMargins(0, 0, 0, 0);
        texts->addWidget(m_holder);
        texts->addSpacing(8);
        m_dots = new Painted(QSize(26 + 3 * 8 + 3 * 7, 8), [this](QPainter& p, const QRectF& r) { paintDots(p, r); });
        m_dots->setFixedSize(m_dots->sizeHint());
        Decoration::hideFromAccessibility(m_dots);
        texts->addWidget(m_dots);
        outer->addLayout(texts);
        // The buttons' own margin (room for their glow) takes the place of
        // the text's inset, so the capsules line up with the text.
        outer->addSpacing(std::max(0, 22 - inset));
        m_buttons = new QHBoxLayout;
        m_buttons->setContentsMargins(0, 0, 0, 0);
        m_buttons->setSpacing(std::max(0, 12 - 2 * inset));
        m_buttons->addStretch(1);
        outer->addLayout(m_buttons);
        outer->addStretch(1);
    }

    [[nodiscard]] QHBoxLayout* buttons() const { return m_buttons; }
    [[nodiscard]] QWidget* block() const { return m_block; }
    // The block that left, until dropLeaving().
    [[nodiscard]] QWidget* leaving() const { return m_leaving; }

    // The new block takes the old one's place. While the step runs the new
    // block is live, in its place and able to take the keyboard, but only
    // its sliding picture is drawn; the old block stays until dropLeaving(),
    // so the keyboard can move to the new scene before anything it was on
    // disappears.
    void setScene(int index, QWidget* block, bool animate)
    {
        m_counter->setText(OnboardingScene::counter(index));
        m_ghostOut = {};
        m_ghostIn = {};
        dropLeaving();
        if (m_block) {
            if (animate && m_block->isVisible()) {
                m_ghostOut = Kit::grabTransparent(m_block);
                m_outRect = QRectF(QRect(m_block->mapTo(this, QPoint(0, 0)), m_block->size()));
            }
            m_holderLayout->removeWidget(m_block);
            m_leaving = m_block;
        }
        m_block = block;
        m_holderLayout->addWidget(block);
        block->show();
        // Laid out now, so the grab below has the block's real size.
        if (QWidget* view = parentWidget(); view && view->layout())
            view->layout()->activate();
        layout()->activate();
        if (animate && isVisible()) {
            m_ghostIn = Kit::grabTransparent(block);
            m_inRect = QRectF(QRect(block->mapTo(this, QPoint(0, 0)), block->size()));
            m_hold.hold(block);
        }
        update();
    }

    // The block that left goes: after the keyboard has moved on from it.
    void dropLeaving()
    {
        if (!m_leaving)
            return;
        m_leaving->hide();
        m_leaving->deleteLater();
        m_leaving = nullptr;
    }

    void land()
    {
        m_ghostOut = {};
        m_ghostIn = {};
        m_hold.release();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_ghostOut.isNull() && m_ghostIn.isNull())
            return;
        QPainter p(this);
        const Transition slide = Transition::slide(m_view->direction(), MotionGate::instance().reduceMotion());
        const double t = m_view->progress();
        Transition::paint(p, m_ghostOut, m_outRect, slide.removal(t));
        Transition::paint(p, m_ghostIn, m_inRect, slide.insertion(t));
    }

private:
    void paintDots(QPainter& p, const QRectF& r) const
    {
        const double t = m_view->progress();
        double x = r.left();
        p.setPen(Qt::NoPen);
        for (int i = 0; i < OnboardingScene::kCount; ++i) {
            const double from = i == m_view->previousIndex() ? 1.0 : 0.0;
            const double to = i == m_view->index() ? 1.0 : 0.0;
            const double on = from + (to - from) * t;
            const double w = 8 + 18 * on;
            p.setBrush(Kit::white(0.35 + 0.65 * on));
            p.drawRoundedRect(QRectF(x, r.top(), w, 8), 4, 4);
            x += w + 7;
        }
    }

    OnboardingView* m_view;
    QLabel* m_counter;
    QWidget* m_holder;
    QVBoxLayout* m_holderLayout;
    Painted* m_dots;
    QHBoxLayout* m_buttons;
    QPointer<QWidget> m_block;
    QPointer<QWidget> m_leaving;
    PaintHold m_hold;
    QPixmap m_ghostOut;
    QPixmap m_ghostIn;
    QRectF m_outRect;
    QRectF m_inRect;
};

} // namespace OnboardingParts

using namespace OnboardingParts;

namespace {

// The text block of scene `index`: title, body and the scene's extras.
QWidget* makeBlock(int index, AppModel& model, const std::function<void()>& submit)
{
    const QList<OnboardingScene> scenes = OnboardingScene::all(model.quarantineDays());
    const OnboardingScene& scene = scenes.at(index);
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("onboardingBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QLabel* title = whiteLabel(scene.title, Font::geist(46, QFont::Bold), 1.0);
    title->setObjectName(QStringLiteral("onboardingTitle"));
    QLabel* body = whiteLabel(scene.body, systemFont(17), 0.9);
    body->setObjectName(QStringLiteral("onboardingBody"));
    column->addWidget(title);
    column->addWidget(body);

    if (index == 0) {
        // On the backdrop's backing, edged in white: where the gradient is
        // dark the edge stands off it, where it is light the body does.
        auto* frame = new Painted(QSize(320, 44), [](QPainter& p, const QRectF& r) {
            const double half = kFieldEdge / 2;
            p.setPen(QPen(Kit::white(WorldBackdrop::kEdgeOnBacking), kFieldEdge));
            p.setBrush(WorldBackdrop::backing());
            p.drawRoundedRect(r.adjusted(half, half, -half, -half), 12 - half, 12 - half);
        });
        frame->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        frame->setFixedSize(320, 44);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(14, 0, 14, 0);
        row->setSpacing(10);
        auto* icon = new Painted(QSize(18, 18), [](QPainter& p, const QRectF& r) {
            Icons::paint(p, r, QStringLiteral("person.crop.circle"), Kit::white(0.85));
        });
        icon->setFixedSize(18, 18);
        Decoration::hideFromAccessibility(icon);
        row->addWidget(icon);
        auto* field = new NameField;
        field->setObjectName(QStringLiteral("onboardingName"));
        field->setFrame(false);
        field->setFont(systemFont(15, QFont::Medium));
        field->setPlaceholderText(Text::pick("What should I call you? (optional)", "¿Cómo te llamo? (opcional)"));
        field->setAccessibleName(field->placeholderText());
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::PlaceholderText, Kit::white(WorldBackdrop::kPlaceholderOnBacking));
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Highlight, Kit::white(0.35));
        field->setPalette(palette);
        field->setText(model.profileName());
        // Every edit is stored at once, through the model everyone hears.
        QObject::connect(field, &QLineEdit::textEdited, field,
                         [&model](const QString& text) { model.setProfileName(text); });
        field->onSubmit = submit;
        row->addWidget(field, 1);
        column->addSpacing(6);
        column->addWidget(frame);
    } else if (index == 2) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(chip(Text::pick("Safe", "Seguro"), Brand::success()));
        row->addWidget(chip(Text::pick("Review", "Revisar"), Brand::warning()));
        row->addWidget(chip(Text::pick("Keep", "No tocar"), Brand::danger()));
        row->addStretch(1);
        column->addSpacing(4);
        column->addLayout(row);
    }
    return block;
}

} // namespace

OnboardingView::OnboardingView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_stage(new Stage(this, this)), m_column(new Column(this, this)),
      m_skip(new TextButton(Text::pick("Skip", "Saltar"), QString(), systemFont(13, QFont::DemiBold), 1.0, true,
                            this))
{
    setObjectName(QStringLiteral("onboarding"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Tovalin"));
    m_skip->setObjectName(QStringLiteral("onboardingSkip"));
    m_skip->installEventFilter(this); // ← and → step from it too
    connect(m_skip, &QAbstractButton::clicked, this, [this] { finish(false); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPad, kPad, kPad, kPad);
    row->setSpacing(kGap - static_cast<int>(HeroButton::kMargin));
    row->addStretch(1);
    row->addWidget(m_stage, 0, Qt::AlignVCenter);
    // Wide up to its 460 (and the buttons' margins); the stretches take the rest.
    row->addWidget(m_column, 20);
    row->addStretch(1);

    m_run.setClamped(true);
    m_run.setOnStep([this] { update(); });
    m_run.setOnFinished([this] {
        m_stage->land();
        m_column->land();
        update();
    });

    const QList<OnboardingScene> scenes = OnboardingScene::all(m_model.quarantineDays());
    m_stage->setScene(0, 0, scenes.at(0).pose, false);
    m_column->setScene(0, makeBlock(0, m_model, [this] { stepForward(); }), false);
    dropControls(buildControls());

    connect(&AmbientClock::instance(), &AmbientClock::tick, this, [this](double seconds) {
        // As a backdrop does: on the clock's slow steps, and only the bubbles
        // that moved (a step's run repaints all).
        if (!m_lease.held() || AmbientClock::sameSlowStep(seconds, m_time))
            return;
        const QRegion moved = WorldBackdrop::changed(QRectF(rect()), m_time, seconds, devicePixelRatioF());
        m_time = seconds;
        if (!moved.isEmpty())
            update(moved);
    });
    // A change of language redraws every text in place, on the same scene.
    Settings::standard().onChange(this, [this](const QString& key) {
        if (key == Prefs::Key::language)
            retranslate();
    });
}

OnboardingView::~OnboardingView() = default;

void OnboardingView::stepForward()
{
    if (m_index >= OnboardingScene::kCount - 1)
        return; // the flow is written back unchanged: nothing moves
    go(m_index + 1, 1.0);
}

void OnboardingView::stepBack()
{
    if (m_index <= 0)
        return;
    go(m_index - 1, -1.0);
}

void OnboardingView::go(int to, double direction)
{
    // A step during a step lands the first at once.
    if (m_run.running()) {
        m_run.jump(1.0);
        m_stage->land();
        m_column->land();
    }
    m_previous = m_index;
    m_index = to;
    m_direction = direction;
    const QList<OnboardingScene> scenes = OnboardingScene::all(m_model.quarantineDays());
    m_stage->setScene(m_previous, m_index, scenes.at(m_index).pose, true);
    m_column->setScene(m_index, makeBlock(m_index, m_model, [this] { stepForward(); }), true);
    const QList<QWidget*> old = buildControls();
    placeSkip();
    if (m_pointerStep) {
        // A click: the view keeps the keys, and no focus ring shows up.
        setFocus(Qt::OtherFocusReason);
    } else if (QWidget* landing = landingFor(direction > 0)) {
        // Keys and assistive technology: on the new scene, once, where its
        // words are heard; only then does what the keyboard was on go.
        landing->setFocus(Qt::TabFocusReason);
    }
    dropControls(old);
    m_run.jump(0.0);
    m_run.start(1.0, MotionGate::instance().gate(Motion::world(), MotionGate::Change::Fade));
}

QWidget* OnboardingView::landingFor(bool forward)
{
    // The scene's own control (the name field) comes first.
    if (QWidget* block = m_column->block()) {
        for (QWidget* control : Kit::focusChain(this)) {
            if (block->isAncestorOf(control))
                return control;
        }
    }
    // Else the new scene's button for the same step, so that pressing again
    // goes on the same way; the last scene has only its way out.
    if (!forward && m_back)
        return m_back;
    return m_main;
}

void OnboardingView::finish(bool scan)
{
    if (m_finishing)
        return;
    m_finishing = true;
    // The window takes the view away with its fade (Motion::soft).
    m_model.finishOnboarding(scan);
}

QList<QWidget*> OnboardingView::buildControls()
{
    QHBoxLayout* row = m_column->buttons();
    QList<QWidget*> old;
    while (row->count() > 1) {
        QLayoutItem* item = row->takeAt(0);
        if (QWidget* w = item->widget())
            old.append(w);
        delete item;
    }
    const QList<OnboardingScene> scenes = OnboardingScene::all(m_model.quarantineDays());
    const QString heard = scenes.at(m_index).heard();
    // The view and every control of the scene carry its words, so they are
    // heard with whichever of them the keyboard lands on.
    setAccessibleDescription(heard);
    if (QWidget* block = m_column->block()) {
        for (QWidget* control : block->findChildren<QWidget*>()) {
            if (control->focusPolicy() & Qt::TabFocus)
                control->setAccessibleDescription(heard);
        }
    }
    m_back = nullptr;
    QList<HeroButton*> buttons;
    const auto add = [&](const QString& name, const QString& label, const QString& symbol, bool prominent,
                         std::function<void()> action) {
        auto* button = new HeroButton(label, symbol, false, prominent);
        button->setObjectName(name);
        // ← and → step the scenes wherever the keyboard is, not between buttons.
        button->installEventFilter(this);
        if (prominent)
            m_main = button;
        button->setAccessibleName(label);
        button->setAccessibleDescription(heard);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        buttons.append(button);
        return button;
    };
    if (m_index < OnboardingScene::kCount - 1) {
        if (m_index > 0)
            m_back = add(QStringLiteral("onboardingBack"), Text::pick("Back", "Atrás"), QStringLiteral("chevron.left"),
                         false, [this] { stepBack(); });
        add(QStringLiteral("onboardingNext"), Text::pick("Next", "Siguiente"), QStringLiteral("chevron.right"), true,
            [this] { stepForward(); });
    } else {
        add(QStringLiteral("onboardingAnalyze"), Text::pick("Analyze my computer", "Analizar mi equipo"),
            QStringLiteral("magnifyingglass"), true, [this] { finish(true); });
        add(QStringLiteral("onboardingLookAround"), Text::pick("Look around first", "Explorar primero"),
            QStringLiteral("arrow.right"), false, [this] { finish(false); });
    }
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        row->insertWidget(static_cast<int>(i), buttons.at(i));
        buttons.at(i)->show(); // at once, not when the layout gets to it
    }
    return old;
}

void OnboardingView::dropControls(const QList<QWidget*>& old)
{
    m_column->dropLeaving();
    for (QWidget* w : old) {
        w->hide();
        w->deleteLater();
    }
    // Skip stays in its corner on every scene but the last.
    m_skip->setVisible(m_index < OnboardingScene::kCount - 1);
}

void OnboardingView::retranslate()
{
    if (m_run.running()) {
        m_run.jump(1.0);
        m_stage->land();
        m_column->land();
    }
    // The keyboard stays on the same control, now in the other language.
    QWidget* focused = QApplication::focusWidget();
    const QString focusedName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    m_column->setScene(m_index, makeBlock(m_index, m_model, [this] { stepForward(); }), false);
    const QList<QWidget*> old = buildControls();
    static_cast<TextButton*>(m_skip)->setLabel(Text::pick("Skip", "Saltar"));
    placeSkip();
    if (!focusedName.isEmpty()) {
        const QWidget* leaving = m_column->leaving();
        for (QWidget* control : Kit::focusChain(this)) {
            const bool gone = old.contains(control) || (leaving && leaving->isAncestorOf(control));
            if (control->objectName() == focusedName && !gone) {
                control->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    dropControls(old);
    update();
}

void OnboardingView::placeSkip()
{
    const QSize size = m_skip->sizeHint();
    m_skip->setGeometry(width() - 36 - size.width(), 44, size.width(), size.height());
    m_skip->raise();
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    // The scene's world, cross-fading from the last one during a step.
    QPainter p(this);
    const QList<OnboardingScene> scenes = OnboardingScene::all(m_model.quarantineDays());
    const double t = m_run.value(1.0);
    const QRectF r(rect());
    if (t < 1.0)
        WorldBackdrop::paint(p, r, World::of(scenes.at(m_previous).world), 0, m_time);
    p.setOpacity(t < 1.0 ? t : 1.0);
    WorldBackdrop::paint(p, r, World::of(scenes.at(m_index).world), 0, m_time);
}

void OnboardingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSkip();
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    // Every key is answered here: none reaches the window behind.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Right:
        stepForward();
        break;
    case Qt::Key_Left:
        stepBack();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_index == OnboardingScene::kCount - 1)
            finish(true);
        else
            stepForward();
        break;
    default:
        break;
    }
}

void OnboardingView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_lease.hold(true))
        m_time = AmbientClock::instance().now();
    placeSkip();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void OnboardingView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_lease.hold(false);
}

bool OnboardingView::focusNextPrevChild(bool next)
{
    return Kit::cycleFocus(this, next);
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The click this release makes comes before the events at hand are through.
        m_pointerStep = true;
        QTimer::singleShot(0, this, [this] { m_pointerStep = false; });
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
