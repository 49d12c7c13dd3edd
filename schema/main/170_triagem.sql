-- Nursing triage of an attendance: a risk colour, complaints, a check list
-- of previous illnesses and clinical findings, vital data, medication,
-- allergy and referral; one or more rows per attendance.
CREATE GENERATOR GEN_CPSTRIAGEM;

CREATE TABLE CPSTRIAGEM (
  INDICE             INTEGER NOT NULL,
  CODIGOCPS          DOUBLE PRECISION,
  RISCO              SMALLINT,
  PRINC_QUEIXAS      BLOB SUB_TYPE 1,
  ABD_DISTENDIDO     CHAR(1) DEFAULT 'N',
  DISPNEIA           CHAR(1) DEFAULT 'N',
  ABD_DOLORIDO       CHAR(1) DEFAULT 'N',
  TOSSE_PRODUT       CHAR(1) DEFAULT 'N',
  ALCOOLISMO         CHAR(1) DEFAULT 'N',
  DOENCA_RENAL       CHAR(1) DEFAULT 'N',
  ANOREXIA           CHAR(1) DEFAULT 'N',
  DOR_TORACICA       CHAR(1) DEFAULT 'N',
  ANCIOSO            CHAR(1) DEFAULT 'N',
  INAPETENCIA        CHAR(1) DEFAULT 'N',
  COMA               CHAR(1) DEFAULT 'N',
  MIALGIA            CHAR(1) DEFAULT 'N',
  CRISE_HIPERT       CHAR(1) DEFAULT 'N',
  MOB_FISICA_MANT    CHAR(1) DEFAULT 'N',
  DIABETES           CHAR(1) DEFAULT 'N',
  MOB_FISICA_PREJ    CHAR(1) DEFAULT 'N',
  HAS                CHAR(1) DEFAULT 'N',
  SONOLENTO          CHAR(1) DEFAULT 'N',
  NAUSEAS            CHAR(1) DEFAULT 'N',
  TABAGISMO          CHAR(1) DEFAULT 'N',
  CONFUSO            CHAR(1) DEFAULT 'N',
  TONTURA            CHAR(1) DEFAULT 'N',
  CONSCIENTE         CHAR(1) DEFAULT 'N',
  TOSSE              CHAR(1) DEFAULT 'N',
  CONVULSOES         CHAR(1) DEFAULT 'N',
  CANCER             CHAR(1) DEFAULT 'N',
  DEPRIMIDO          CHAR(1) DEFAULT 'N',
  CARDIACA           CHAR(1) DEFAULT 'N',
  CARCER_DESC        VARCHAR(100),
  CARDIACA_DESC      VARCHAR(100),
  DADOS_VITAIS       VARCHAR(100),
  MEDICACAO_USUAL    VARCHAR(100),
  PA                 VARCHAR(15),
  P                  VARCHAR(15),
  FR                 VARCHAR(15),
  T                  VARCHAR(15),
  HGT                VARCHAR(15),
  ALERGIA            VARCHAR(300),
  ENCAMINHAMENTO     VARCHAR(500),
  USER1              INTEGER,
  DATAUSER1          TIMESTAMP,
  USER2              INTEGER,
  DATAUSER2          TIMESTAMP,
  CONSTRAINT PK_CPSTRIAGEM PRIMARY KEY (INDICE)
);
CREATE INDEX CPSTRIAGEM_CPS ON CPSTRIAGEM (CODIGOCPS);

-- The triage frame draws its key from the generator when a row is begun; a
-- row written without one gets it here. The audit times are the server's.
SET TERM ^ ;
CREATE TRIGGER CPSTRIAGEM_BI FOR CPSTRIAGEM ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN
    NEW.INDICE = GEN_ID(GEN_CPSTRIAGEM, 1);
  IF (NEW.DATAUSER1 IS NULL) THEN
    NEW.DATAUSER1 = CURRENT_TIMESTAMP;
END^

CREATE TRIGGER CPSTRIAGEM_BU FOR CPSTRIAGEM ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  NEW.DATAUSER2 = CURRENT_TIMESTAMP;
END^
SET TERM ; ^
