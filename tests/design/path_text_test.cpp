#include "design/components/path_text.h"
#include "design/components/chips.h"

#include <QtGui/QClipboard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    QString path;
    int width;
    int maxLines;
};

const QString kName = QStringLiteral("holiday-video-preview.png");

// Every line but the last ends at a "/", no folder's name is cut, the last
// line ends with the file's whole name, and the lines stay within their
// count; what was left out is one run of whole folders from the middle.
TEST(PathText, breaksOnlyAfterSlashesAndKeepsTheFilesName)
{
    const QFont font = systemFont(11);
    const QFontMetricsF metrics(font);
    const QString hyphens = QStringLiteral("/home/ana/.cache/") + QStringLiteral("una-carpeta-muy-larga/").repeated(6)
                            + QStringLiteral("datos.bin");
    const QString deep = QStringLiteral("/home/lucia/.cache/browser-profiles/default-release/cache2/entries/doomed/"
                                        "thumbnails-for-the-photo-library/large/")
                         + kName;
    const Case cases[] = {
        {"hyphens in every folder, two lines", hyphens, 324, 2},
        {"hyphens in every folder, roomy", hyphens, 324, 6},
        {"deep, one line", deep, 240, 1},
        {"deep, two lines", deep, 324, 2},
        {"spaces in the names", QStringLiteral("/home/ana/My Documents/old tax returns/scan of the form 2019.pdf"),
         200, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = PathText::layOut(c.path, metrics, c.width, c.maxLines);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), c.maxLines);
        const QString name = c.path.mid(c.path.lastIndexOf(u'/') + 1);
        EXPECT_TRUE(lines.last().endsWith(name)) << lines.last().toStdString();
        EXPECT_TRUE(lines.join(QString()).endsWith(u'/' + name));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines.at(i).endsWith(u'/')) << lines.at(i).toStdString();
            EXPECT_LE(metrics.horizontalAdvance(lines.at(i)), c.width);
        }
        // Joined, the lines are the path, or its start and end around "…/"
        // where whole folders gave way.
        const QString joined = lines.join(QString());
        const qsizetype gap = joined.indexOf(QStringLiteral("\u2026/"));
        if (gap < 0) {
            EXPECT_EQ(joined, c.path);
        } else {
            const QString head = joined.left(gap);
            const QString tail = joined.mid(gap + 2);
            EXPECT_TRUE(c.path.startsWith(head) && head.endsWith(u'/')) << head.toStdString();
            EXPECT_TRUE(c.path.endsWith(u'/' + tail)) << tail.toStdString();
            EXPECT_LT(head.size() + tail.size(), c.path.size());
        }
    }
}

// A name wider than its lines is never shortened: it breaks between its
// characters and takes the lines it needs.
TEST(PathText, aNameWiderThanALineBreaksButStaysWhole)
{
    const QFontMetricsF metrics(systemFont(11));
    const QString name = QString(120, u'n') + QStringLiteral(".bin");
    const QStringList lines = PathText::layOut(QStringLiteral("/home/ana/folder/") + name, metrics, 200, 2);
    EXPECT_TRUE(lines.join(QString()).endsWith(name));
    EXPECT_TRUE(lines.join(QString()).startsWith(QStringLiteral("\u2026/")));
}

// The widget's text, accessible name and copy are the exact path, whatever
// it shows; it is as tall as its lines.
TEST(PathText, givesTheExactPathWhateverItShows)
{
    const QString path = QStringLiteral("/home/ana/.cache/") + QStringLiteral("una-carpeta-muy-larga/").repeated(6)
                         + QStringLiteral("datos.bin");
    PathText view(path, 2, Adaptive::InkSoft);
    view.setFont(systemFont(11));
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(324, view.heightForWidth(324));
    view.show();
    EXPECT_EQ(view.text(), path);
    EXPECT_EQ(view.accessibleName(), path);
    ASSERT_EQ(view.shownLines().size(), 2);
    EXPECT_NE(view.shownLines().join(QString()), path);
    EXPECT_EQ(view.heightForWidth(324), qCeil(2 * QFontMetricsF(view.font()).lineSpacing()));
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_TRUE(view.isSelected());
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
}

} // namespace
