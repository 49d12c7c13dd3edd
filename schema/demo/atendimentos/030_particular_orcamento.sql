-- A privately paid attendance of today, registered when the demo is made
-- (so the budget's lines, timed when imported, come after it), whose
-- receivable the financial demo database holds: its "Financeiro" page shows
-- the instalments. A price budget, number 1, for the budget import. The
-- company exports private attendances to the financial system.
UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S' WHERE CODIGO = 1;
UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 1;

INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA,
                  EMPRESA, PRINCIPAL)
VALUES (9101, 53, 1, 1, 51, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1, '10101012');

INSERT INTO ORCAMENTOITEM (ORCAMENTO, CODIGOSERV, CODIGOAMB, QUANTIDADE, VALOR)
  SELECT 1, CODIGOSERV, A_CODAMB, 1, NULL FROM SERVICOS WHERE A_CODAMB = '10101012' AND TABELA = 21;
INSERT INTO ORCAMENTOITEM (ORCAMENTO, CODIGOSERV, CODIGOAMB, QUANTIDADE, VALOR)
  SELECT 1, CODIGOSERV, A_CODAMB, 1, NULL FROM SERVICOS WHERE A_CODAMB = '40304361' AND TABELA = 21;

-- The receipts register asks the payer's CPF: the private patient has one.
UPDATE PACIENTE SET A_CPF = '52998224725' WHERE CODIGOPAC = 53 AND A_CPF IS NULL;
-- The receptionist records each payment of a private attendance in the
-- receipts register (its button "Recibo/NF").
INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR) VALUES ('VANTELO', 'ReciboControlado2', 'Recibos controlados no registro de recibos', 'S');
-- The receptionist, the demo's cashier, may change a receipt's value (a
-- payment split between cash and a card starts from the cash receipt of the
-- whole account the register proposes).
INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (53, 'VANTELO', 'DescontoParticular', 'S');
