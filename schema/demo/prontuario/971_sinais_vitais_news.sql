-- Vital signs of the demo inpatient this morning: a new early-warning
-- assessment of the stay starts from them. A tachycardic morning without
-- fast breathing or fever: one sign of sepsis, not the two that warn.
INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, IV, SEPSE,
                         FR, FC, TEMPERATURA, SO2, PAS)
VALUES (GEN_ID(GEN_EVOLUCAO, 1), 72, '7', CURRENT_DATE + TIME '06:00', 'Sinais vitais', 'N', CURRENT_DATE + TIME '06:05', 52, 0, 'N',
        20, 104, 37.6, 95, 108);
