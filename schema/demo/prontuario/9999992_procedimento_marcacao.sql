-- The demo appointments name their procedure by its code; the book and its
-- prints read the service itself.
UPDATE MARCACAO M SET M.CODIGOPROC = (SELECT FIRST 1 S.CODIGOSERV FROM SERVICOS S WHERE S.A_CODAMB = M.CODIGOAMB ORDER BY S.CODIGOSERV)
WHERE M.CODIGOPROC IS NULL AND M.CODIGOAMB IS NOT NULL;
