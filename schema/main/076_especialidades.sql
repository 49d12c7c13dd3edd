-- The specialty records of the physician's record: the eye examination of
-- an attendance (one row per attendance) and the dental chart of a patient
-- (one row per patient and tooth, colours as blue*65536 + green*256 + red).
CREATE GENERATOR GEN_CPSOFTALMO;
CREATE TABLE CPSOFTALMO (
  INDICE               INTEGER NOT NULL,
  CODIGOCPS            DOUBLE PRECISION,
  EXAME                VARCHAR(30),
  LADO                 CHAR(1),
  ESF                  DOUBLE PRECISION,
  CIL                  DOUBLE PRECISION,
  ADICAO               DOUBLE PRECISION,
  EIXO                 DOUBLE PRECISION,
  PRISMA               VARCHAR(15),
  BASE                 VARCHAR(15),
  MMHG                 DOUBLE PRECISION,
  USER1                INTEGER,
  DATA1                TIMESTAMP,
  USER2                INTEGER,
  DATA2                TIMESTAMP,
  ACUIDADEOD           VARCHAR(10),
  ACUIDADEOE           VARCHAR(10),
  ACUIDADEOD1          VARCHAR(10),
  ACUIDADEOE1          VARCHAR(10),
  TONOMETRIAOD         VARCHAR(12),
  TONOMETRIAOE         VARCHAR(12),
  REFRACAOOD           VARCHAR(10),
  REFRACAOOE           VARCHAR(10),
  REFRACAOCILOD        VARCHAR(10),
  REFRACAOCILOE        VARCHAR(10),
  REFRACAOEIXOOD       VARCHAR(10),
  REFRACAOEIXOOE       VARCHAR(10),
  ADICIONAL            VARCHAR(10),
  CERA1                VARCHAR(11),
  CERA2                VARCHAR(10),
  CERA3                VARCHAR(10),
  CERA4                VARCHAR(10),
  CERA5                VARCHAR(11),
  CERA6                VARCHAR(10),
  CERA7                VARCHAR(10),
  CERA8                VARCHAR(10),
  BIOMICROSCOPIA       BLOB SUB_TYPE TEXT,
  FUNDOSCOPIA          BLOB SUB_TYPE TEXT,
  MICROSCOPIA          BLOB SUB_TYPE TEXT,
  SEGUIMENTOATD        BLOB SUB_TYPE TEXT,
  RETINAOD             VARCHAR(10),
  RETINAOE             VARCHAR(10),
  CERATOSCOPIAOD       VARCHAR(10),
  CERATOSCOPIAOE       VARCHAR(10),
  BIOMETRIAOD          VARCHAR(10),
  BIOMETRIAOE          VARCHAR(10),
  MICROSCOPIAOD        VARCHAR(10),
  MICROSCOPIAOE        VARCHAR(10),
  PAQUIMETRIAOD        VARCHAR(10),
  PAQUIMETRIAOE        VARCHAR(10),
  DNP                  VARCHAR(20),
  TIPO                 VARCHAR(40),
  OBS                  VARCHAR(40),
  CONSTRAINT PK_CPSOFTALMO PRIMARY KEY (INDICE)
);
CREATE INDEX CPSOFTALMO_CODIGOCPS ON CPSOFTALMO (CODIGOCPS);

CREATE GENERATOR GEN_DENTES;
CREATE TABLE DENTES (
  INDICE               INTEGER NOT NULL,
  CODIGOPAC            INTEGER,
  DENTE                INTEGER,
  COR                  INTEGER,
  COR1                 INTEGER,
  COR2                 INTEGER,
  COR3                 INTEGER,
  COR4                 INTEGER,
  COR5                 INTEGER,
  COR6                 INTEGER,
  COR7                 INTEGER,
  COR8                 INTEGER,
  COR9                 INTEGER,
  COR10                INTEGER,
  COR11                INTEGER,
  EXISTE               CHAR(1),
  USER1                INTEGER,
  DATA1                TIMESTAMP,
  IP                   VARCHAR(16),
  VERSAO               VARCHAR(20),
  USER2                INTEGER,
  DATA2                TIMESTAMP,
  IP1                  VARCHAR(16),
  VERSAO1              VARCHAR(20),
  CONSTRAINT PK_DENTES PRIMARY KEY (INDICE)
);
CREATE INDEX DENTES_CODIGOPAC ON DENTES (CODIGOPAC, DENTE);

SET TERM ^ ;
CREATE TRIGGER CPSOFTALMO_BI FOR CPSOFTALMO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL OR NEW.INDICE = 0) THEN
    NEW.INDICE = GEN_ID(GEN_CPSOFTALMO, 1);
END^
CREATE TRIGGER DENTES_BI FOR DENTES ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL OR NEW.INDICE = 0) THEN
    NEW.INDICE = GEN_ID(GEN_DENTES, 1);
END^
SET TERM ; ^
