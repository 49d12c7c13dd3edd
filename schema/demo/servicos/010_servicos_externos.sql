-- The outside services of the demo answer from this machine, through the
-- stand-ins that run.sh starts (scripts/servicos-demo.py): the document
-- signing service over HTTPS and the triage service's SOAP interface.
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'WEBSERVICEPD', 'Endereço para Prontuário Digital (Assinatura Avançada)', 'https://127.0.0.1:18443')
MATCHING (SISTEMA, PARAMETRO);
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'TOLIFE', 'Classificação de risco externa', 'S')
MATCHING (SISTEMA, PARAMETRO);
-- The stand-in's token (any non-empty token is taken there).
UPDATE EMPRESAS SET TOKENPRONTUARIO = 'demo-assinatura';
-- An emergency attendance of today that the outside triage has classified
-- (the stand-in hands it over by this number and the patient's name).
INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA,
                  EMPRESA, PRIORIDADE, GRAVIDADE)
VALUES (900001, 51, 2, 2, 51, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1, NULL, NULL);
