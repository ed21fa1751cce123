#pragma once

#include <QtCore/QString>

#include <array>

// The kind of a file, told from its last extension.
class FileKind {
public:
    enum Value { Video, Image, Audio, Document, Archive, Installer, Other };

    constexpr FileKind(Value v = Other) : m_value(v) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static const std::array<FileKind, 7>& allCases();
    // By the lower-cased last extension of the path's file name.
    [[nodiscard]] static FileKind of(const QString& path);

    // "video", "image", ... ; also the identity.
    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    // Plural label, in the current language ("Videos" / "Videos").
    [[nodiscard]] QString title() const;
    // Singular label, in the current language ("Video" / "Video").
    [[nodiscard]] QString name() const;

private:
    Value m_value;
};
