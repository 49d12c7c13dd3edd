-- Accounts payable and receivable of the financial module (TIPO 'P' payable,
-- 'R' receivable). The program only launches receivables through LANCACPRFIN.
CREATE GENERATOR GEN_CPR;

CREATE TABLE CPR (
  CODIGO       INTEGER NOT NULL,
  TIPO         CHAR(1) NOT NULL,
  FORNECEDOR   INTEGER,
  DEPTO        INTEGER,
  CCUSTO       INTEGER,
  VENCIMENTO   DATE,
  VALOR        NUMERIC(15,2),
  VALORPAGO    NUMERIC(15,2),
  JUROS        NUMERIC(15,2),
  MULTA        NUMERIC(15,2),
  DESCONTO     NUMERIC(15,2),
  ACRESCIMO    NUMERIC(15,2),
  CONTA        INTEGER,
  FORMAPAGTO   INTEGER,
  DOCUMENTO    VARCHAR(20),
  HISTORICO    VARCHAR(250),
  SITUACAO     CHAR(1) DEFAULT 'A',
  USUARIO      INTEGER,
  DATALANC     TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  ORIGEM       VARCHAR(40),
  FORMAP       VARCHAR(30),
  TAXAADM      NUMERIC(15,4),
  REFERENCIA   INTEGER,
  CONSTRAINT PK_CPR PRIMARY KEY (CODIGO),
  CONSTRAINT CK_CPR_TIPO CHECK (TIPO IN ('P', 'R'))
);
CREATE INDEX CPR_DOCUMENTO ON CPR (DOCUMENTO);
-- One launch per kind, document and origin of a poster (LANCACPRFIN finds it
-- again by them): two stations closing one account at once never launch it
-- twice. A cancelled launch ('C') gives way to a new one; launches without
-- an origin are found by their history and are not keyed here.
CREATE UNIQUE INDEX CPR_LANCAMENTO_ORIGEM ON CPR COMPUTED BY
  (CASE WHEN ORIGEM IS NOT NULL AND COALESCE(SITUACAO, 'A') <> 'C'
        THEN TIPO || '|' || IIF(DOCUMENTO IS NULL, '~', '=' || DOCUMENTO) || '|' || ORIGEM END);

SET TERM ^ ;
CREATE TRIGGER CPR_BI FOR CPR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO IS NULL) THEN
    NEW.CODIGO = GEN_ID(GEN_CPR, 1);
END^
SET TERM ; ^

CREATE EXCEPTION CPR_INVALIDO 'Lançamento inválido';
