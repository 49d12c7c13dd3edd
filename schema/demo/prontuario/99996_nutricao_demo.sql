-- The nutritionist's share of the demo inpatient (attendance 72): yesterday's
-- nutrition evolution with its enteral-diet prescription, and the
-- attendance's nutrition plan.
INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, IV, SEPSE)
VALUES (GEN_ID(GEN_EVOLUCAO, 1), 72, '3', CURRENT_DATE - 1 + TIME '11:00',
        'Aceitação parcial da dieta oral (cerca de 50%). Sem náuseas, abdome flácido. Indicada dieta enteral complementar por sonda nasoenteral.',
        'N', CURRENT_DATE - 1 + TIME '11:05', 1, 0, 'N');

INSERT INTO NUTRICAO (SEQUENCIA, CODIGOCPS, DATA, EVOLUCAO, ESTADO_NUTRICIONAL, KH, ALTURA_EST, ALTURA_ATUAL, PESO, IMC,
                      PA, PH, CB, PCT, DIETAPRESCR, REPOUSODIETA, SUPLEMENTOORAL, VIA, VTOTAL, VOLUMEETAPA, INFUSAO, NUMETAPAS,
                      VAZAO, RESIDUO1, RESIDUO2, VAZAO2, ASPIRADO, ML_AGUA, VET, KCAL, GCHO, PTN, LIP, FIBRAS, OBS, USER1)
SELECT GEN_ID(GEN_NUTRICAO, 1), 72, CURRENT_DATE - 1 + TIME '11:10', MAX(E.EVOLUCAO), 'E', 50, 164.303, 165, 58.4, 21.63,
       82, 96, 26, 14, 'Dieta enteral polimérica normocalórica, 4 etapas de 300 ml', 'Cabeceira elevada a 30 graus durante a infusão',
       'Suplemento hiperproteico 200 ml às 15h', 'SNE', '1200', '300', 'Intermitente', '4', '100', '50', '75', '50', '200', '20',
       '1800', '25', '225', '80', '60', '20', 'Reavaliar aceitação oral em 48 h; pesar às segundas e quintas.', 1
  FROM EVOLUCAOENF E
 WHERE E.CODIGOCPS = 72 AND E.TIPO = '3';

UPDATE CPS1 SET PLANONUTRICAO = 'Progredir para dieta oral assim que a aceitação passar de 75%; manter aporte de 25 kcal/kg/dia.'
 WHERE CODIGOCPS = 72;
