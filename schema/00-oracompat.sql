-- Compatibility schema: what the Oracle dialect of the program's statements needs on this server.
-- Every role's search_path names oracompat before pg_catalog, so these definitions win over the
-- built-in ones of the same name and argument types. The statements themselves are sent exactly
-- as they would be sent to Oracle; nothing here may require a PostgreSQL-only form in the program.
--
-- Contents:
--   nvl(a, b)                      NVL over mixed argument types (NVL(MAX(id), 0) on a NUMBER)
--   to_date(text, text)            returns a timestamp (Oracle DATE holds a time); '' is null
--   text || text                   null counts as empty text, an empty result is null
--   number LIKE text (and NOT LIKE, ILIKE, NOT ILIKE)
--                                  the number is compared through its decimal text, as Oracle's
--                                  implicit TO_CHAR does ("idcreddeb like '%12%'")
--   text = number, text <> number  the text is read as a number, as Oracle's implicit TO_NUMBER
--                                  does ("ueb118 = 0102103"); a text that is not a number fails
--   empty_text_is_null()           trigger function: an empty text written into a column is
--                                  stored as null, because Oracle has no empty text
CREATE SCHEMA IF NOT EXISTS oracompat;
GRANT USAGE ON SCHEMA oracompat TO PUBLIC;
SET search_path = oracompat, pg_catalog;

-- NVL(a, b): b when a is null. One polymorphic form takes the common type of both arguments, so
-- NVL(numeric, integer), NVL(integer, integer), NVL(varchar, 'x') and NVL(timestamp, ...) all
-- resolve without a cast.
CREATE OR REPLACE FUNCTION oracompat.nvl(anycompatible, anycompatible) RETURNS anycompatible
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT COALESCE($1, $2) $$;

-- TO_DATE: Oracle's DATE holds a time, so the result is a timestamp. A null or empty text is null
-- (the built-in one turns '' into year 1 BC). A text that is not a date in the mask fails, as on
-- Oracle: day 31 of February, month 13, letters.
CREATE OR REPLACE FUNCTION oracompat.to_date(text, text) RETURNS timestamp
    LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN $1 IS NULL OR pg_catalog.btrim($1) = '' THEN NULL
                ELSE pg_catalog.to_timestamp($1, $2)::timestamp END $$;

-- a || b: Oracle treats null as an empty text, and an empty text is null, so 'a' || null is 'a'
-- and null || null is null ("cognome || nome is not null" is false for a subject without
-- names). The body calls textcat: a plain || here would call this very operator again.
CREATE OR REPLACE FUNCTION oracompat.concat_text(text, text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT NULLIF(pg_catalog.textcat(COALESCE($1, ''), COALESCE($2, '')), '') $$;
CREATE OPERATOR oracompat.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = oracompat.concat_text);

