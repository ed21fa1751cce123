#pragma once

#include <QtCore/QString>

// Where the machine-wide folders are read from. On a real machine that is the
// file-system root; tests point it at a temporary folder so that fixtures can
// stand in for folders such as /Library/LaunchAgents or /etc/xdg/autostart.
namespace SystemRoot {

// The path on this machine of a machine-wide absolute path.
[[nodiscard]] QString resolve(const QString& absolute);

// Reads machine-wide folders below `root` while it lives.
class Scoped {
public:
    explicit Scoped(const QString& root);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    QString m_previous;
};

} // namespace SystemRoot
