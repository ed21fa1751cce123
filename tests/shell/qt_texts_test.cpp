#include "shell/qt_texts.h"

#include "shell/shell_fixture.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <memory>

namespace {

class QtTextsTest : public ShellTest {};

// The words of a text field's own context menu, without their mnemonics.
QString menuWords(QLineEdit& field)
{
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList words;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            words << action->text().remove(u'&');
    }
    return words.join(u'|');
}

// A switch to Spanish turns the toolkit's own words Spanish at once, and a
// switch back turns them English again.
TEST_F(QtTextsTest, aTextFieldsContextMenuFollowsTheLanguage)
{
    if (QtTexts::fileFor(QStringLiteral("es")).isEmpty())
        GTEST_SKIP() << "Qt's Spanish translation (qtbase_es.qm, package qt6-translations-l10n) is not installed";
    QtTexts texts;
    EXPECT_FALSE(texts.installed());
    QLineEdit field(QStringLiteral("words"));
    EXPECT_TRUE(menuWords(field).contains(QStringLiteral("Undo"))) << menuWords(field).toStdString();

    setLanguage("es");
    EXPECT_TRUE(texts.installed());
    const QString spanish = menuWords(field);
    EXPECT_TRUE(spanish.contains(QStringLiteral("Deshacer"))) << spanish.toStdString();
    EXPECT_TRUE(spanish.contains(QStringLiteral("Pegar"))) << spanish.toStdString();
    EXPECT_FALSE(spanish.contains(QStringLiteral("Undo"))) << spanish.toStdString();

    setLanguage("en");
    EXPECT_FALSE(texts.installed());
    EXPECT_TRUE(menuWords(field).contains(QStringLiteral("Undo"))) << menuWords(field).toStdString();
}

} // namespace
