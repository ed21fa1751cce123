#pragma once

#include <QtCore/QMargins>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

#include <array>

// A label that remembers its height for the last few widths it was asked.
// While a screen's layouts settle they ask each wrapped label the same
// widths again and again (well over a hundred times as the home screen
// first shows), and a plain QLabel lays its text out anew for every answer.
// Anything that changes the answer (text, font, margins, indent, alignment,
// wrapping, format) starts the memory afresh.
class WrapLabel : public QLabel {
public:
    using QLabel::QLabel;

    [[nodiscard]] int heightForWidth(int width) const override;

private:
    struct Answer {
        int width = -1;
        int height = 0;
    };
    struct Inputs {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::AutoText;
        bool wrap = false;
        bool operator==(const Inputs&) const = default;
    };

    mutable Inputs m_inputs;
    mutable std::array<Answer, 4> m_answers{};
    mutable std::size_t m_next = 0;
};
