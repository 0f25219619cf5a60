-- Indexes of the accounting registry that the creditor and debtor look-up searches on every
-- keystroke (a registry of an authority holds tens of thousands of subjects; an accounting
-- system indexes its registry's names and codes the same way):
--   the display name, in the order the look-up lists it, so the first rows of a broad search
--   come without sorting the whole registry;
--   trigrams of the company name, of surname and name, and of the code's text, for the
--   "contains" searches (LIKE '%...%').
-- The expressions are the look-up's own, so the planner recognises them in its statement.
-- Trigram support lives in its own schema, outside every user's search_path.
CREATE SCHEMA IF NOT EXISTS trgm;
GRANT USAGE ON SCHEMA trgm TO PUBLIC;
CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA trgm;

SET ROLE corval000000;
SET search_path = corval000000, oracompat, pg_catalog;

CREATE INDEX cfanagrcreddeb_nominativo ON cfanagrcreddeb
    ((case when fltiposogg in ('G', 'D') then ragsoc else Trim(cognome || ' ' || nome) end));
CREATE INDEX cfanagrcreddeb_ragsoc_trgm ON cfanagrcreddeb
    USING gin (Upper(ragsoc) trgm.gin_trgm_ops);
CREATE INDEX cfanagrcreddeb_nome_trgm ON cfanagrcreddeb
    USING gin (Upper(cognome || ' ' || nome) trgm.gin_trgm_ops);
CREATE INDEX cfanagrcreddeb_codice_trgm ON cfanagrcreddeb
    USING gin (oracompat.number_text(idcreddeb) trgm.gin_trgm_ops);

RESET ROLE;
