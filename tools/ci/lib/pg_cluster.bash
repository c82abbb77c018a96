# Sourced by the server check: a PostgreSQL cluster of its own in a
# temporary folder, run by the unprivileged postgres user (PostgreSQL
# refuses root), listening only on a unix socket in that folder, and
# stopped when the check ends. Sets TQ_PG_ADDRESS.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
pg_dir=$(mktemp -d /tmp/torquella-pg-XXXXXX)
pg_user=postgres
if [ "$(id -u)" -ne 0 ]; then pg_user=$(id -un); fi
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi
}
chown "$pg_user" "$pg_dir"
chmod 700 "$pg_dir"
as_pg "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U torquella >/dev/null
as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
  -o "-c listen_addresses='' -k $pg_dir -c fsync=off" start >/dev/null
stop_pg() {
  as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null || true
  rm -rf "$pg_dir"
}
trap stop_pg EXIT
chmod 711 "$pg_dir"
as_pg "$pg_bin/createdb" -h "$pg_dir" -U torquella torquella
TQ_PG_ADDRESS="postgresql://torquella@/torquella?host=$pg_dir"
export TQ_PG_ADDRESS
