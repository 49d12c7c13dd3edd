-- The financial system's client of the private patients: the receipts of a
-- private attendance (insurer 1) become a receivable of this client, booked
-- to its cost nature and, for an outpatient account, to its department.
INSERT INTO CADASTRO (FORNECEDOR, NOME, FANTASIA, TIPO, CPF, CIDADE, UF, ATIVO, CONVENIO, CUSTOS, DEPTO, TAXAADM)
VALUES (3, 'PACIENTES PARTICULARES', 'PARTICULAR', 'Cliente', NULL, 'BELO HORIZONTE', 'MG', 'S', 1, 1, 1, 0);
SET GENERATOR GEN_FORNECEDOR TO 3;
-- The suppliers of special materials under the kind the lookup's filter names.
UPDATE CADASTRO SET TIPO = 'Fornecedor' WHERE TIPO = 'FORNECEDOR';
