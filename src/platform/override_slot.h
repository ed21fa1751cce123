#pragma once

#include <QtCore/QMutex>

#include <utility>

// A value that tests may swap in for a while (a fake reader, a root folder),
// read and swapped safely from any thread. Hold one in a function-local static.
template <typename T>
class OverrideSlot {
public:
    [[nodiscard]] T get() const
    {
        QMutexLocker lock(&m_mutex);
        return m_value;
    }

    // Puts `value` in and returns what was there, for the caller to restore.
    T exchange(T value)
    {
        QMutexLocker lock(&m_mutex);
        std::swap(m_value, value);
        return value;
    }

private:
    mutable QMutex m_mutex;
    T m_value{};
};

// Puts a value in the slot that `Slot()` returns while it lives, then puts
// back what was there.
template <typename T, OverrideSlot<T>& (*Slot)()>
class ScopedOverride {
public:
    explicit ScopedOverride(T value) : m_previous(Slot().exchange(std::move(value))) {}
    ~ScopedOverride() { Slot().exchange(std::move(m_previous)); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    T m_previous;
};
