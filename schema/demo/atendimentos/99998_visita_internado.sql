-- The physician's visit of the demo inpatient (attendance 72, insurer 1):
-- its open account part and the insurer's visit code, so that saving an
-- evolution on "Evolução Médica" puts the day's visit on the account.
-- The stay's authorised days cover it, so no save warns about them.
INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR, A_VALOR1)
VALUES (72, 51, 1, CURRENT_DATE - 2, '14:20', 1, 0, 0);
INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, DESCRICAO, SISTEMA, VALOR)
VALUES (GEN_ID(GEN_EMPRESACONFIG, 1), 'VisitaHospitalar', 'Código da visita hospitalar', 'CONVENIO1', '10102019');
UPDATE CPS1 SET DIARIA = 7 WHERE CODIGOCPS = 72;
