#pragma once

#include "platform/ubiquity.h"

// Stands in for a cloud drive that holds nothing while it lives, so the
// screens and scans that only run where a drive exists run here too.
class FakeCloudDrive {
public:
    FakeCloudDrive();

private:
    Ubiquity::ScopedProvider m_provider;
};
