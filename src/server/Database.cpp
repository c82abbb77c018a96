#include "server/Database.h"

#include <regex>

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

namespace tq::server {

namespace {
bool IsPostgres(const std::string& a) { return a.rfind("postgresql://", 0) == 0 || a.rfind("postgres://", 0) == 0; }
}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& address) {
  if (address.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteDatabase>(address.substr(7));
  if (IsPostgres(address)) return std::make_unique<PostgresDatabase>(address);
  throw SqlError("the database address must be sqlite:PATH or postgresql://...");
}

std::string Database::Describe(const std::string& address) {
  if (!IsPostgres(address)) return address;
  // postgresql://user:secret@host/db -> postgresql://user@host/db
  static const std::regex password(R"(^(postgres(ql)?://[^:/@]*):[^@]*@)");
  std::string out = std::regex_replace(address, password, "$1@");
  if (const auto q = out.find('?'); q != std::string::npos) out.resize(q);
  return out;
}

}  // namespace tq::server
