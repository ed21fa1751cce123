/*
 * Builds the card that warns some folders could not be read: a lock disc on the left, and beside
 * it a column with a headline naming the folders, an explanation and the action buttons. The
 * static `names`, `headline` and `bodyText` produce the text in the current language through
 * Text::pick, so the text can be had without building a card. The constructor keeps the headline
 * label and the buttons for the accessors. The "Open Settings" button is made only when
 * SystemPanes::canOpen allows it; otherwise `m_openSettings` stays null.
 */
#include "design/components/folder_access_card.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/painted.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/text.h"
#include "platform/system_panes.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

// The last part of a path, "/" or not at its end; a name never breaks a line.
QString folderName(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    // The size check keeps a bare "/" from being chopped to nothing.
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    QString name = QFileInfo(clean).fileName();
    // The root "/" has an empty fileName, so the cleaned path itself stands as the name.
    if (name.isEmpty())
        name = clean;
    // Line breaks and tabs become spaces so a folder name stays on one line of the headline.
    for (QChar& c : name) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return PrettyPath::localized(name);
}

} // namespace

QString FolderAccessCard::names(const QStringList& folders)
{
    QStringList parts;
    for (const QString& folder : folders)
        parts.append(folderName(folder));
    // No folders give an empty string (value(0) of an empty list); one folder gives its name
    // alone.
    if (parts.size() <= 1)
        return parts.value(0);
    // With names A, B and C the last is taken off, giving "A, B" + " and " + "C".
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + Text::pick(" and ", " y ") + last;
}

QString FolderAccessCard::headline(const QStringList& folders)
{
    return Text::pick("The system won't let me see: ", "El sistema no me deja ver: ") + names(folders);
}

QString FolderAccessCard::bodyText()
{
    return Text::pick("Whatever is there doesn't show up in these lists: it isn't empty. To let me look, give your "
                      "user read access to those folders (in the file manager: Properties → Permissions) and search "
                      "again.",
                      "Lo que haya ahí no aparece en estas listas: no es que esté vacío. Para que lo revise, da a tu "
                      "usuario permiso de lectura en esas carpetas (en el gestor de archivos: Propiedades → Permisos) "
                      "y vuelve a buscar.");
}

FolderAccessCard::FolderAccessCard(const QStringList& folders, std::function<void()> onOpenSettings,
                                   std::function<void()> onSearchAgain, QWidget* parent)
    : Card(16, parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    body()->addLayout(row);
    auto* lock = new Painted(QSize(38, 38), [](QPainter& p, const QRectF& r) {
        paintSymbolDisc(p, r, QStringLiteral("lock.fill"), Brand::warning(), 0.12, 18);
    });
    lock->setFixedSize(38, 38);
    // Aligned to the top so the disc stays beside the headline when the text wraps.
    row->addWidget(lock, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    m_headline = plainLabel(headline(folders), systemFont(14.5, QFont::DemiBold), Adaptive::Ink);
    column->addWidget(m_headline);
    column->addWidget(plainLabel(FolderAccessCard::bodyText(), systemFont(12.5), Adaptive::InkSoft));
    column->addSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10 - 6); // the buttons' own margins make up the rest
    if (SystemPanes::canOpen(SystemPanes::Pane::FolderAccess)) {
        m_openSettings = new GhostButton(Text::pick("Open Settings", "Abrir Configuración"), QStringLiteral("gearshape"));
        // An empty std::function is skipped rather than called, since calling it would throw.
        connect(m_openSettings, &QAbstractButton::clicked, this, [run = std::move(onOpenSettings)] {
            if (run)
                run();
        });
        buttons->addWidget(m_openSettings);
    }
    m_searchAgain = new GhostButton(Text::pick("Search again", "Buscar otra vez"), QStringLiteral("arrow.clockwise"));
    connect(m_searchAgain, &QAbstractButton::clicked, this, [run = std::move(onSearchAgain)] {
        if (run)
            run();
    });
    buttons->addWidget(m_searchAgain);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Stretch 1 gives the text column all the width the lock disc leaves.
    row->addLayout(column, 1);
}
