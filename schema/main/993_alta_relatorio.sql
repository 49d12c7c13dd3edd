-- The discharge report's follow-up appointment, its signature hash and the
-- authorship of its creation and last change.
ALTER TABLE ALTA
  ADD PRXCONSULTA TIMESTAMP,
  ADD HASH        VARCHAR(64),
  ADD USER1       INTEGER,
  ADD DATAUSER1   TIMESTAMP,
  ADD IP1         VARCHAR(16),
  ADD VERSAO1     VARCHAR(20),
  ADD USER2       INTEGER,
  ADD DATAUSER2   TIMESTAMP,
  ADD IP2         VARCHAR(16),
  ADD VERSAO2     VARCHAR(20);
