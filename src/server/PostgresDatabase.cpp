/*
 * Runs the store's named statements on one PostgreSQL connection through libpq. Prepare registers
 * the names, and Run refuses one it has not seen, binds the values, and copies the rows out as
 * optional strings. Each libpq result is owned by a Result, which frees it even when Check throws.
 */
#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <memory>

namespace tq::server {

namespace {

constexpr Oid kByteaOid = 17;

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

void Check(pg_conn* conn, const Result& r, const std::string& what) {
  // Without a result object there is no result message to read, so the error text comes from the
  // connection.
  const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  throw SqlError("PostgreSQL: " + what + ": " + (r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn)));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// bytea in text form is "\x" and two hex digits a byte.
std::string FromHex(const char* text, std::size_t n) {
  std::string out;
  if (n < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, n);
  out.reserve((n - 2) / 2);
  // "\x4869" gives "Hi": 4 and 8 make 72, 6 and 9 make 105.
  for (std::size_t i = 2; i + 1 < n; i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) throw SqlError("PostgreSQL: a bytea value is not hexadecimal");
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& conninfo) {
  conn_ = PQconnectdb(conninfo.c_str());
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish. The destructor does
    // not run when a constructor throws, hence the closing here.
    const std::string error = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw SqlError("PostgreSQL: cannot connect: " + error);
  }
  // Silences notices such as the one CREATE TABLE IF NOT EXISTS gives for a table already there.
  Script("SET client_min_messages TO warning");
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

void PostgresDatabase::Script(const std::string& sql) {
  Result r(PQexec(conn_, sql.c_str()));
  Check(conn_, r, "script");
}

void PostgresDatabase::Prepare(const std::vector<SqlStatement>& statements) {
  for (const SqlStatement& s : statements) {
    // No parameter types are passed, so the server infers them from the SQL.
    Result r(PQprepare(conn_, s.name, s.sql, 0, nullptr));
    Check(conn_, r, std::string("cannot prepare ") + s.name);
    prepared_.insert(s.name);
  }
}

SqlRows PostgresDatabase::Run(const std::string& name, const std::vector<SqlValue>& params) {
  if (!prepared_.count(name)) throw SqlError("PostgreSQL: no statement " + name);
  // Sized in full beforehand, because `values` keeps pointers into these strings until the call.
  std::vector<std::string> text(params.size());
  std::vector<const char*> values(params.size());
  std::vector<int> lengths(params.size()), formats(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) text[i] = std::to_string(*n);
    else if (const auto* t = std::get_if<std::string>(&params[i])) text[i] = *t;
    else {
      text[i] = std::get<Blob>(params[i]).bytes;
      // Format 1 is binary: the bytes go by length, zeros included. The others stay 0, text ended
      // by a zero byte.
      formats[i] = 1;
    }
    values[i] = text[i].data();
    lengths[i] = static_cast<int>(text[i].size());
  }
  Result r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), lengths.data(),
                          formats.data(), 0));
  Check(conn_, r, name);
  SqlRows rows;
  const int n = PQntuples(r.get()), columns = PQnfields(r.get());
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    SqlRow row;
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(r.get(), i, c)) {
        // NULL becomes an empty optional, distinct from an empty string.
        row.emplace_back();
        continue;
      }
      const char* v = PQgetvalue(r.get(), i, c);
      const auto len = static_cast<std::size_t>(PQgetlength(r.get(), i, c));
      row.emplace_back(PQftype(r.get(), c) == kByteaOid ? FromHex(v, len) : std::string(v, len));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tq::server
