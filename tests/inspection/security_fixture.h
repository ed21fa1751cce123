/*
 * Shared helpers for the security tests. useLanguage switches the language preference, FakeTools
 * stands in for every system tool run while it exists, and the PrintTo overloads let GoogleTest
 * print Qt strings in failure messages. FakeTools installs its lambda through
 * SystemTool::ScopedRunner when it is built. The lambda records each call and answers from a map
 * of paths, under one mutex.
 */
#pragma once

#include "engine/prefs/prefs.h"
#include "engine/base/system_tool.h"
#include "platform/defaults.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <ostream>

inline void useLanguage(const char* raw)
{
    Defaults::standard().set(Prefs::Key::language, QString::fromLatin1(raw));
}

// Answers for system tools by path (absent for any other tool, as a missing
// or timed-out tool would) and records every call.
class FakeTools {
public:
    struct Call {
        QString path;
        QStringList args;
        double timeout = 0;
        bool operator==(const Call&) const = default;
    };

    FakeTools()
        : m_scope([this](const QString& path, const QStringList& args, double timeout) {
              QMutexLocker lock(&m_mutex);
              m_calls.append({path, args, timeout});
              return m_answers.value(path, std::nullopt);
          })
    {
    }

    void answer(const QString& path, std::optional<QString> text)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(path, std::move(text));
    }

    [[nodiscard]] QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    QMap<QString, std::optional<QString>> m_answers;
    QList<Call> m_calls;
    // Declared last, so it is built after the map and list it uses and destroyed before them.
    SystemTool::ScopedRunner m_scope;
};

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
