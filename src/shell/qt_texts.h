#pragma once

#include <QtCore/QObject>

#include <memory>

class QTranslator;

// The toolkit's own words (a text field's context menu, the folder dialog's
// buttons and labels) in the app's language: Qt's translation for Spanish,
// loaded from where the system keeps Qt's translations, none for English.
// Swapped at once when the language preference changes.
class QtTexts : public QObject {
    Q_OBJECT

public:
    explicit QtTexts(QObject* parent = nullptr);
    ~QtTexts() override;

    // Installs the translation for the language shown now, in place of the
    // one before; false when it should be there but cannot be read.
    bool follow();
    // Whether a translation is installed now.
    [[nodiscard]] bool installed() const { return m_installed; }

    // Where Qt's translation for `language` ("es") lies, or empty when the
    // system has none.
    [[nodiscard]] static QString fileFor(const QString& language);

private:
    std::unique_ptr<QTranslator> m_translator;
    QString m_language;
    bool m_installed = false;
};
