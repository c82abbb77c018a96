#pragma once
// The server's database in one SQLite file, in WAL mode so that readers
// go on while a result is written.

#include <map>
#include <string>

#include "server/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tq::server {

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;
  SqlRows Run(const std::string& name, const std::vector<SqlValue>& params) override;
  void Script(const std::string& sql) override;
  void Prepare(const std::vector<SqlStatement>& statements) override;
  void Begin() override { Script("BEGIN IMMEDIATE"); }
  bool postgres() const override { return false; }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace tq::server
