-- A quick button of the physician's exam page: a routine package whose
-- item goes to every insurer.
INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (1, 'EXAMES DE ROTINA', 'S');
INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE) VALUES (1, 1, '40304361', 1);
INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('1', 'ROTINA');

-- Exams the demo physician requests from the prescription of attendance
-- 9001 (insurer 2, fee table 21): the quick buttons' chest X-ray and ECG
-- of an insurer without a CBHPM table, and a laboratory exam.
INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('32050038', 21, 'R', 50, 0, 'S', 'RX DE TORAX PA');
INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('20010010', 21, 'A', 40, 0, 'S', 'ELETROCARDIOGRAMA');
INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('40301630', 21, 'E', 10, 0, 'S', 'GLICOSE');
