-- A quick button of the physician's exam page: a routine package whose
-- item goes to every insurer.
INSERT INTO PACOTE1 (PACOTE, NOME, ATIVO) VALUES (1, 'EXAMES DE ROTINA', 'S');
INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE) VALUES (1, 1, '40304361', 1);
INSERT INTO BOTAOEXAME (CODIGO, NOME) VALUES ('1', 'ROTINA');
