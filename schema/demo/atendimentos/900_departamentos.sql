-- Departments of the demo hospital (the users registry asks one of every user).
INSERT INTO DEPTO (DEPTO, NOME) VALUES (1, 'ADMINISTRAÇÃO');
INSERT INTO DEPTO (DEPTO, NOME) VALUES (2, 'ENFERMAGEM');
INSERT INTO DEPTO (DEPTO, NOME) VALUES (3, 'FATURAMENTO');
INSERT INTO DEPTO (DEPTO, NOME) VALUES (4, 'RECEPÇÃO');
UPDATE USUARIOS SET DEPTO = 1 WHERE CODIGO = 1;
-- The financial system's departments of the administration and the reception.
UPDATE DEPTO SET DEPTOFIN = DEPTO WHERE DEPTO IN (1, 4) AND DEPTOFIN IS NULL;
