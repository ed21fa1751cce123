#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

// The twelve screens of the app, in sidebar order. The order also decides the
// direction of the slide between screens. Each screen's colour world lives in
// the design layer, keyed by the module itself.
class Module {
public:
    enum Value {
        OneTap,
        Cleanup,
        Clutter,
        Media,
        Speed,
        Security,
        Lens,
        Apps,
        Cloud,
        Quarantine,
        Activity,
        Settings,
    };

    constexpr Module(Value v = OneTap) : m_value(v) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static const std::array<Module, 12>& allCases();
    // Every case but Settings, in case order: the modules the sidebar lists.
    [[nodiscard]] static QList<Module> worlds();
    // The case whose raw value is exactly `raw`.
    [[nodiscard]] static std::optional<Module> fromRaw(const QString& raw);

    [[nodiscard]] QString rawValue() const;
    [[nodiscard]] QString id() const { return rawValue(); }
    // The title in the language of the moment.
    [[nodiscard]] QString title() const;
    // Position in case order.
    [[nodiscard]] int position() const { return static_cast<int>(m_value); }

private:
    Value m_value;
};
