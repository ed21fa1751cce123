#pragma once

#include <dirent.h>

#include <cstddef>
#include <sys/types.h>

// The entries of an open folder straight from the kernel's listing
// (getdents64), a buffer of Size bytes at a time on the stack, nothing
// allocated: visit(name, d_type) for each entry but "." and "..". Between
// buffers keepGoing() may end the listing early (a stop request).
template <size_t Size = 8192, typename Visit, typename KeepGoing>
void forEachFolderEntry(int folder, Visit&& visit, KeepGoing&& keepGoing)
{
    alignas(dirent64) char buffer[Size];
    while (keepGoing()) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            const bool dots = name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
            if (!dots)
                visit(name, entry->d_type);
        }
    }
}

template <size_t Size = 8192, typename Visit>
void forEachFolderEntry(int folder, Visit&& visit)
{
    forEachFolderEntry<Size>(folder, visit, [] { return true; });
}
