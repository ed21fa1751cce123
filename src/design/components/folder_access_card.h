#pragma once

#include "design/components/card.h"

#include <QtCore/QStringList>

#include <functional>

class GhostButton;
class QLabel;

// Tells the user which folders the last scan was not allowed to read, why
// they look empty, and how to let the app in. "Open Settings" shows only
// where the desktop has a pane for it (SystemPanes::canOpen).
class FolderAccessCard : public Card {
    Q_OBJECT

public:
    FolderAccessCard(const QStringList& folders, std::function<void()> onOpenSettings,
                     std::function<void()> onSearchAgain, QWidget* parent = nullptr);

    // The folders' names for a sentence: "Desktop, Downloads and Projects" /
    // "Escritorio, Descargas y Projects"; personal folders in the language.
    [[nodiscard]] static QString names(const QStringList& folders);
    [[nodiscard]] static QString headline(const QStringList& folders);
    [[nodiscard]] static QString bodyText();

    [[nodiscard]] QLabel* headlineLabel() const { return m_headline; }
    [[nodiscard]] GhostButton* openSettingsButton() const { return m_openSettings; }
    [[nodiscard]] GhostButton* searchAgainButton() const { return m_searchAgain; }

private:
    QLabel* m_headline;
    GhostButton* m_openSettings = nullptr;
    GhostButton* m_searchAgain;
};
