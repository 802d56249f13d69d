#pragma once

#include <QString>
#include <optional>

// The desktop entry that starts the program at logon: exactly `program`
// (its full path) with the argument "-SILENT", and the same path as the
// file whose absence makes the desktop skip the entry (TryExec). Nothing
// when the path cannot be written into an entry so that it reads back as
// the same path.
std::optional<QString> autostartEntry(const QString& program);

// Why autostartEntry() has no entry for the program, for people; empty
// when it has one.
QString autostartRefusal(const QString& program);
