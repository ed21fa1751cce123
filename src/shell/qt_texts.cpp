/*
 * Keeps one QTranslator for Qt's own strings in step with the language preference. The constructor
 * calls follow() once, and again on each change of the language key, and the destructor removes
 * the translator if it is still installed.
 */
#include "shell/qt_texts.h"

#include "engine/prefs/live_prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

QtTexts::QtTexts(QObject* parent) : QObject(parent), m_translator(std::make_unique<QTranslator>())
{
    follow();
    Settings::standard().onChange(this, [this](const QString& key) {
        if (key == Prefs::Key::language)
            follow();
    });
}

QtTexts::~QtTexts()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTexts::fileFor(const QString& language)
{
    const QString path = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                             .filePath(QStringLiteral("qtbase_%1.qm").arg(language));
    return QFileInfo::exists(path) ? path : QString();
}

bool QtTexts::follow()
{
    // The app speaks Spanish or English; Qt's words are English already.
    const QString language = LivePrefs::spanish() ? QStringLiteral("es") : QString();
    // Returns early when the language is unchanged and the installed state matches it, as with
    // English and nothing installed, or Spanish already installed.
    if (language == m_language && m_installed == !language.isEmpty())
        return true;
    if (m_installed) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_installed = false;
    }
    m_language = language;
    if (language.isEmpty())
        return true;
    const QString file = fileFor(language);
    // A missing file or a failed load leaves m_language set but nothing installed, so the next
    // follow() sees the mismatch and tries again.
    if (file.isEmpty() || !m_translator->load(file))
        return false;
    m_installed = QCoreApplication::installTranslator(m_translator.get());
    return m_installed;
}
