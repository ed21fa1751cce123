#include "shell_fixture.h"

#include "shell/folder_dialog.h"
#include "shell/qt_texts.h"
#include "support/waits.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace {

class FolderPickerTest : public ShellTest {
protected:
    QFileDialog* openDialog() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible())
                return dialog;
        }
        return m_window.findChild<QFileDialog*>(QStringLiteral("folderPicker"));
    }

    // Whether the closed dialog has gone, as it does on its next turn.
    [[nodiscard]] bool dialogGone() const
    {
        return Waits::until([this] { return m_window.findChild<QFileDialog*>() == nullptr; });
    }

    QWidget m_window;
};

TEST_F(FolderPickerTest, AnswersEachRequestExactlyOnce)
{
    m_window.setAttribute(Qt::WA_DontShowOnScreen);
    m_window.show();
    m_tree.dir(QStringLiteral("start/inner"));
    const FolderPicker pick = makeFolderPicker([this] { return &m_window; });
    QList<std::optional<QString>> answers;
    const FolderRequest request{QStringLiteral("Choose"), QStringLiteral("Where to?"), m_tree.path(QStringLiteral("start"))};

    pick(request, [&](std::optional<QString> folder) { answers.append(folder); });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Where to?"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->directory().absolutePath(), m_tree.path(QStringLiteral("start")));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);

    // A second request while one is open gets no folder, at once.
    QList<std::optional<QString>> second;
    pick(request, [&](std::optional<QString> folder) { second.append(folder); });
    ASSERT_EQ(second.size(), 1);
    EXPECT_FALSE(second.first().has_value());

    dialog->selectFile(m_tree.path(QStringLiteral("start/inner")));
    static_cast<QDialog*>(dialog)->accept();
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first(), m_tree.path(QStringLiteral("start/inner")));

    // Cancelled: absent, once, even when the dialog then goes away.
    QList<std::optional<QString>> cancelled;
    pick(request, [&](std::optional<QString> folder) { cancelled.append(folder); });
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(dialogGone());
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_FALSE(cancelled.first().has_value());
    EXPECT_EQ(answers.size(), 1);
}

// The chooser's own words (its labels and buttons, not the request's) as
// the dialog shows them.
QStringList dialogWords(const QFileDialog& dialog)
{
    return {dialog.labelText(QFileDialog::LookIn), dialog.labelText(QFileDialog::FileName),
            dialog.labelText(QFileDialog::FileType), dialog.labelText(QFileDialog::Reject)};
}

// After a switch to Spanish the chooser speaks Spanish, whether it opens
// afterwards or was open already; a switch back turns it English again.
TEST_F(FolderPickerTest, SpeaksTheLanguageOfTheMoment)
{
    if (QtTexts::fileFor(QStringLiteral("es")).isEmpty())
        GTEST_SKIP() << "Qt's Spanish translation (qtbase_es.qm, package qt6-translations-l10n) is not installed";
    m_window.setAttribute(Qt::WA_DontShowOnScreen);
    m_window.show();
    QtTexts texts;
    const FolderPicker pick = makeFolderPicker([this] { return &m_window; });
    const FolderRequest request{QStringLiteral("Elegir"), QStringLiteral("¿Dónde?"),
                                m_tree.path(QString())};
    const auto openAndRead = [&] {
        pick(request, [](std::optional<QString>) {});
        QFileDialog* dialog = openDialog();
        return dialog ? dialogWords(*dialog) : QStringList();
    };

    const QStringList english = openAndRead();
    ASSERT_EQ(english.size(), 4);
    EXPECT_EQ(english.last(), QStringLiteral("Cancel"));
    // Open across the switch: its words change in place.
    setLanguage("es");
    QCoreApplication::processEvents();
    QFileDialog* open = openDialog();
    ASSERT_NE(open, nullptr);
    const QStringList switched = dialogWords(*open);
    EXPECT_EQ(switched.last(), QStringLiteral("Cancelar")) << switched.join(u'|').toStdString();
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(switched.at(i), english.at(i)) << english.at(i).toStdString();
    EXPECT_EQ(open->labelText(QFileDialog::Accept), QStringLiteral("Elegir"));
    open->reject();
    ASSERT_TRUE(dialogGone());

    // Opened after the switch: Spanish from the start.
    EXPECT_EQ(openAndRead(), switched);
    openDialog()->reject();
    ASSERT_TRUE(dialogGone());

    setLanguage("en");
    EXPECT_EQ(openAndRead(), english);
    openDialog()->reject();
    ASSERT_TRUE(dialogGone());
}

} // namespace
