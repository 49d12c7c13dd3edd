-- The public system's national procedure table: one row per 10-digit
-- procedure code (group, subgroup, organisation form, procedure and check
-- digit), added by the procedure table import when a code first arrives and
-- kept with the attributes of that competence. PRD_SRV and PRD_CLF are the
-- service and classification the procedure is authorised under (printed on
-- the APAC front sheet); CODIGO is the short key its register types hang on.
CREATE GENERATOR GEN_PROCEDIMENTO;

CREATE TABLE PROCEDIMENTO (
  ID                   INTEGER NOT NULL,
  CODIGO               VARCHAR(5),
  CODPROC              VARCHAR(10) NOT NULL,
  NOME                 VARCHAR(40),
  DESCRICAO            VARCHAR(100),
  COD_GRUPO            VARCHAR(2),
  COD_SUBGRUPO         VARCHAR(2),
  COD_FORMA_ORG        VARCHAR(2),
  COMPLEXIDADE         VARCHAR(30),
  DIAS_PERMANENCIA     INTEGER,
  QTDE_MAXIMA          INTEGER,
  VLR_SH               NUMERIC(15,2),
  VLR_SA               NUMERIC(15,2),
  VLR_SP               NUMERIC(15,2),
  IDADE_MIN            INTEGER,
  IDADE_MAX            INTEGER,
  SEXO                 VARCHAR(3),
  USUARIO_INC          VARCHAR(20),
  USUARIO_ALT          VARCHAR(20),
  EXIGE_AUTORIZACAO    CHAR(1),
  ADM_TRAT_CONTINUADO  CHAR(1),
  ADM_ANESTESIA        CHAR(1),
  ESPECIAL             CHAR(1),
  CNRAC                CHAR(1),
  SEQUENCIA            VARCHAR(10),
  PRD_SRV              VARCHAR(3),
  PRD_CLF              VARCHAR(3),
  CONSTRAINT PK_PROCEDIMENTO PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX PROCEDIMENTO_CODPROC ON PROCEDIMENTO (CODPROC);
