/*
 * Installs, for the object's lifetime, a Ubiquity provider answering an empty Item for any path,
 * no Upload and false.
 */
#include "support/fake_drive.h"

FakeCloudDrive::FakeCloudDrive()
    : m_provider(Ubiquity::Provider{
          [](const QString&) -> std::optional<Ubiquity::Item> { return Ubiquity::Item{}; },
          [](const QString&) -> std::optional<Ubiquity::Upload> { return std::nullopt; },
          [](const QString&) { return false; }})
{
}
