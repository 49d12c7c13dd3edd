-- A specialised exam request of ANA CAROLINA PEREIRA (patient 51) to the
-- insurer SAÚDE VIDA, dated the day the demo is made: the authorisation
-- desk lists it, prints its guides and mails it to the insurer's
-- authorisation sector through the mail server on this machine.
INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, DATA, A_DATA, A_HORA, MATRICULA, MEDRESP, A_CID, TIPOGUIA, TPQUELVARD,
                          HISTORICO, PROVADIAG, USER1, DATA1)
VALUES (952, 51, 2, CURRENT_DATE, CURRENT_DATE, '09:30', '0005550001', 51001, 'R101', '3', '05',
        'Dor em hipocôndrio direito há 15 dias, pior após refeições gordurosas.', 'Ultrassonografia anterior inconclusiva.', 51,
        CURRENT_TIMESTAMP);
INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, PROCEDIMENTO, QUANTIDADE, STATUS, DESATIVAR)
VALUES (952, 952, '40901114', 'TOMOGRAFIA COMPUTADORIZADA DO ABDOME SUPERIOR', 1, 0, '0');
INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, PROCEDIMENTO, QUANTIDADE, STATUS, DESATIVAR)
VALUES (953, 952, '40302040', 'BILIRRUBINAS TOTAL E FRAÇÕES', 1, 0, '0');
SET GENERATOR GEN_SOLICITAGUIA TO 952;
SET GENERATOR GEN_SOLICITAGUIA2 TO 953;

UPDATE EMPRESAS SET SMTP = '127.0.0.1', EMAILAUTORIZA = 'autorizacao@hospitaldemo.example';
