-- The professional's visit of a day charged by saving evolutions: one claim
-- per attendance, professional, day, account and procedure (the unique key
-- keeps two workstations from charging the same visit twice), and the
-- evolutions that hold it. The item goes with the last evolution that holds it.
CREATE TABLE VISITA_COBRADA (
  INDICE       INTEGER NOT NULL PRIMARY KEY,
  CODIGOCPS    INTEGER NOT NULL,
  PROFISSIONAL INTEGER NOT NULL,
  DIA          DATE NOT NULL,
  -- I: inpatient account (INTER3), A: the attendance's account (CPS2).
  CONTA        CHAR(1) NOT NULL,
  GRUPOSUS     VARCHAR(2),
  CODIGOAMB    VARCHAR(20) NOT NULL,
  -- INTER3NO or CPS2.INDICE of the item written by the charge; empty when
  -- the account already held the visit (that item is not the charge's own).
  ITEM         INTEGER,
  CONSTRAINT VISITA_COBRADA_DIA UNIQUE (CODIGOCPS, PROFISSIONAL, DIA, CONTA, CODIGOAMB)
);

CREATE GENERATOR GEN_VISITA_COBRADA;

CREATE TABLE VISITA_EVOLUCAO (
  EVOLUCAO INTEGER NOT NULL,
  VISITA   INTEGER NOT NULL,
  CONSTRAINT VISITA_EVOLUCAO_PK PRIMARY KEY (EVOLUCAO, VISITA)
);
CREATE INDEX VISITA_EVOLUCAO_VISITA ON VISITA_EVOLUCAO (VISITA);
