-- Today's shift hand-over notes of the demo inpatients (71 in ward A, 72 and
-- 73 in ward B then A), so that the record's hand-over page and its print by
-- ward have rows.
INSERT INTO PASSAPLANTAO (DATA, CODMEDICO, ESPEC, CRM, CODIGOCPS, OBSERVMED, OBSERVENF, PENDENCIA, USER1, DATASINC1)
VALUES (CURRENT_DATE + TIME '07:10', 51, '01', '51001', 71, 'Manter antibiótico; reavaliar em 48h',
        'Paciente orientado, aceitando dieta. Acesso venoso periférico em MSE sem sinais flogísticos.',
        'Coletar hemograma às 10h.', 52, CURRENT_DATE + TIME '07:10');
INSERT INTO PASSAPLANTAO (DATA, CODMEDICO, ESPEC, CRM, CODIGOCPS, OBSERVMED, OBSERVENF, PENDENCIA, USER1, DATASINC1)
VALUES (CURRENT_DATE + TIME '07:20', 51, '01', '51001', 72, 'Pós-operatório imediato sem intercorrências',
        'Dreno com débito seroso de 50 ml. Dor controlada com analgesia prescrita.',
        'Trocar curativo da ferida operatória.', 52, CURRENT_DATE + TIME '07:20');
INSERT INTO PASSAPLANTAO (DATA, CODMEDICO, ESPEC, CRM, CODIGOCPS, OBSERVMED, OBSERVENF, PENDENCIA, USER1, DATASINC1)
VALUES (CURRENT_DATE + TIME '07:30', 51, '01', '51001', 73, 'Pressão controlada; ajustar anti-hipertensivo',
        'Transferido ontem para a ala A. Deambula com auxílio.',
        'Aferir pressão arterial de 4/4h.', 52, CURRENT_DATE + TIME '07:30');
