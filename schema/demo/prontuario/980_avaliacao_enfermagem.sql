-- The nursing assessment of the demo inpatient (attendance 72), written by
-- the nurse (user 52) yesterday morning, and the two early-warning results
-- attached to it: yesterday's (1, green) and last night's (5, orange), so
-- that the record's chart draws a line and the risks page shows the conduct.
INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, DATAUSER1, IP, VERSAO, LUCIDO, ORIENTADO, PUPILAS, HIDRATADO, CORADO,
                          PELEINTEGRA, FRECARDIACA, PRESSAOARTERIAL, PADRAO, TOSSE, SECRECOES, FLACIDO, RHAPRESENTE, DIETAZERO,
                          TRATOGENITO, ASPECTOURINA, ELIMINACAOINTES, ELIMINACAOINTESTINAL, PASTOSA, FLATOS, CONTEUDO)
VALUES (1, 72, (CURRENT_DATE - 1) + TIME '07:30', 52, (CURRENT_DATE - 1) + TIME '07:35', '127.0.0.1', 'demo', 'S', 'S', '1', 'S', 'S',
        'N', '1', '1', '1', '1', '1', 'S', '1', '2', '1', '2', '1', '1', '1', 'S',
        'Paciente no 1º dia de pós-operatório, ferida operatória sem sinais flogísticos, aceitando dieta leve.');
SET GENERATOR GEN_AVALIACAOENF TO 1;

INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, IP, VERSAO, RESULTADO,
                               OPCAO01, OPCAO02, OPCAO03, XOPCAO01, OPCAO05, OPCAO06, OPCAO07, AVALIACAOENF_ID)
SELECT 9801, 12, C.CODIGOPAC, 72, (CURRENT_DATE - 1) + TIME '08:20', 52, (CURRENT_DATE - 1) + TIME '08:21', '127.0.0.1', 'demo', 1,
       16, 97, 0, 38.5, 125, 84, 0, 1
FROM CPS1 C WHERE C.CODIGOCPS = 72;
INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, IP, VERSAO, RESULTADO,
                               OPCAO01, OPCAO02, OPCAO03, XOPCAO01, OPCAO05, OPCAO06, OPCAO07, AVALIACAOENF_ID)
SELECT 9802, 12, C.CODIGOPAC, 72, (CURRENT_DATE - 1) + TIME '20:00', 52, (CURRENT_DATE - 1) + TIME '20:02', '127.0.0.1', 'demo', 5,
       22, 94, 0, 38.4, 118, 95, 0, 1
FROM CPS1 C WHERE C.CODIGOCPS = 72;
