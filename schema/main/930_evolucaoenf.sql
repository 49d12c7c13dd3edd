-- Evolutions of an attendance by kind of professional (TIPO 1 nursing, 2
-- physician, 3 nutrition, 4 physiotherapy, 7 nursing note).
CREATE TABLE EVOLUCAOENF (
  CODIGOCPS  INTEGER,
  EVOLUCAO   INTEGER,
  TIPO       VARCHAR(2),
  -- A physician's evolution (TIPO 2): 0 on duty, 1 attending, 2 specialist.
  TIPOMED    CHAR(1),
  DATAHORA   TIMESTAMP,
  CONTEUDO   BLOB SUB_TYPE 1,
  IMPRESSO   CHAR(1),
  -- The pharmacy's alert to the prescriber (TIPO 9).
  OBSERVACAO BLOB SUB_TYPE 1,
  -- Who wrote and changed the entry, and when.
  DATA1      TIMESTAMP,
  DATA2      TIMESTAMP,
  USER1      INTEGER,
  USER2      INTEGER,
  -- Vital signs taken with the entry (printed in one line by the QZ record).
  TEMPERATURA NUMERIC(9,2),
  FR         NUMERIC(9,2),
  FC         NUMERIC(9,2),
  PAS        NUMERIC(9,2),
  PAD        NUMERIC(9,2),
  PAM        NUMERIC(9,2),
  PIC        NUMERIC(9,2),
  SO2        NUMERIC(9,2),
  GLICEMIA   NUMERIC(9,2),
  DOR        NUMERIC(9,2),
  VO         NUMERIC(9,2),
  IV         NUMERIC(9,2),
  MED        NUMERIC(9,2),
  SANGUE     NUMERIC(9,2),
  DIURESE    NUMERIC(9,2),
  GI         NUMERIC(9,2),
  DRE        NUMERIC(9,2),
  SONOLENCIA CHAR(1),
  CONFUSAOMENTAL CHAR(1),
  AGITACAO   CHAR(1),
  COMA       CHAR(1),
  DISPNEIA   CHAR(1),
  NECESSITAO2 CHAR(1),
  HASH       VARCHAR(100),
  -- Level of consciousness of a control row: 0 alert, 1 voice, 2 pain, 3 unresponsive.
  CONCIENCIA VARCHAR(1),
  -- "Atendimento foi por Sepse?" of a nursing note (S/N).
  SEPSE      VARCHAR(1)
);

CREATE INDEX EVOLUCAOENF_CODIGOCPS ON EVOLUCAOENF (CODIGOCPS);

-- The key of an evolution, drawn by the server when the row comes without one.
CREATE GENERATOR GEN_EVOLUCAO;

SET TERM ^ ;
CREATE TRIGGER EVOLUCAOENF_BI FOR EVOLUCAOENF ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.EVOLUCAO IS NULL) THEN
    NEW.EVOLUCAO = GEN_ID(GEN_EVOLUCAO, 1);
END^
SET TERM ; ^
