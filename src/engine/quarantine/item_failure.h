#pragma once

#include <QtCore/QString>

// One item that a quarantine or hand-off call could not handle, and why.
// `error` is an errno value: the system's own when a call failed, otherwise
// the one that names the case best:
//   EPERM         refused: a place an item may not come from or go back to
//                 (outside the allowed folders, the quarantine itself)
//   EXDEV         on another disk than the quarantine (nothing is copied)
//   EEXIST        something is already at the place the item goes to
//   ELOOP         a symbolic link where a real folder was expected
//   ENOENT        the item is gone
//   ECANCELED     the work was asked to stop before this item
//   EIO           a copy did not read back identical to its original
//   ENODATA       an empty file (a copy of it can't be proved)
//   EISDIR/EINVAL a folder / anything else but a regular file where one is needed
struct ItemFailure {
    QString path;
    int error = 0;
    bool operator==(const ItemFailure&) const = default;
};
