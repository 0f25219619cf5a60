-- Compatibility schema: what the Oracle dialect of the program's statements needs on this server.
-- Every role's search_path names oracompat before pg_catalog, so these definitions win.
CREATE SCHEMA IF NOT EXISTS oracompat;
GRANT USAGE ON SCHEMA oracompat TO PUBLIC;
SET search_path = oracompat, pg_catalog;

-- NVL(a, b): b when a is null.
CREATE OR REPLACE FUNCTION oracompat.nvl(anyelement, anyelement) RETURNS anyelement
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE($1, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.nvl(text, text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE($1, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.nvl(numeric, numeric) RETURNS numeric
    LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE($1, $2) $$;

-- TO_DATE: Oracle's DATE holds a time, and an empty text is null (not year 1 BC).
CREATE OR REPLACE FUNCTION oracompat.to_date(text, text) RETURNS timestamp
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN $1 IS NULL OR btrim($1) = '' THEN NULL
                ELSE pg_catalog.to_timestamp($1, $2)::timestamp END $$;