-- The decimal text of a number as Oracle's TO_CHAR writes it: no trailing zeros after the point
-- (12.50 -> '12.5', 12.00 -> '12').
CREATE OR REPLACE FUNCTION oracompat.number_text(numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trim_scale($1)::text $$;

-- number LIKE pattern, for each integer width and numeric. The operators are defined on the
-- exact number types, so "cap like '10%'" on any numeric column finds its own operator.
-- number_like is written with the operator, so that once inlined it is a text LIKE on the
-- number's text, which an index on that text can serve (the creditor look-up by code).
CREATE OR REPLACE FUNCTION oracompat.number_like(numeric, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracompat.number_text($1) OPERATOR(pg_catalog.~~) $2 $$;
CREATE OR REPLACE FUNCTION oracompat.number_not_like(numeric, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textnlike(oracompat.number_text($1), $2) $$;
CREATE OR REPLACE FUNCTION oracompat.number_ilike(numeric, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticlike(oracompat.number_text($1), $2) $$;
CREATE OR REPLACE FUNCTION oracompat.number_not_ilike(numeric, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticnlike(oracompat.number_text($1), $2) $$;

CREATE OR REPLACE FUNCTION oracompat.bigint_like(bigint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.bigint_not_like(bigint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textnlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.bigint_ilike(bigint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.bigint_not_ilike(bigint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticnlike($1::text, $2) $$;

CREATE OR REPLACE FUNCTION oracompat.integer_like(integer, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.integer_not_like(integer, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textnlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.integer_ilike(integer, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.integer_not_ilike(integer, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticnlike($1::text, $2) $$;

CREATE OR REPLACE FUNCTION oracompat.smallint_like(smallint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.smallint_not_like(smallint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.textnlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.smallint_ilike(smallint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticlike($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracompat.smallint_not_ilike(smallint, text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.texticnlike($1::text, $2) $$;

CREATE OPERATOR oracompat.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracompat.number_like, NEGATOR = OPERATOR(oracompat.!~~));
CREATE OPERATOR oracompat.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracompat.number_not_like, NEGATOR = OPERATOR(oracompat.~~));
CREATE OPERATOR oracompat.~~* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracompat.number_ilike, NEGATOR = OPERATOR(oracompat.!~~*));
CREATE OPERATOR oracompat.!~~* (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracompat.number_not_ilike, NEGATOR = OPERATOR(oracompat.~~*));
CREATE OPERATOR oracompat.~~ (LEFTARG = bigint, RIGHTARG = text, FUNCTION = oracompat.bigint_like, NEGATOR = OPERATOR(oracompat.!~~));
CREATE OPERATOR oracompat.!~~ (LEFTARG = bigint, RIGHTARG = text, FUNCTION = oracompat.bigint_not_like, NEGATOR = OPERATOR(oracompat.~~));
CREATE OPERATOR oracompat.~~* (LEFTARG = bigint, RIGHTARG = text, FUNCTION = oracompat.bigint_ilike, NEGATOR = OPERATOR(oracompat.!~~*));
CREATE OPERATOR oracompat.!~~* (LEFTARG = bigint, RIGHTARG = text, FUNCTION = oracompat.bigint_not_ilike, NEGATOR = OPERATOR(oracompat.~~*));
CREATE OPERATOR oracompat.~~ (LEFTARG = integer, RIGHTARG = text, FUNCTION = oracompat.integer_like, NEGATOR = OPERATOR(oracompat.!~~));
CREATE OPERATOR oracompat.!~~ (LEFTARG = integer, RIGHTARG = text, FUNCTION = oracompat.integer_not_like, NEGATOR = OPERATOR(oracompat.~~));
CREATE OPERATOR oracompat.~~* (LEFTARG = integer, RIGHTARG = text, FUNCTION = oracompat.integer_ilike, NEGATOR = OPERATOR(oracompat.!~~*));
CREATE OPERATOR oracompat.!~~* (LEFTARG = integer, RIGHTARG = text, FUNCTION = oracompat.integer_not_ilike, NEGATOR = OPERATOR(oracompat.~~*));
CREATE OPERATOR oracompat.~~ (LEFTARG = smallint, RIGHTARG = text, FUNCTION = oracompat.smallint_like, NEGATOR = OPERATOR(oracompat.!~~));
CREATE OPERATOR oracompat.!~~ (LEFTARG = smallint, RIGHTARG = text, FUNCTION = oracompat.smallint_not_like, NEGATOR = OPERATOR(oracompat.~~));
CREATE OPERATOR oracompat.~~* (LEFTARG = smallint, RIGHTARG = text, FUNCTION = oracompat.smallint_ilike, NEGATOR = OPERATOR(oracompat.!~~*));
CREATE OPERATOR oracompat.!~~* (LEFTARG = smallint, RIGHTARG = text, FUNCTION = oracompat.smallint_not_ilike, NEGATOR = OPERATOR(oracompat.~~*));

-- text = number: the budget-code check compares a text column with a bare number
-- ("ueb118 = 0102103"), which Oracle does by reading the text as a number. Only the forms with
-- the text on the left exist, and only against a typed number: a quoted literal
-- ("app = 'S'") or a parameter still resolves to the ordinary text comparison.
CREATE OR REPLACE FUNCTION oracompat.text_eq_number(text, numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.numeric_eq(pg_catalog.numeric($1), $2) $$;
CREATE OR REPLACE FUNCTION oracompat.text_ne_number(text, numeric) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.numeric_ne(pg_catalog.numeric($1), $2) $$;
CREATE OR REPLACE FUNCTION oracompat.text_eq_bigint(text, bigint) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.numeric_eq(pg_catalog.numeric($1), $2::numeric) $$;
CREATE OR REPLACE FUNCTION oracompat.text_ne_bigint(text, bigint) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.numeric_ne(pg_catalog.numeric($1), $2::numeric) $$;
CREATE OR REPLACE FUNCTION oracompat.text_eq_integer(text, integer) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.numeric_eq(pg_catalog.numeric($1), $2::numeric) $$;
CREATE OR REPLACE FUNCTION oracompat.text_ne_integer(text, integer) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.numeric_ne(pg_catalog.numeric($1), $2::numeric) $$;

CREATE OPERATOR oracompat.= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracompat.text_eq_number, NEGATOR = OPERATOR(oracompat.<>));
CREATE OPERATOR oracompat.<> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracompat.text_ne_number, NEGATOR = OPERATOR(oracompat.=));
CREATE OPERATOR oracompat.= (LEFTARG = text, RIGHTARG = bigint, FUNCTION = oracompat.text_eq_bigint, NEGATOR = OPERATOR(oracompat.<>));
CREATE OPERATOR oracompat.<> (LEFTARG = text, RIGHTARG = bigint, FUNCTION = oracompat.text_ne_bigint, NEGATOR = OPERATOR(oracompat.=));
CREATE OPERATOR oracompat.= (LEFTARG = text, RIGHTARG = integer, FUNCTION = oracompat.text_eq_integer, NEGATOR = OPERATOR(oracompat.<>));
CREATE OPERATOR oracompat.<> (LEFTARG = text, RIGHTARG = integer, FUNCTION = oracompat.text_ne_integer, NEGATOR = OPERATOR(oracompat.=));

-- Oracle has no empty text: '' written into a column is null. Tables that the program writes
-- carry this trigger (BEFORE INSERT OR UPDATE, FOR EACH ROW), so an empty quoted value behaves
-- as on Oracle: a NOT NULL column refuses it, a nullable one stores null.
CREATE OR REPLACE FUNCTION oracompat.empty_text_is_null() RETURNS trigger
    LANGUAGE plpgsql AS $$
DECLARE
    empties jsonb;
BEGIN
    SELECT pg_catalog.jsonb_object_agg(e.key, NULL) INTO empties
      FROM pg_catalog.jsonb_each(pg_catalog.to_jsonb(NEW)) AS e
     WHERE e.value OPERATOR(pg_catalog.=) '""'::jsonb;
    IF empties IS NOT NULL THEN
        NEW := pg_catalog.jsonb_populate_record(NEW, empties);
    END IF;
    RETURN NEW;
END
$$;
