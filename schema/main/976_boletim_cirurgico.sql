-- The surgical bulletin: one row per surgery of an attendance (CODIGOINT),
-- with its team, times, classification and the surgeon's and the
-- anaesthetist's texts (rich text). The number comes from the generator at
-- the insert.
CREATE GENERATOR GEN_NOTASALA1;

CREATE TABLE NOTASALA1 (
  NUMERO           INTEGER NOT NULL,
  DATA             TIMESTAMP,
  CODIGOINT        INTEGER,
  TRATAMENTO       INTEGER,
  DESC_TRATAMENTO  VARCHAR(400),
  SALA             INTEGER,
  INICIOCIR        TIMESTAMP,
  FINALCIR         TIMESTAMP,
  CID              VARCHAR(4),
  CIRURGIAO        INTEGER,
  AUXILIAR1        INTEGER,
  AUXILIAR2        INTEGER,
  AUXILIAR3        INTEGER,
  INSTRUMENTADOR   INTEGER,
  ANESTESISTA      INTEGER,
  -- 1 elective, 2 emergency
  TIPO             CHAR(1),
  -- 0 clean, 1 potentially contaminated, 2 contaminated, 3 infected
  ESTADOCIRURG     INTEGER,
  RISCOCIRURG      INTEGER,
  -- H hospital, C cooperative
  TIPOCOBRANCA     CHAR(1),
  RESUMOMEDICO     BLOB SUB_TYPE 1,
  OPME             BLOB SUB_TYPE 1,
  DIAGNOSTICOPRE   VARCHAR(200),
  DIAGNOSTICOPOS   VARCHAR(200),
  USERMEDICO       INTEGER,
  -- 1 general, 2 general with block, 3 block with sedation, 4 block, 5 local, 6 other
  TIPOANEST        CHAR(1),
  INICIOANEST      TIMESTAMP,
  FINALANEST       TIMESTAMP,
  TIPOANESTESIA    INTEGER,
  KIT              INTEGER,
  RESUMOANEST      BLOB SUB_TYPE 1,
  USERANESTESISTA  INTEGER,
  USER1            INTEGER,
  DATA1            TIMESTAMP,
  USER2            INTEGER,
  DATA2            TIMESTAMP,
  CONSTRAINT PK_NOTASALA1 PRIMARY KEY (NUMERO)
);

CREATE INDEX NOTASALA1_CODIGOINT ON NOTASALA1 (CODIGOINT);

SET TERM ^ ;
CREATE TRIGGER NOTASALA1_BI FOR NOTASALA1 ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NUMERO IS NULL) THEN NEW.NUMERO = GEN_ID(GEN_NOTASALA1, 1);
END^
SET TERM ; ^
