-- The laboratory's exam benches and the exams each one runs, by procedure
-- code and by the exam's laboratory mnemonic: the bench labels of an
-- attendance print one label per bench with its exams' mnemonics.
CREATE TABLE BANCADA (
  BANCADA_CODIGO     INTEGER NOT NULL,
  BANCADA_DESCRICAO  VARCHAR(60),
  CONSTRAINT PK_BANCADA PRIMARY KEY (BANCADA_CODIGO)
);

CREATE TABLE BANCADAEXAME (
  COD_BANCADA  INTEGER NOT NULL,
  CODIGOAMB    VARCHAR(10) NOT NULL,
  LAB          VARCHAR(10),
  CONSTRAINT PK_BANCADAEXAME PRIMARY KEY (COD_BANCADA, CODIGOAMB)
);

-- The benches of the exam reports an attendance names: one row per bench
-- and report, with the bench's name and the report code (the attendance of
-- the report lines). The condition is the attendance's, as the callers
-- write it ("WHERE codigocps = 0123"); any other text names nothing and
-- gives no row, so no text of a caller becomes a statement. The period, the
-- hours and the user belong to the call and do not narrow the benches of
-- one attendance.
SET TERM ^ ;
CREATE PROCEDURE DIGITABANCADA (CONSULTA VARCHAR(500), BANCADA1 INTEGER, BANCADA2 INTEGER, DATAINICIO TIMESTAMP,
  DATAFIM TIMESTAMP, HORAINICIO TIMESTAMP, HORAFIM TIMESTAMP, USUARIO INTEGER)
RETURNS (CODIGOPAC INTEGER, CODIGOCPS INTEGER, BANCADA INTEGER, BANCADANOME VARCHAR(60), CODLAUDO INTEGER)
AS
  DECLARE C VARCHAR(500);
BEGIN
  C = UPPER(TRIM(CONSULTA));
  IF (C IS NULL OR C NOT SIMILAR TO 'WHERE[ ]+CODIGOCPS[ ]*=[ ]*[0-9]{1,10}') THEN
    EXIT;
  CODIGOCPS = CAST(TRIM(SUBSTRING(C FROM POSITION('=' IN C) + 1)) AS BIGINT);
  FOR SELECT DISTINCT P.CODIGOPAC, B.BANCADA_CODIGO, B.BANCADA_DESCRICAO, L.CODIGOCPS2
        FROM CPSLAUDO2 L
        INNER JOIN CPS1 P ON (P.CODIGOCPS = L.CODIGOCPS2)
        INNER JOIN SERVICOS S ON (S.CODIGOSERV = L.CODIGOSERV)
        INNER JOIN BANCADAEXAME E ON (E.CODIGOAMB = S.A_CODAMB)
        INNER JOIN BANCADA B ON (B.BANCADA_CODIGO = E.COD_BANCADA)
       WHERE L.CODIGOCPS2 = :CODIGOCPS AND B.BANCADA_CODIGO BETWEEN :BANCADA1 AND :BANCADA2
       ORDER BY B.BANCADA_CODIGO
        INTO :CODIGOPAC, :BANCADA, :BANCADANOME, :CODLAUDO
  DO
    SUSPEND;
END^
SET TERM ; ^
