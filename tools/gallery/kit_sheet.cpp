/*
 * Builds one gallery sheet as an offscreen page and saves it as a PNG. The constructor sets the
 * palette, fixed width, margins, title and subtitle; callers then append sections, rows and
 * widgets from top to bottom. render calls settle, which lays the page out and trims its height to
 * the content, then paints the page at twice its logical size.
 */
#include "kit_sheet.h"

#include "design/components/chips.h"
#include "design/tokens/brand.h"
#include "design/tokens/type_role.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>

namespace {

QLabel* label(const QString& text, const QFont& font, Tone tone)
{
    return plainLabel(text, font, tone);
}

} // namespace

KitSheet::KitSheet(const QString& title, const QString& subtitle) : m_page(std::make_unique<ShadowHost>())
{
    // settle shows the page so its layout runs, but the page never appears as a window.
    m_page->setAttribute(Qt::WA_DontShowOnScreen);
    m_page->setAutoFillBackground(true);
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, Theme::color(Adaptive::Ground));
    // Plain labels and lists read in the appearance's ink, as the app's palette gives them.
    palette.setColor(QPalette::WindowText, Theme::color(Adaptive::Ink));
    palette.setColor(QPalette::Text, Theme::color(Adaptive::Ink));
    palette.setColor(QPalette::Base, Theme::color(Adaptive::Card));
    m_page->setPalette(palette);
    m_page->setFixedWidth(kWidth);
    m_layout = new QVBoxLayout(m_page.get());
    m_layout->setContentsMargins(48, 48, 48, 56);
    // The page takes the height it is given; settle() trims it to the content.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->setSpacing(14);
    m_layout->addWidget(label(title, Type::kTitle.font(), Adaptive::Ink));
    m_layout->addWidget(label(subtitle, Type::kBody.font(), Adaptive::InkSoft));
    m_layout->addSpacing(10);
}

KitSheet::~KitSheet() = default;

void KitSheet::section(const QString& title)
{
    m_layout->addSpacing(14);
    m_layout->addWidget(new SectionTitle(title));
}

QHBoxLayout* KitSheet::row(int spacing)
{
    auto* r = new QHBoxLayout;
    r->setSpacing(spacing);
    m_layout->addLayout(r);
    return r;
}

void KitSheet::add(QWidget* widget)
{
    m_layout->addWidget(widget);
}

QLabel* KitSheet::caption(const QString& text)
{
    QFont f = systemFont(11);
    return label(text, f, Adaptive::InkSoft);
}

QWidget* KitSheet::captioned(QWidget* widget, const QString& text)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(widget, 0, Qt::AlignLeft);
    column->addWidget(caption(text));
    return box;
}

void KitSheet::settle()
{
    if (!m_settled) {
        m_settled = true;
        m_layout->addStretch(1); // spare height below the content, not inside it
    }
    m_page->show();
    m_page->resize(kWidth, std::max(400, m_page->layout()->heightForWidth(kWidth)));
    m_page->layout()->activate();
    // Trim the page to what it shows.
    int bottom = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        const QRect r = m_layout->itemAt(i)->geometry();
        // Every item counts except a spacer in the last slot, which is the stretch added above and
        // would otherwise reach the page bottom.
        if (m_layout->itemAt(i)->spacerItem() == nullptr || i < m_layout->count() - 1)
            bottom = std::max(bottom, r.bottom());
    }
    // The 56 matches the layout's bottom margin.
    m_page->resize(kWidth, bottom + 56);
    m_page->layout()->activate();
    // Lets pending layout and update events run before the page is painted.
    QCoreApplication::processEvents();
}

bool KitSheet::render(const QString& path)
{
    settle();
    constexpr qreal kRatio = 2.0;
    // The image holds twice the page's pixels, and with the device pixel ratio set, painting still
    // uses page coordinates; an 800 px-wide page gives a 1600 px image.
    QImage image(m_page->size() * kRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Theme::color(Adaptive::Ground));
    m_page->render(&image);
    return image.save(path, "PNG");
}
