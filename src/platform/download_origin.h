#pragma once

#include <QtCore/QString>

#include <optional>

// Where a downloaded file came from, as the browser recorded it: the extended
// attribute "user.xdg.origin.url". The text is only ever shown, never opened.
namespace DownloadOrigin {

// The recorded address; absent when there is none or it cannot be read.
[[nodiscard]] std::optional<QString> of(const QString& path);

} // namespace DownloadOrigin
