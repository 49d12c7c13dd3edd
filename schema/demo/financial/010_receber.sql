-- The receivable of the demo's private attendance 9101 (a consultation,
-- 100,00) in two instalments: cash today and a card payment next month. It
-- came from the attendance's receipts register (ORIGEM) for the private
-- patients' client: closing the register again brings it up to date.
INSERT INTO CPR (CODIGO, TIPO, VENCIMENTO, VALOR, DOCUMENTO, HISTORICO, ORIGEM, FORNECEDOR, DEPTO)
VALUES (1, 'R', CURRENT_DATE, 100, 'CPS9101', 'ATENDIMENTO PARTICULAR 9101', 'RECIBO', 3, 1);
SET GENERATOR GEN_CPR TO 1;

INSERT INTO CPR2 (NUMERO, NUMEROCPR, DOCUMENTO, PARCELA, VENCIMENTO, PREVISAO, FORMAPAG, TIPODOC, USER1, DATAUSER1)
VALUES (1, 1, 'CPS9101', 60, CURRENT_DATE, CURRENT_DATE, '1-Dinheiro', 'Recibo', 1, CURRENT_TIMESTAMP);
INSERT INTO CPR2 (NUMERO, NUMEROCPR, DOCUMENTO, PARCELA, VENCIMENTO, PREVISAO, FORMAPAG, TIPODOC, USER1, DATAUSER1)
VALUES (2, 1, 'CPS9101', 40, DATEADD(1 MONTH TO CURRENT_DATE), DATEADD(1 MONTH TO CURRENT_DATE), '4-Credito Visa', 'Outros', 1,
        CURRENT_TIMESTAMP);
SET GENERATOR GEN_CPR2 TO 2;

-- The demo company's main economic activity.
INSERT INTO CNES_EMPRESA (CODIGO, DESCRICAO, TIPO) VALUES ('8610101', 'Atividades de atendimento hospitalar', 'P');
