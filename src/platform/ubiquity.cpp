#include "platform/ubiquity.h"

OverrideSlot<Ubiquity::Provider>& Ubiquity::providerSlot()
{
    static OverrideSlot<Provider> provider;
    return provider;
}

bool Ubiquity::hasDrive()
{
    // Only a provider with an item function counts as a drive.
    return static_cast<bool>(providerSlot().get().item);
}

std::optional<Ubiquity::Item> Ubiquity::item(const QString& path)
{
    if (const Provider fake = providerSlot().get(); fake.item)
        return fake.item(path);
    return Item{};
}

std::optional<Ubiquity::Upload> Ubiquity::upload(const QString& path)
{
    if (const Provider fake = providerSlot().get(); fake.upload)
        return fake.upload(path);
    return std::nullopt;
}

bool Ubiquity::evict(const QString& path)
{
    if (const Provider fake = providerSlot().get(); fake.evict)
        return fake.evict(path);
    return false;
}
