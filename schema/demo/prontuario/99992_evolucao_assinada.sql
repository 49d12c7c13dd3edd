-- A nursing evolution of the demo nurse (user 52) on the inpatient of
-- attendance 72, with its vital signs, signed electronically: its sheet
-- carries the access key and the QR code of the signing service's check page.
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'WEBSERVICEPD', 'Endereço do serviço de assinatura de documentos', 'https://assinatura.hospitaldemo.example')
MATCHING (SISTEMA, PARAMETRO);

INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, TEMPERATURA, FC, FR, PAS, PAD, SO2,
                         DOR, IV, SEPSE, HASH)
VALUES (GEN_ID(GEN_EVOLUCAO, 1), 72, '1', CURRENT_DATE - 1 + TIME '14:00',
        'Paciente em repouso no leito, refere dor leve em ferida operatória, medicado conforme prescrição. Curativo seco. Aceitando dieta.',
        'N', CURRENT_DATE - 1 + TIME '14:05', 52, 36.8, 84, 18, 120, 80, 97, 3, 0, 'N', 'D7E1-4C2A-9B80-53F6');
