-- What the demo physician needs to write authorisation requests from the
-- record ("Outros"): herself among the requesting professionals, the TISS
-- attendance types, the insurer's ranges that need authorisation, a
-- diagnosis for the surgery and an exam report of a demo patient to send
-- along with a request.
UPDATE MEDICOSOLICITANTE SET CREMEB = 51001, CPF = '39053344705', UF = 'MG' WHERE INDICE = 951;
UPDATE OR INSERT INTO MEDICOSOLICITANTE (INDICE, CREMEB, CRM, NOME, ESPECIALIDADE, TIPOCONSELHO, UF, TIPO)
VALUES (952, 51002, '51002', 'LEANDRO TAVARES', 'CIRURGIA GERAL', 'CRM', 'MG', 'Ativo') MATCHING (INDICE);

UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('01', 'Remoção') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('02', 'Pequena Cirurgia') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('03', 'Terapias') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('04', 'Consulta') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('05', 'Exames') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('06', 'Atendimento Domiciliar') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('07', 'Internação') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('08', 'Quimioterapia') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('09', 'Radioterapia') MATCHING (CODIGO);
UPDATE OR INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('11', 'Pronto Socorro') MATCHING (CODIGO);

-- Surgeries and imaging of the insurer SAÚDE VIDA need its authorisation.
UPDATE OR INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, OBSERVACAO)
VALUES (9861, 2, '30000000', '31999999', 'S', 'Cirurgia eletiva: anexar o laudo do exame de imagem.') MATCHING (INDICE);
UPDATE OR INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, OBSERVACAO)
VALUES (9862, 2, '32000000', '41999999', 'S', NULL) MATCHING (INDICE);

UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('K802', 'CALCULOSE DA VESICULA BILIAR SEM COLECISTITE', '0') MATCHING (CID10);
UPDATE OR INSERT INTO CID (CID10, DESCR, RESTRSEXO) VALUES ('R101', 'DOR LOCALIZADA NO ABDOME SUPERIOR', '0') MATCHING (CID10);

-- An abdominal ultrasound of ANA CAROLINA PEREIRA (patient 51), with its
-- per-exam report, not yet sent with any request.
INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, A_DATAFAT, A_HORA, A_CID, NUMEROORIGEM, SOLICITAINTER, MEDRESP, NOMEMEDICO, LAUDO)
VALUES (9861, 51, 2, CURRENT_DATE - 12, CURRENT_DATE - 12 + TIME '09:30', 'R101', NULL, 0, 52, 'LEANDRO TAVARES',
        'ULTRASSONOGRAFIA DE ABDOME SUPERIOR: vesícula biliar com paredes finas e múltiplos cálculos móveis, o maior com 12 mm. Vias biliares sem dilatação.');
INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, DATA, CODIGOSERV, LAUDO)
VALUES (9861, 9861, CURRENT_DATE - 12, NULL,
        'ULTRASSONOGRAFIA DE ABDOME SUPERIOR' || ASCII_CHAR(10) || ASCII_CHAR(10) ||
        'Fígado de dimensões normais e ecotextura homogênea. Vesícula biliar com paredes finas, contendo múltiplos cálculos móveis, o maior com 12 mm. ' ||
        'Vias biliares intra e extra-hepáticas sem dilatação. Pâncreas e baço sem alterações.' || ASCII_CHAR(10) || ASCII_CHAR(10) ||
        'Conclusão: colelitíase.');
INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('40901122', 21, 'U', 60, 0, 'S', 'US - ABDOME SUPERIOR');
INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('41001230', 21, 'Q', 200, 0, 'S', 'TC - ABDOME TOTAL');
-- Her pre-operative electrocardiogram, for the surgery request.
INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, A_DATAFAT, A_HORA, A_CID, NUMEROORIGEM, SOLICITAINTER, MEDRESP, NOMEMEDICO, LAUDO)
VALUES (9862, 51, 2, CURRENT_DATE - 5, CURRENT_DATE - 5 + TIME '10:15', 'K802', NULL, 0, 52, 'LEANDRO TAVARES',
        'ELETROCARDIOGRAMA: ritmo sinusal, frequência 72 bpm, sem alterações de repolarização.');
INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, DATA, CODIGOSERV, LAUDO)
VALUES (9862, 9862, CURRENT_DATE - 5, NULL,
        'ELETROCARDIOGRAMA' || ASCII_CHAR(10) || ASCII_CHAR(10) ||
        'Ritmo sinusal, frequência cardíaca de 72 bpm. Eixo elétrico normal. Sem alterações da repolarização ventricular.' || ASCII_CHAR(10) || ASCII_CHAR(10) ||
        'Conclusão: eletrocardiograma dentro dos limites da normalidade. Liberada para o procedimento sob o ponto de vista cardiológico.');
