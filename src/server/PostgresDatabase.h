#pragma once
// The server's database on a PostgreSQL server (libpq), for a deployment
// that outgrows one machine.

#include <set>
#include <string>

#include "server/Database.h"

struct pg_conn;

namespace tq::server {

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(const std::string& conninfo);
  ~PostgresDatabase() override;
  SqlRows Run(const std::string& name, const std::vector<SqlValue>& params) override;
  void Script(const std::string& sql) override;
  void Prepare(const std::vector<SqlStatement>& statements) override;
  void Begin() override { Script("BEGIN"); }
  bool postgres() const override { return true; }

 private:
  pg_conn* conn_ = nullptr;
  std::set<std::string> prepared_;
};

}  // namespace tq::server
