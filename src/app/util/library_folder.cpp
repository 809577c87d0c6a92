/*
 * Finds the folder by asking the loader which binary holds this very function, or on Windows by
 * asking for the program's own folder.
 */
#include "util/library_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

namespace brizolet {

QString libraryFolder()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath();
#else
    Dl_info library {};
    if (dladdr(reinterpret_cast<void *>(&libraryFolder), &library) == 0 || !library.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(library.dli_fname)).absolutePath();
#endif
}

} // namespace brizolet
