-- Evolutions of an attendance by kind of professional (TIPO 1 nursing, 2
-- physician, 3 nutrition, 4 physiotherapy, 7 nursing note).
CREATE TABLE EVOLUCAOENF (
  CODIGOCPS  INTEGER,
  EVOLUCAO   INTEGER,
  TIPO       VARCHAR(2),
  DATAHORA   TIMESTAMP,
  CONTEUDO   BLOB SUB_TYPE 1,
  IMPRESSO   CHAR(1)
);

CREATE INDEX EVOLUCAOENF_CODIGOCPS ON EVOLUCAOENF (CODIGOCPS);
