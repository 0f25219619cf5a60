-- One role and one schema per Oracle user. Roles belong to the cluster and are created once;
-- schemas belong to each database. Passwords are those the program sends: the user name itself
-- for the accounting and personnel users, the deployment setting for the registry user.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'corval000000') THEN
        CREATE ROLE corval000000 LOGIN PASSWORD 'CORVAL000000';
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pelmar') THEN
        CREATE ROLE pelmar LOGIN PASSWORD 'PELMAR';
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'voxa') THEN
        CREATE ROLE voxa LOGIN PASSWORD 'VOXAREG';
    END IF;
END
$$;
ALTER ROLE corval000000 SET search_path = corval000000, oracompat, pg_catalog;
ALTER ROLE pelmar SET search_path = pelmar, oracompat, pg_catalog;
ALTER ROLE voxa SET search_path = voxa, oracompat, pg_catalog;

CREATE SCHEMA corval000000 AUTHORIZATION corval000000;
CREATE SCHEMA pelmar AUTHORIZATION pelmar;
CREATE SCHEMA voxa AUTHORIZATION voxa;
