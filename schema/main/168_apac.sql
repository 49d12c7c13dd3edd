-- The APACs of an attendance (public-system authorisations of high-complexity
-- outpatient procedures): procedures with quantities, diagnoses, the
-- requesting professional, validity, and the data of the back sheet.
CREATE GENERATOR GEN_APAC;

CREATE TABLE APAC (
  INDICE                  INTEGER NOT NULL,
  CODIGOCPS               INTEGER NOT NULL,
  DATA                    DATE NOT NULL,
  VALIDADE                DATE NOT NULL,
  PROFISSIONAL            INTEGER,
  PROCED1                 VARCHAR(10),
  PROCED2                 VARCHAR(10),
  PROCED3                 VARCHAR(10),
  PROCED4                 VARCHAR(10),
  PROCED5                 VARCHAR(10),
  PROCED6                 VARCHAR(10),
  QTDE1                   SMALLINT,
  QTDE2                   SMALLINT,
  QTDE3                   SMALLINT,
  QTDE4                   SMALLINT,
  QTDE5                   SMALLINT,
  QTDE6                   SMALLINT,
  CID                     VARCHAR(4),
  CIDSEC                  VARCHAR(4),
  CIDOUTRO                VARCHAR(4),
  OBSERVACAO              BLOB SUB_TYPE 1,
  EXAMES                  BLOB SUB_TYPE 1,
  LOCALTUMOR              VARCHAR(100),
  CIDTUMOR                VARCHAR(4),
  LIFONODOS               CHAR(1),
  LIFONODOSNAOAVALIADO    CHAR(1),
  LOCALMETASTASE          VARCHAR(100),
  ESTADIOUICC             VARCHAR(80),
  ESTADIO                 VARCHAR(80),
  GRAUHISTOPATOLOGICO     VARCHAR(10),
  DIAGNOSTICOCITO         VARCHAR(100),
  DATADIAG                DATE,
  TRATAMENTOANTERIOR      CHAR(1),
  TRATAMENTO1             VARCHAR(100),
  TRATAMENTO2             VARCHAR(100),
  TRATAMENTO3             VARCHAR(100),
  DATATRATAMENTO1         DATE,
  DATATRATAMENTO2         DATE,
  DATATRATAMENTO3         DATE,
  CONTINUIDADETRATAMENTO  CHAR(1),
  DATAINICIOTRATAMENTO    DATE,
  ESQUEMA                 VARCHAR(30),
  MESESPLANEJADOS         VARCHAR(10),
  MESESAUTORIZADOS        VARCHAR(10),
  PIO_INICIAL_OD          VARCHAR(10),
  PIO_INICIAL_OE          VARCHAR(10),
  PIO_OD                  VARCHAR(10),
  PIO_OE                  VARCHAR(10),
  ESC_INICIAL_OD          VARCHAR(10),
  ESC_INICIAL_OE          VARCHAR(10),
  ESC_OD                  VARCHAR(10),
  ESC_OE                  VARCHAR(10),
  COLIRIO                 VARCHAR(10),
  FINALIDADE              VARCHAR(1),
  USER1                   INTEGER NOT NULL,
  DATA1                   TIMESTAMP NOT NULL,
  IP                      VARCHAR(16),
  VERSAO                  VARCHAR(20),
  USER2                   INTEGER,
  DATA2                   TIMESTAMP,
  IP1                     VARCHAR(16),
  VERSAO1                 VARCHAR(20),
  CONSTRAINT PK_APAC PRIMARY KEY (INDICE)
);
CREATE INDEX APAC_CODIGOCPS ON APAC (CODIGOCPS);

SET TERM ^ ;
CREATE TRIGGER APAC_BI FOR APAC ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL OR NEW.INDICE = 0) THEN
    NEW.INDICE = GEN_ID(GEN_APAC, 1);
END^
SET TERM ; ^
