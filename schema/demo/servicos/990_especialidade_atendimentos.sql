-- The demo's attendances at reception and in the emergency room are given
-- the speciality of their professional, as reception types it, so that their
-- attendance sheets print.
INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE)
SELECT GEN_ID(GEN_DEFPROF1, 1), 51, '02' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM DEFPROF1 WHERE A_MEDICOS = 51 AND ESPECIALIDADE = '02');

UPDATE CPS1 SET ESPECIALIDADE = '02' WHERE ESPECIALIDADE IS NULL AND CODIGOPLA IN (1, 2);
