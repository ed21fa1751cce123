/*
 * Draws a line edit as a capsule with a search glyph and its own clear button, while QLineEdit
 * does all the editing. Text margins reserve room for the glyph on the left and the button on the
 * right. resizeEvent keeps the button at the right inset, and textChanged shows it only while
 * there is text. paintEvent draws the capsule first and then lets QLineEdit draw its text over the
 * transparent base.
 */
#include "design/components/search_field.h"

#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSymbol = 15;
constexpr int kInsetLeft = 11;
constexpr int kClearSide = 18;
constexpr int kInsetRight = 7;

// The clear button: a circled cross in the soft ink, darker when pressed.
class ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent) : QAbstractButton(parent)
    {
        // Without focus, clicking the cross never takes focus from the field; the click handler
        // hands focus straight back anyway.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setFixedSize(kClearSide, kClearSide);
        setAccessibleName(Text::pick("Clear the search", "Borrar la búsqueda"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        Icons::paint(p, QRectF(rect()).adjusted(1, 1, -1, -1), u"xmark.circle"_s,
                     isDown() ? Theme::color(Adaptive::Ink) : Theme::color(Adaptive::InkSoft));
    }
};

} // namespace

SearchField::SearchField(const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setClearButtonEnabled(false);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    QFont font = this->font();
    font.setPixelSize(13);
    setFont(font);
    setFixedHeight(kHeight);
    // The left margin is 11 + 15 + 4 = 30, clearing the glyph. The right margin is 18 + 7 + 2 =
    // 27, clearing the button.
    setTextMargins(kInsetLeft + kSymbol + 4, 0, kClearSide + kInsetRight + 2, 0);
    m_clear = new ClearButton(this);
    m_clear->setObjectName(u"searchClear"_s);
    m_clear->hide();
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        clear();
        setFocus(Qt::OtherFocusReason);
    });
    // The cross appears only while there is text to clear, and it hides again on an empty string.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_clear->setVisible(!text.isEmpty()); });
    // The capsule is painted here: the toolkit's panel stays clear. Only
    // this role is the field's own; the others follow the application's.
    QPalette clearBase;
    clearBase.setColor(QPalette::Base, Qt::transparent);
    setPalette(clearBase);
}

QSize SearchField::sizeHint() const { return {220, kHeight}; }

QSize SearchField::minimumSizeHint() const { return {120, kHeight}; }

void SearchField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The button sits kInsetRight from the right edge and is centred vertically: at a height of 30
    // it lands at y = 6.
    m_clear->move(width() - kInsetRight - kClearSide, (height() - kClearSide) / 2);
}

void SearchField::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The half-pixel inset puts a 1 px stroke on whole pixels, so the edge stays crisp.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        QColor fill = Theme::color(Adaptive::Card);
        fill.setAlphaF(0.85f);
        p.fillPath(capsule, fill);
        const bool focused = hasFocus();
        p.setPen(focused ? QPen(Theme::accent(Accent::Focus), 2) : QPen(Theme::color(Adaptive::Edge), 1));
        p.setBrush(Qt::NoBrush);
        // The 2 px focus pen is drawn on a path inset another half pixel, so the whole ring stays
        // inside the widget.
        p.drawPath(focused ? [&] {
            QPainterPath ring;
            const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
            ring.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
            return ring;
        }()
                           : capsule);
        Icons::paint(p, QRectF(kInsetLeft, (height() - kSymbol) / 2.0, kSymbol, kSymbol), u"magnifyingglass"_s,
                     Theme::color(Adaptive::InkSoft));
    }
    // Called after the capsule, so the text and placeholder are drawn on top of it.
    QLineEdit::paintEvent(event);
}
