/*
 * Runs named statements on one SQLite connection. Prepare compiles them and keeps each under its
 * name; Run looks one up, binds its parameters, collects the rows as text or bytes and resets it
 * for the next call. Script takes plain SQL without parameters. The connection is opened without
 * SQLite's own mutex, so two threads must not use one object at the same time.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

namespace tq::server {

namespace {
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw SqlError("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close. SQLite usually gives a
    // handle even when opening fails, and that too must be closed.
    const std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError("SQLite: cannot open " + path + ": " + error);
  }
  // Writers of other connections wait their turn rather than fail.
  sqlite3_busy_timeout(db_, 10000);
  Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

SqliteDatabase::~SqliteDatabase() {
  // Statements go first: sqlite3_close refuses to close a connection that still has any.
  for (auto& [name, st] : statements_) sqlite3_finalize(st);
  sqlite3_close(db_);
}

void SqliteDatabase::Script(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite allocated this text, so it is copied and then freed before the throw.
    const std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw SqlError("SQLite: " + text);
  }
}

void SqliteDatabase::Prepare(const std::vector<SqlStatement>& statements) {
  for (const SqlStatement& s : statements) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
      Fail(db_, std::string("cannot prepare ") + s.name);
    statements_[s.name] = st;
  }
}

SqlRows SqliteDatabase::Run(const std::string& name, const std::vector<SqlValue>& params) {
  const auto found = statements_.find(name);
  if (found == statements_.end()) throw SqlError("SQLite: no statement " + name);
  sqlite3_stmt* st = found->second;
  sqlite3_reset(st);
  // A reset keeps the old bindings; without this, a parameter not given now would keep its value
  // from the last call.
  sqlite3_clear_bindings(st);
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Parameters are named by position, so params[0] is bound to $1. A number that the SQL does
    // not use gives index 0 and is skipped.
    const int at = sqlite3_bind_parameter_index(st, ("$" + std::to_string(i + 1)).c_str());
    if (at == 0) continue;
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) rc = sqlite3_bind_int64(st, at, *n);
    else if (const auto* t = std::get_if<std::string>(&params[i]))
      rc = sqlite3_bind_text(st, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    else {
      const std::string& b = std::get<Blob>(params[i]).bytes;
      rc = sqlite3_bind_blob(st, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Fail(db_, "cannot bind a value of " + name);
  }
  SqlRows rows;
  for (;;) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      sqlite3_reset(st);
      Fail(db_, name);
    }
    SqlRow row;
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_NULL) {
        row.emplace_back();
        continue;
      }
      // A blob of no bytes comes back as a null pointer; it must become an empty string, distinct
      // from the NULL handled above.
      const auto* data = static_cast<const char*>(sqlite3_column_blob(st, c));
      row.emplace_back(std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(st);
  return rows;
}

}  // namespace tq::server
