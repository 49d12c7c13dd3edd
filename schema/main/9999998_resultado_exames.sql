-- The results notebook of a patient: free-text exam results with a date and
-- a title, who wrote each one (USER1) and who changed it last (USER2, at
-- DATA2). The key is drawn from GEN_RESULTEXAMES when the entry is stored.
CREATE GENERATOR GEN_RESULTEXAMES;
CREATE TABLE RESULTEXAMES (
  INDICE     INTEGER NOT NULL,
  CODIGOPAC  INTEGER,
  DATA       TIMESTAMP,
  TITULO     VARCHAR(100),
  RESULTADO  BLOB SUB_TYPE TEXT,
  USER1      INTEGER,
  USER2      INTEGER,
  DATA2      TIMESTAMP,
  CONSTRAINT PK_RESULTEXAMES PRIMARY KEY (INDICE)
);
CREATE INDEX RESULTEXAMES_PACIENTE ON RESULTEXAMES (CODIGOPAC);
