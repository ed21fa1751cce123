#pragma once

#include "design/components/card.h"
#include "design/components/fit_label.h"
#include "design/motion/animated_value.h"

#include <QtGui/QColor>
#include <QtGui/QFont>

#include <optional>

class ProgressRing;

// One live reading on a card: a ring filled by the value with a number in
// its middle, and beside it a title and a caption. It only draws
// what it is given; a new value eases the ring, the texts change at once.
// The whole card is one accessible element (number, title and caption).
//
//  ┌────────────────────────────────┐
//  │  ╭──╮   Memory                 │
//  │  │42│   Normal pressure        │
//  │  ╰──╯                          │
//  └────────────────────────────────┘
class LiveGauge : public Card {
    Q_OBJECT

public:
    static constexpr int kRing = 46;
    static constexpr double kLineWidth = 7;
    static constexpr double kCaptionScale = 0.8;

    struct State {
        QString title;
        double value = 0;
        QString caption;
        QColor tint;
        std::optional<QString> center;
        bool operator==(const State&) const = default;
    };

    explicit LiveGauge(const State& state, QWidget* parent = nullptr);

    // `Anim::Instant` lands the ring at once (the first sample).
    void setState(const State& state, Anim anim = Anim::Normal);
    [[nodiscard]] const State& state() const { return m_state; }
    [[nodiscard]] ProgressRing* ring() const { return m_ring; }

    // The text in the ring: `center` as given, else value × 100 rounded half
    // away from zero; a value that is not finite reads 0.
    [[nodiscard]] static QString centreText(double value, const std::optional<QString>& center);
    [[nodiscard]] static QFont titleFont();
    [[nodiscard]] static QFont captionFont();
    [[nodiscard]] static QFont centreFont();
    [[nodiscard]] static QList<QColor> ringColors(const QColor& tint);
    [[nodiscard]] static QColor trackColor(const QColor& tint);

    // The title and caption as they are drawn at the card's width now, each
    // on at most two lines broken between words.
    [[nodiscard]] FitResult titleFit() const;
    [[nodiscard]] FitResult captionFit() const;
    // The texts' cell, and the height its title and caption need at its width.
    [[nodiscard]] QRect textsGeometry() const;
    [[nodiscard]] int textsHeightNeeded() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    class Texts;

    State m_state;
    ProgressRing* m_ring = nullptr;
    Texts* m_texts = nullptr;
};
