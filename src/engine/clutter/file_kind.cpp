/*
 * Maps a path to one of seven kinds by the last extension of its file name. Each kind also gets a
 * fixed lower-case identity and singular and plural labels in the current language. The extension
 * table is built once, on first use, from space-separated lists.
 */
#include "engine/clutter/file_kind.h"

#include "engine/prefs/text.h"

#include <QtCore/QHash>

const std::array<FileKind, 7>& FileKind::allCases()
{
    static const std::array<FileKind, 7> all{Video, Image, Audio, Document, Archive, Installer, Other};
    return all;
}

FileKind FileKind::of(const QString& path)
{
    // Built on the first call only; C++ guarantees that a function-local static is initialised
    // once, even when threads race to it.
    static const QHash<QString, FileKind> byExtension = [] {
        const std::initializer_list<std::pair<Value, const char*>> lists{
            {Video, "mov mp4 m4v avi mkv webm mts 3gp"},
            {Image, "jpg jpeg png heic heif gif tif tiff raw cr2 nef arw dng webp psd bmp svg"},
            {Audio, "mp3 m4a wav aiff aif flac aac ogg caf"},
            {Document, "pdf doc docx pages key ppt pptx xls xlsx numbers txt rtf md csv epub"},
            {Archive, "zip rar 7z tar gz tgz bz2 xz"},
            {Installer, "dmg pkg iso img mpkg"},
        };
        QHash<QString, FileKind> table;
        // An extension listed under two kinds keeps the first, so the order of the lists decides
        // any tie.
        for (const auto& [kind, extensions] : lists)
            for (const QString& ext : QString::fromLatin1(extensions).split(QLatin1Char(' ')))
                if (!table.contains(ext))
                    table.insert(ext, kind);
        return table;
    }();
    // For "/a/.bashrc" the slash is at 2 and the dot at 3, so the file is Other. A path with no
    // dot gives -1 and is Other too. A dot only in a folder name, as in "/a.b/c", sits before the
    // slash, so that path is Other as well.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    if (dot <= slash + 1)
        return Other;
    // The lookup uses the lower-cased text after the last dot, so "Clip.MP4" is Video. An unknown
    // or empty extension, as in "notes.", gives Other.
    return byExtension.value(path.mid(dot + 1).toLower(), Other);
}

QString FileKind::rawValue() const
{
    switch (m_value) {
    case Video: return QStringLiteral("video");
    case Image: return QStringLiteral("image");
    case Audio: return QStringLiteral("audio");
    case Document: return QStringLiteral("document");
    case Archive: return QStringLiteral("archive");
    case Installer: return QStringLiteral("installer");
    // Other leaves the switch, so the function returns a value on every path.
    case Other: break;
    }
    return QStringLiteral("other");
}

QString FileKind::title() const
{
    switch (m_value) {
    case Video: return Text::pick("Videos", "Videos");
    case Image: return Text::pick("Images", "Imágenes");
    case Audio: return Text::pick("Audio", "Audio");
    case Document: return Text::pick("Documents", "Documentos");
    case Archive: return Text::pick("Archives", "Comprimidos");
    case Installer: return Text::pick("Installers", "Instaladores");
    case Other: break;
    }
    return Text::pick("Other", "Otros");
}

QString FileKind::name() const
{
    switch (m_value) {
    case Video: return Text::pick("Video", "Video");
    case Image: return Text::pick("Image", "Imagen");
    case Audio: return Text::pick("Audio", "Audio");
    case Document: return Text::pick("Document", "Documento");
    case Archive: return Text::pick("Archive", "Comprimido");
    case Installer: return Text::pick("Installer", "Instalador");
    case Other: break;
    }
    return Text::pick("File", "Archivo");
}
