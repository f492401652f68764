#pragma once
// The registry file "vemo-desktop.db" in the application-data folder: opening and migrating it.
// Every registry operation opens its own connection, migrates, works and closes it again.

#include <filesystem>

#include "lib/platform.h"
#include "lib/result.h"
#include "store/sqlite_db.h"

namespace vemo {

inline constexpr char kCaseDbFileName[] = "vemo-desktop.db";
// Read-write, create, URI names, no internal mutex: a connection serves one thread at a time.
inline constexpr int kCaseDbOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                        SQLITE_OPEN_NOMUTEX;
inline constexpr int kCaseDbBusyTimeoutMs = 3000;

// A new connection to the registry file, the folder created when missing.
Result<sql::Connection> open_case_db(const Platform& platform);
// The same on an explicit file (the folder must exist).
Result<sql::Connection> open_case_db_file(const std::filesystem::path& file);

// Brings the file to schema version 1; a file at version 1 or above is left as it is.
Result<void> migrate_case_db(sql::Connection& db);

// open_case_db followed by migrate_case_db: the start of every registry operation.
Result<sql::Connection> open_migrated_case_db(const Platform& platform);

}  // namespace vemo
