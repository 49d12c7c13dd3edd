-- The demo's events were given their codes: new ones follow them.
SET GENERATOR GEN_EVENTOS TO 2;
