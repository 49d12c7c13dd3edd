-- The newborns of an obstetric admission, kept by the dialog of obstetric
-- admission data. CODIGOPAC holds the mother's attendance (CPS1.CODIGOCPS),
-- not a patient.
CREATE GENERATOR GEN_FILHOS;

CREATE TABLE FILHOS (
  INDICE            INTEGER NOT NULL,
  CODIGOPAC         INTEGER,
  NOME              VARCHAR(40),
  SEXO              CHAR(1),
  NASC              DATE,
  HORA              TIME,
  SITUACAO          CHAR(1),
  PESO              DOUBLE PRECISION,
  ALTURA            SMALLINT,
  TIPOPARTO         CHAR(1),
  ALTA              DATE,
  REGNASC           VARCHAR(30),
  COMPLICACAO       CHAR(1),
  OBITO             DATE,
  REGOBITO          VARCHAR(30),
  MOTIVOOBITO       CHAR(1),
  PC                SMALLINT,
  PT                SMALLINT,
  CM                SMALLINT,
  IDADEGESTACIONAL  VARCHAR(4),
  ENCAMINHAMENTO    VARCHAR(20),
  USER1             INTEGER,
  DATAUSER1         TIMESTAMP,
  IP                VARCHAR(16),
  VERSAO            VARCHAR(20),
  USER2             INTEGER,
  DATAUSER2         TIMESTAMP,
  IP1               VARCHAR(16),
  VERSAO1           VARCHAR(20),
  CONSTRAINT PK_FILHOS PRIMARY KEY (INDICE)
);
CREATE INDEX FILHOS_CODIGOPAC ON FILHOS (CODIGOPAC);

SET TERM ^ ;
CREATE TRIGGER FILHOS_BI FOR FILHOS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL OR NEW.INDICE = 0) THEN
    NEW.INDICE = GEN_ID(GEN_FILHOS, 1);
END^
SET TERM ; ^
