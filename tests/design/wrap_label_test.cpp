/*
 * Compares WrapLabel with a plain QLabel: both get the same text and settings, and after each
 * change in a fixed list heightForWidth must agree at a set of widths, asked twice. Changes to the
 * text, font, margins, indent and wrapping must each drop any height WrapLabel has kept.
 */
#include "design/components/wrap_label.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A remembered height is the height a plain label gives: asked again and
// again, and after each change that moves it.
TEST(WrapLabel, answersAsAPlainLabelAfterEveryChange)
{
    WrapLabel label;
    QLabel plain;
    // Both labels are set through QLabel's own setters, as the changes below are too, since those
    // take a QLabel&.
    for (QLabel* l : {static_cast<QLabel*>(&label), &plain}) {
        l->setWordWrap(true);
        l->setText(QStringLiteral("Caches, logs and leftovers that apps leave behind, ready to go"));
    }
    const std::function<void(QLabel&)> changes[] = {
        [](QLabel& l) { l.setText(QStringLiteral("Short")); },
        [](QLabel& l) { l.setText(QStringLiteral("A longer text again, which wraps onto more lines than one")); },
        [](QLabel& l) {
            QFont font = l.font();
            font.setPixelSize(31);
            l.setFont(font);
        },
        [](QLabel& l) { l.setContentsMargins(20, 4, 30, 9); },
        [](QLabel& l) { l.setMargin(7); },
        [](QLabel& l) { l.setIndent(25); },
        [](QLabel& l) { l.setWordWrap(false); },
    };
    // Widths repeat and include 60 next to 61, so an answer kept for a nearby or earlier width
    // gets asked for again.
    const int widths[] = {60, 140, 60, 300, 61, 140, 1000, 60};
    auto expectSame = [&](int step) {
        // The second pass asks the same widths again, so any stored answer is read back and
        // checked.
        for (int pass = 0; pass < 2; ++pass) {
            for (const int width : widths)
                EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << "step " << step << " width " << width;
        }
    };
    expectSame(0);
    int step = 1;
    for (const auto& change : changes) {
        change(label);
        change(plain);
        expectSame(step++);
    }
}

} // namespace
