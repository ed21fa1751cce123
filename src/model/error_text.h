#pragma once

#include <QtCore/QString>

#include <exception>
#include <system_error>

// The system's own words for a failure a store threw.
[[nodiscard]] inline QString errorText(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return QString::fromLocal8Bit(system->code().message());
    return QString::fromLocal8Bit(error.what());
}
