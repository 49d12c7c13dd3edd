-- The pre-admission nursing history of the demo inpatient (attendance 72),
-- linked to the attendance, and a nutrition therapy prescription of its
-- stay: the attendance record's history sheets and the record's nutrition
-- print have something to show.
INSERT INTO HIS_ENFERMAGEM (INDICE, CODPAC, CODIGOCPS, DATA, USER1, CIRUPROG, CIRUGIAO, DATCIRUR, HORARIO, PROFISSAO, IDADE, GRUSANG, RH, PESO,
                            TIPRESID, TRANSPALTAHOSP, CONHEPROCED, CONPROCDESC, DIFAPREND, ACOPOSOPE, ACOPOSOPEDESC, DIFLOCOM,
                            EEMOANSI, HBVIDTABAG, SONREP, SONREPDESC, ANFMHIPERT, APATHIPERT, ANTCIRUR, ANTCIRUGQUAIS, ALERMED, ALERMEDES,
                            USOMEDI, USOMEDIQUAIS, INALICONS, ELURINORM, ELINTNOR, CBSEMANOR, OLHSEMANOR, OUVSEMANOR, NARSEMANOR,
                            BOCSEMANOR, DENPROT, PESMOBPRE, TORATPTSIME, MUCNORM, PELINT, TURPRES, ELSPRES, MASEMALT, ABDPLA,
                            MSMIMOBPRE, EXANERX, EXANORTRZDIA, EXANORTRZDIADES, OBSER, ENFECOREM, DATAFIN)
SELECT 9901, C.CODIGOPAC, 72, CURRENT_DATE - 3, 52, 'APENDICECTOMIA VIDEOLAPAROSCÓPICA', 'LUIZA ALVES MOURA', CURRENT_DATE - 2, '07:00',
       'PROFESSOR', '65', 'O', '+', '72', 'S', 'C', 'S', 'Orientado pelo cirurgião', 'N', 'S', 'Filha', 'N',
       'S', 'N', 'S', 'Dorme 7 horas por noite', 'S', 'S', 'S', 'Herniorrafia inguinal em 2010', 'S', 'DIPIRONA',
       'S', 'LOSARTANA 50 MG 1X AO DIA', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
       'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S',
       'S', 'S', 'S', 'RX DE TÓRAX E ECG', 'Paciente calmo, acompanhado da filha.', 'RAFAELA SOUZA LIMA - COREN 530053', CURRENT_DATE - 3
FROM CPS1 C WHERE C.CODIGOCPS = 72;
SET GENERATOR GEN_HIS_ENFERMAGEM TO 9901;

INSERT INTO NUTRICAO (SEQUENCIA, CODIGOCPS, DATA, ESTADO_NUTRICIONAL, KH, ALTURA_EST, ALTURA_ATUAL, PESO, IMC, PA, PH, CB, PCT, REPOUSODIETA,
                      SUPLEMENTOORAL, DIETA, VIA, VTOTAL, INFUSAO, VAZAO, ASPIRADO, ML_AGUA, VET, KCAL, GCHO, PTN, LIP, FIBRAS, OBS, USER1)
VALUES (9901, 72, CURRENT_DATE - 1, 'E', 48.5, 160.2, 160, 72, 28.1, 70, 65, 30, 18, 'Repouso relativo; dieta pastosa hipossódica',
        'Suplemento hiperproteico 200 ml às 15h', 'Dieta enteral polimérica 1,2 kcal/ml', 'SNE', '1200', 'Contínua', '50', '200', '30',
        '1800', '25', '225', '90', '60', '20', 'Cabeceira elevada a 30 graus durante a infusão.', 52);
SET GENERATOR GEN_NUTRICAO TO 9901;
