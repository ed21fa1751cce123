#include "platform/module_loader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <dlfcn.h>
#include <link.h>

using namespace Qt::StringLiterals;

namespace ModuleLoader {

namespace {

// The folders of the executable's own RUNPATH, with $ORIGIN expanded. The
// loader's own search is not used: it would also try LD_LIBRARY_PATH, and the
// current folder for the empty entry CMake leaves at the end of a build
// tree's path (room for the installed one).
QStringList ownFolders()
{
    void* self = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    link_map* map = nullptr;
    if (!self || dlinfo(self, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    ElfW(Addr) strings = 0;
    ElfW(Xword) runpath = 0;
    bool hasRunpath = false;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB)
            strings = entry->d_un.d_ptr;
        else if (entry->d_tag == DT_RUNPATH) {
            runpath = entry->d_un.d_val;
            hasRunpath = true;
        }
    }
    if (!strings || !hasRunpath)
        return {};
    // The loader moves the table's address by the load base where the
    // dynamic section is writable; on other systems it stays an offset.
    if (strings < map->l_addr)
        strings += map->l_addr;
    const QString origin = QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).path();
    return searchFolders(QFile::decodeName(reinterpret_cast<const char*>(strings + runpath)), origin);
}

} // namespace

QStringList searchFolders(const QString& runpath, const QString& origin)
{
    QStringList folders;
    for (QString folder : runpath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        folder.replace(u"${ORIGIN}"_s, origin).replace(u"$ORIGIN"_s, origin);
        if (folder.startsWith(QLatin1Char('/')))
            folders.append(folder);
    }
    return folders;
}

OverrideSlot<Opener>& openerSlot()
{
    static OverrideSlot<Opener> opener;
    return opener;
}

Found symbol(const char* file, const char* name)
{
    if (const Opener fake = openerSlot().get())
        return fake(file, name);
    const QStringList folders = ownFolders();
    QString module;
    for (const QString& folder : folders) {
        const QString candidate = folder + QLatin1Char('/') + QLatin1StringView(file);
        if (QFileInfo(candidate).isFile()) {
            module = candidate;
            break;
        }
    }
    if (module.isEmpty())
        return u"%1 is in none of the executable's library folders (%2)"_s.arg(QLatin1StringView(file),
                                                                             folders.join(u", "_s));
    // Lazy binding: the module's libraries are bound as they are used, as
    // when the executable linked them. Local: its symbols can't stand in for
    // anyone else's.
    void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return QString::fromLocal8Bit(dlerror());
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) {
        const char* why = dlerror();
        return why ? QString::fromLocal8Bit(why) : u"%1 has no %2"_s.arg(module, QLatin1StringView(name));
    }
    return address;
}

} // namespace ModuleLoader
