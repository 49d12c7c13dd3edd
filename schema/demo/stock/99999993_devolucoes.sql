-- Returns in the demo: the pharmacy's entries name their stock room and
-- unit factor (a returned batch is checked against them), and the reasons
-- a ward gives for a return.
UPDATE ENTRA2 SET MOVSTOK = 1, FATOR = 1 WHERE ENTRADA = 1;
INSERT INTO MOTIVODEVOLUCAO (INDICE, NOME) VALUES (1, 'SOBRA DE MEDICACAO');
INSERT INTO MOTIVODEVOLUCAO (INDICE, NOME) VALUES (2, 'SUSPENSAO DA PRESCRICAO');
INSERT INTO MOTIVODEVOLUCAO (INDICE, NOME) VALUES (3, 'ALTA DO PACIENTE');
SET GENERATOR GEN_MOTIVOCOMPRA TO 3;
