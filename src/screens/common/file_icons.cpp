/*
 * Finds a file's icon by the MIME type its extension implies. It tries the theme's specific icon
 * name and then the generic one. Failing both, it falls back to the kind's symbol drawn in the
 * blue accent.
 */
#include "screens/common/file_icons.h"

#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "screens/common/duplicates_rows.h"

#include <QtCore/QHash>
#include <QtCore/QMimeDatabase>
#include <QtGui/QIcon>

using namespace Qt::StringLiterals;

QPixmap FileIcons::icon(const QString& path, int px, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    static const QMimeDatabase mimes;
    // By the name only: a file's content is never read to pick its icon.
    const QMimeType type = mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The key holds type, size, dpr and dark mode, so two .jpg files at 32 px share one entry,
    // while a theme switch gets its own.
    const QString key = type.name() + u'|' + QString::number(px) + u'|' + QString::number(dpr) + u'|'
                      + QString::number(int(Theme::isDark()));
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    QIcon themed = QIcon::fromTheme(type.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(type.genericIconName());
    QPixmap pixmap;
    if (!themed.isNull())
        pixmap = themed.pixmap(QSize(px, px), dpr);
    // The fallback is also taken when a theme icon exists but yields a null pixmap.
    if (pixmap.isNull()) {
        const QString symbol = DuplicatesRows::symbol(FileKind::of(path));
        pixmap = Icons::pixmap(symbol, QSize(px, px), Theme::accent(Accent::Blue), dpr);
    }
    cache.insert(key, pixmap);
    return pixmap;
}
