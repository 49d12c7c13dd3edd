-- The shift hand-over notes of an inpatient attendance: the consultant
-- professional who saw the patient (with council number, speciality and
-- note), the nursing team's observation and what is pending for the next
-- shift. Only the note's author changes or deletes it (the record window's
-- rule); the key is drawn from the generator when the row is saved.
CREATE GENERATOR GEN_PASSAPLANTAO;

CREATE TABLE PASSAPLANTAO (
  INDICE     INTEGER NOT NULL PRIMARY KEY,
  DATA       TIMESTAMP,
  CODMEDICO  INTEGER,
  ESPEC      VARCHAR(4),
  PENDENCIA  BLOB SUB_TYPE TEXT,
  USER1      INTEGER,
  USER2      INTEGER,
  DATASINC1  TIMESTAMP,
  DATASINC2  TIMESTAMP,
  CRM        VARCHAR(15),
  CODIGOCPS  INTEGER,
  OBSERVMED  VARCHAR(150),
  OBSERVENF  BLOB SUB_TYPE TEXT
);

CREATE INDEX PASSAPLANTAO_CPS ON PASSAPLANTAO (CODIGOCPS, DATA);
CREATE INDEX PASSAPLANTAO_DATA ON PASSAPLANTAO (DATA);

SET TERM ^ ;
CREATE TRIGGER INS_PASSAPLANTAO FOR PASSAPLANTAO BEFORE INSERT AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN NEW.INDICE = GEN_ID(GEN_PASSAPLANTAO, 1);
END^
SET TERM ; ^
