-- Requests to the pharmacy for a medicine outside the kit catalogue, made
-- from a prescription (PRESCRICAO: NOTAMED.A_NOTAMED): the medicine's
-- presentation, action, indication, posology and probable duration, the
-- prescriber's justification (JUSTIFICATICA, as other programs name it) and
-- the pharmacist's opinion; USER1 wrote it, USER2 changed it last. The
-- older JUSTIFICATIVA, DATAHORA and USUARIO are kept for rows written before.
CREATE GENERATOR GEN_PRODNPADRAO;

CREATE TABLE PRODNPADRAO (
  INDICE        INTEGER NOT NULL,
  PRESCRICAO    INTEGER,
  NOMEGEN       VARCHAR(120),
  POSOLOGIA     VARCHAR(60),
  JUSTIFICATIVA VARCHAR(500),
  DATAHORA      TIMESTAMP,
  USUARIO       INTEGER,
  NOMECOM       VARCHAR(40),
  FFARM         VARCHAR(40),
  DOSAGEM       VARCHAR(40),
  ACAO          VARCHAR(40),
  INDICACAO     VARCHAR(40),
  DURACAOTRAT   VARCHAR(40),
  JUSTIFICATICA VARCHAR(400),
  PARECER       VARCHAR(100),
  USER1         INTEGER,
  USER2         INTEGER,
  DATA1         TIMESTAMP,
  DATA2         TIMESTAMP,
  CONSTRAINT PK_PRODNPADRAO PRIMARY KEY (INDICE)
);

CREATE INDEX PRODNPADRAO_PRESCRICAO ON PRODNPADRAO (PRESCRICAO);

SET TERM ^ ;
CREATE TRIGGER PRODNPADRAO_BI FOR PRODNPADRAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.INDICE IS NULL) THEN
    NEW.INDICE = GEN_ID(GEN_PRODNPADRAO, 1);
END^
SET TERM ; ^
