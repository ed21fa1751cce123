/*
 * Checks that CachedScrollBar paints exactly like a plain QScrollBar at first paint, when painting
 * again with nothing changed (its kept picture), and after each later change of value, range,
 * size, enabled state and palette. The lambda `both` applies every change to the two bars in the
 * same order, so they are in the same state whenever their images are compared.
 */
#include "screens/common/cached_scroll_bar.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

namespace {

QImage picture(QScrollBar& bar)
{
    // The image is filled white before rendering because a QImage starts with uninitialised
    // pixels, and stray bytes in uncovered areas would make equal bars compare unequal.
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    bar.render(&image);
    return image;
}

// The kept picture is the plain bar's, after every change of the bar too.
TEST(CachedScrollBar, looksLikeThePlainBarAfterEveryChange)
{
    QScrollBar plain(Qt::Vertical);
    CachedScrollBar cached(Qt::Vertical);
    const auto both = [&](const auto& change) {
        change(plain);
        change(cached);
    };
    both([](QScrollBar& bar) {
        bar.setAttribute(Qt::WA_DontShowOnScreen);
        bar.resize(15, 400);
        bar.setRange(0, 1000);
        bar.setPageStep(200);
        bar.show();
    });
    // Lets the show and resize settle before the first image is taken.
    QApplication::processEvents();
    EXPECT_EQ(picture(cached), picture(plain)) << "first paint";
    // Nothing has changed since the first render, so this compares the picture the cached bar kept
    // against a fresh paint of the plain bar.
    EXPECT_EQ(picture(cached), picture(plain)) << "the kept picture";

    both([](QScrollBar& bar) { bar.setValue(700); });
    EXPECT_EQ(picture(cached), picture(plain)) << "moved";
    both([](QScrollBar& bar) { bar.setRange(0, 100); });
    EXPECT_EQ(picture(cached), picture(plain)) << "a shorter range";
    both([](QScrollBar& bar) { bar.resize(15, 250); });
    EXPECT_EQ(picture(cached), picture(plain)) << "resized";
    both([](QScrollBar& bar) { bar.setEnabled(false); });
    EXPECT_EQ(picture(cached), picture(plain)) << "disabled";
    both([](QScrollBar& bar) {
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Button, Qt::darkRed);
        palette.setColor(QPalette::Window, Qt::darkBlue);
        bar.setPalette(palette);
        bar.setEnabled(true);
    });
    EXPECT_EQ(picture(cached), picture(plain)) << "another palette";
}

} // namespace
