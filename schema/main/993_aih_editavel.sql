-- Complementary AIH requests of an attendance: each a request of its own,
-- beside the main one kept in the attendance row (CPS1.SOLICITADO1 and the
-- columns around it). The key comes from the generator on the server.
CREATE GENERATOR GEN_AIH_EDITAVEL;

CREATE TABLE AIH_EDITAVEL (
  INDICE               INTEGER NOT NULL,
  QUEIXA               BLOB SUB_TYPE 1,
  CONDICOES            BLOB SUB_TYPE 1,
  DIAGNOSTICO          BLOB SUB_TYPE 1,
  DATAUSER1            TIMESTAMP,
  DATAUSER2            TIMESTAMP,
  IP                   VARCHAR(16),
  IP1                  VARCHAR(16),
  VERSAO               VARCHAR(20),
  VERSAO1              VARCHAR(20),
  USER1                INTEGER,
  CODIGOCPS            INTEGER,
  USER2                INTEGER,
  MEDICO               INTEGER,
  CID                  VARCHAR(4),
  PROCEDIMENTO         VARCHAR(10),
  SOLICITADO           DATE,
  DATASOL              DATE,
  NOVOTIPOATEND        CHAR(1),
  GESTACAOALTORISCO    SMALLINT,
  MUDANCAPROCEDIMENTO  VARCHAR(800),
  MUDANCACODIGO        VARCHAR(10),
  CIDMUDANCA           VARCHAR(4),
  TIPOATEND1           CHAR(1),
  CONSTRAINT PK_AIH_EDITAVEL PRIMARY KEY (INDICE)
);
CREATE INDEX AIH_EDITAVEL_CODIGOCPS ON AIH_EDITAVEL (CODIGOCPS);

SET TERM ^ ;
CREATE TRIGGER AIH_EDITAVEL_BI FOR AIH_EDITAVEL ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN
    NEW.INDICE = GEN_ID(GEN_AIH_EDITAVEL, 1);
END^
SET TERM ; ^
