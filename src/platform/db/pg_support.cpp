// The server side of the module's dialect on PostgreSQL. The translator writes the original
// server's date and rounding forms as calls of cb_* functions; on SQLite they are C++
// functions of the connection, here they are server functions, so a statement over many
// rows calls them where the rows are. Their behaviour is the SQLite ones' (sqlite_functions
// .cpp), case for case, and the same table of SQL tests runs against both.
#include "platform/db/pg_support.h"

#include <cstdint>

#include "platform/db/routines.h"

namespace cb::db {

namespace {

// Raised whenever anything below changes, so that every schema gets the new version.
constexpr int kSupportVersion = 1;

// Text columns: bpchar ignores trailing blanks in every comparison, hash and key, and keeps
// the value as written ('abc  ' reads back with its blanks); the nondeterministic ICU
// collation at strength 2 makes letter case not count either.
constexpr const char* kCollation =
    "CREATE COLLATION IF NOT EXISTS cbtext (provider = icu, locale = 'und-u-ks-level2',"
    " deterministic = false);\n";

// Text against a number, as SQLite compares a text column with a number: as text.
std::string TextNumberOperators() {
    std::string sql;
    for (const char* type : {"bigint", "integer", "smallint", "numeric"}) {
        const std::string t = type;
        for (auto [op, name] : {std::pair{"=", "eq"}, std::pair{"<>", "ne"}}) {
            const std::string o = op;
            sql += "CREATE OR REPLACE FUNCTION cb_text_" + std::string(name) + "(bpchar, " + t +
                   ") RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT $1 " + o +
                   " $2::text::bpchar';\n";
            sql += "CREATE OR REPLACE FUNCTION cb_text_" + std::string(name) + "(" + t +
                   ", bpchar) RETURNS boolean LANGUAGE sql IMMUTABLE AS 'SELECT $1::text::bpchar " +
                   o + " $2';\n";
            for (bool text_left : {true, false}) {
                sql += "DO $$ BEGIN CREATE OPERATOR " + o +
                       " (LEFTARG = " + (text_left ? "bpchar" : t) +
                       ", RIGHTARG = " + (text_left ? t : "bpchar") + ", FUNCTION = cb_text_" +
                       name + "); EXCEPTION WHEN duplicate_function THEN NULL; END $$;\n";
            }
        }
    }
    return sql;
}

// Local text variables carry COLLATE "C": a function's text variables take the collation of
// its arguments otherwise, and the server refuses pattern matching under the module's one.
constexpr const char* kFunctions = R"SQL(
CREATE OR REPLACE FUNCTION cb_round(x numeric, places bigint DEFAULT 0) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS 'SELECT round(x, places::integer)';
CREATE OR REPLACE FUNCTION cb_round(x double precision, places bigint DEFAULT 0) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS 'SELECT round(x::numeric, places::integer)';

CREATE OR REPLACE FUNCTION cb_amount_mul(a numeric, b numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS 'SELECT round(a * b, 4)';
CREATE OR REPLACE FUNCTION cb_amount_mul(a numeric, b double precision) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS 'SELECT round(a * b::numeric, 4)';
CREATE OR REPLACE FUNCTION cb_amount_div(a numeric, b numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS 'SELECT round(a / nullif(b, 0), 4)';
CREATE OR REPLACE FUNCTION cb_amount_div(a numeric, b double precision) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS 'SELECT round(a / nullif(b, 0)::numeric, 4)';

CREATE OR REPLACE FUNCTION cb_dateformat(m text, picture text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  s text COLLATE "C" := btrim(m);
  p text COLLATE "C" := lower(picture);
  c text COLLATE "C";
  t timestamp;
  result text COLLATE "C" := '';
  i integer := 1;
  after_hour boolean := false;
  hour_now boolean;
BEGIN
  IF m IS NULL OR picture IS NULL THEN RETURN NULL; END IF;
  BEGIN
    IF s ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN
      t := replace(s, 'T', ' ')::timestamp;
    ELSE
      t := ('2000-01-01 ' || s)::timestamp;
    END IF;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Cannot convert ''%'' to a timestamp', m;
  END;
  WHILE i <= length(p) LOOP
    hour_now := false;
    IF substr(p, i, 4) = 'yyyy' THEN result := result || to_char(t, 'FMYYYY'); i := i + 4;
    ELSIF substr(p, i, 2) = 'yy' THEN result := result || to_char(t, 'YY'); i := i + 2;
    ELSIF substr(p, i, 4) = 'mmmm' THEN result := result || to_char(t, 'FMMonth'); i := i + 4;
    ELSIF substr(p, i, 3) = 'mmm' THEN result := result || to_char(t, 'Mon'); i := i + 3;
    ELSIF substr(p, i, 2) = 'mm' THEN
      result := result || CASE WHEN after_hour THEN to_char(t, 'MI') ELSE to_char(t, 'MM') END;
      i := i + 2;
    ELSIF substr(p, i, 2) = 'dd' THEN result := result || to_char(t, 'DD'); i := i + 2;
    ELSIF substr(p, i, 2) = 'hh' THEN
      result := result || to_char(t, 'HH24'); i := i + 2; hour_now := true;
    ELSIF substr(p, i, 2) = 'nn' THEN result := result || to_char(t, 'MI'); i := i + 2;
    ELSIF substr(p, i, 2) = 'ss' THEN result := result || to_char(t, 'SS'); i := i + 2;
    ELSE
      c := substr(picture, i, 1);
      result := result || c;
      i := i + 1;
      IF c = ':' AND after_hour THEN hour_now := true; END IF;
    END IF;
    after_hour := hour_now;
  END LOOP;
  RETURN result;
END $f$;
CREATE OR REPLACE FUNCTION cb_dateformat(m timestamp, picture text) RETURNS text
  LANGUAGE sql IMMUTABLE AS 'SELECT cb_dateformat(m::text, picture)';
CREATE OR REPLACE FUNCTION cb_dateformat(m date, picture text) RETURNS text
  LANGUAGE sql IMMUTABLE AS 'SELECT cb_dateformat(m::text, picture)';

CREATE OR REPLACE FUNCTION cb_date_part(part text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  p text COLLATE "C" := lower(part);
BEGIN
  IF p IN ('day', 'dd', 'dy') THEN RETURN 'day'; END IF;
  IF p IN ('month', 'mm') THEN RETURN 'month'; END IF;
  IF p IN ('year', 'yy', 'yyyy') THEN RETURN 'year'; END IF;
  RAISE EXCEPTION 'Unknown date part ''%''', part;
END $f$;

CREATE OR REPLACE FUNCTION cb_datediff(part text, a text, b text) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  p text COLLATE "C" := cb_date_part(part);
  d1 date;
  d2 date;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  BEGIN
    d1 := btrim(a)::date;
    d2 := btrim(b)::date;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Cannot convert to a date in datediff';
  END;
  IF p = 'day' THEN RETURN d2 - d1; END IF;
  IF p = 'month' THEN
    RETURN (extract(year FROM d2) * 12 + extract(month FROM d2))
         - (extract(year FROM d1) * 12 + extract(month FROM d1));
  END IF;
  RETURN extract(year FROM d2) - extract(year FROM d1);
END $f$;
CREATE OR REPLACE FUNCTION cb_datediff(part text, a date, b date) RETURNS bigint
  LANGUAGE sql IMMUTABLE AS 'SELECT cb_datediff(part, a::text, b::text)';
CREATE OR REPLACE FUNCTION cb_datediff(part text, a timestamp, b timestamp) RETURNS bigint
  LANGUAGE sql IMMUTABLE AS 'SELECT cb_datediff(part, a::text, b::text)';

CREATE OR REPLACE FUNCTION cb_dateadd(part text, n bigint, d text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  p text COLLATE "C" := cb_date_part(part);
  s text COLLATE "C" := btrim(d);
  base date;
  moved date;
  rest text COLLATE "C";
BEGIN
  IF n IS NULL OR d IS NULL THEN RETURN NULL; END IF;
  IF s !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN
    RAISE EXCEPTION 'Cannot convert to a date in dateadd';
  END IF;
  BEGIN
    base := substr(s, 1, 10)::date;
  EXCEPTION WHEN others THEN
    RAISE EXCEPTION 'Cannot convert to a date in dateadd';
  END;
  IF n > 4000000 OR n < -4000000 THEN RAISE EXCEPTION 'Date out of range in dateadd'; END IF;
  IF p = 'day' THEN
    moved := base + n::integer;
  ELSIF p = 'month' THEN
    moved := (base + make_interval(months => n::integer))::date;
  ELSE
    moved := (base + make_interval(years => n::integer))::date;
  END IF;
  IF extract(year FROM moved) < 1801 OR extract(year FROM moved) > 9999 THEN
    RAISE EXCEPTION 'Date out of range in dateadd';
  END IF;
  rest := substr(s, 11);
  IF length(rest) > 0 THEN rest := ' ' || substr(rest, 2); END IF;
  RETURN to_char(moved, 'YYYY-MM-DD') || rest;
END $f$;
CREATE OR REPLACE FUNCTION cb_dateadd(part text, n bigint, d date) RETURNS date
  LANGUAGE sql IMMUTABLE AS 'SELECT cb_dateadd(part, n, d::text)::date';
CREATE OR REPLACE FUNCTION cb_dateadd(part text, n bigint, d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE AS 'SELECT cb_dateadd(part, n, d::text)::timestamp';
)SQL";

}  // namespace

Status InstallServerSupport(Connection& db) {
    Rows found;
    Status s = RunServerText(db, "SELECT 1");  // an engine check before anything else
    if (!s.ok()) return s;
    const std::string version_query =
        "SELECT p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
        " WHERE p.proname = 'cb_support_version' AND n.nspname = current_schema()";
    if (s = db.Query(version_query, {}, found); !s.ok()) return s;
    const std::string wanted = "SELECT " + std::to_string(kSupportVersion);
    if (!found.rows.empty() && std::get_if<std::string>(&found.rows[0][0]) &&
        std::get<std::string>(found.rows[0][0]) == wanted) {
        return Status::Ok();
    }
    TransactionGuard guard(db);  // the schema's writer lock: one installer at a time
    if (!guard.begin_status().ok()) return guard.begin_status();
    std::string sql = kCollation + TextNumberOperators() + kFunctions +
                      "CREATE OR REPLACE FUNCTION cb_support_version() RETURNS integer"
                      " LANGUAGE sql IMMUTABLE AS '" +
                      wanted + "';\n";
    if (s = RunServerText(db, sql); !s.ok()) {
        return Status::Error("cannot install the module's functions on the server: " + s.message);
    }
    return guard.Commit();
}

Status InstallServerFunctions(Connection& db) {
    auto definitions = ServerFunctionDefinitions();
    if (definitions.empty()) return Status::Ok();
    // A mark of what is installed (a hash of every definition, in name order): a connection
    // to a schema that holds these already installs nothing, so opening one costs one query.
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const auto& [name, sql] : definitions) {
        for (unsigned char c : name + '\n' + sql + '\n') hash = (hash ^ c) * 1099511628211ull;
    }
    const std::string mark = "SELECT '" + std::to_string(hash) + "'::text";
    Rows found;
    if (Status s =
            db.Query("SELECT p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                     " WHERE p.proname = 'cb_routines_version' AND n.nspname = current_schema()",
                     {}, found);
        !s.ok())
        return s;
    if (!found.rows.empty() && std::get_if<std::string>(&found.rows[0][0]) &&
        std::get<std::string>(found.rows[0][0]) == mark) {
        return Status::Ok();
    }
    TransactionGuard guard(db);
    if (!guard.begin_status().ok()) return guard.begin_status();
    for (const auto& [name, sql] : definitions) {
        if (Status s = RunServerText(db, sql); !s.ok()) {
            return Status::Error("cannot install the server function of " + name + ": " +
                                 s.message);
        }
    }
    std::string quoted_mark;
    for (char c : mark) quoted_mark += c == '\'' ? std::string("''") : std::string(1, c);
    if (Status s = RunServerText(db,
                                 "CREATE OR REPLACE FUNCTION cb_routines_version() RETURNS text"
                                 " LANGUAGE sql IMMUTABLE AS '" +
                                     quoted_mark + "'");
        !s.ok())
        return s;
    return guard.Commit();
}

}  // namespace cb::db
