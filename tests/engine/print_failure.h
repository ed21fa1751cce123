#pragma once

#include "engine/quarantine/item_failure.h"

#include <QtCore/QFile>

#include <cstring>
#include <ostream>

// Failures read as "path: reason" in a failed expectation.
inline void PrintTo(const ItemFailure& failure, std::ostream* out)
{
    *out << QFile::encodeName(failure.path).constData() << ": " << std::strerror(failure.error);
}
