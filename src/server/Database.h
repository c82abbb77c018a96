#pragma once
// One connection to the server's database, SQLite or PostgreSQL. Every query
// is a prepared statement, named and prepared once when the connection
// opens; values travel as bound parameters, never inside the SQL text.
// Parameters are written $1, $2 ... in both dialects.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tq::server {

// Raw bytes, bound as a BLOB (SQLite) or bytea (PostgreSQL).
struct Blob {
  std::string bytes;
};
using SqlValue = std::variant<std::int64_t, std::string, Blob>;

// Rows of text (numbers as their decimal text, bytes as they are); an SQL
// NULL is nullopt.
using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SqlStatement {
  const char* name;
  const char* sql;
};

class Database {
 public:
  virtual ~Database() = default;
  // Runs a statement given to Prepare; throws SqlError.
  virtual SqlRows Run(const std::string& name, const std::vector<SqlValue>& params) = 0;
  // A script of plain statements without parameters (schema changes).
  virtual void Script(const std::string& sql) = 0;
  virtual void Prepare(const std::vector<SqlStatement>& statements) = 0;
  // A transaction that takes the write lock at once.
  virtual void Begin() = 0;
  void Commit() { Script("COMMIT"); }
  void Rollback() { Script("ROLLBACK"); }
  virtual bool postgres() const = 0;

  // "sqlite:PATH" or "postgresql://..." (also "postgres://..."); the
  // PostgreSQL password, when one is needed, comes from PGPASSWORD or
  // ~/.pgpass, as for every libpq program.
  static std::unique_ptr<Database> Open(const std::string& address);
  // Where an address points, for the log: never a password.
  static std::string Describe(const std::string& address);
};

std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& conninfo);

}  // namespace tq::server
