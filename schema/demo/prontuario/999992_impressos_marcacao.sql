-- The appointment vouchers of the demo: the QR code points to the patient
-- portal's page of the appointment, the business unit has its address, and
-- the consultation carries a collection orientation.
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'EnderecoPortalPaciente', 'Endereço do portal do paciente (QR code do comprovante de marcação)',
        'https://portal.hospitaldemo.example')
MATCHING (SISTEMA, PARAMETRO);

UPDATE UNIDADENEGOCIO SET UND_LOGRADOURO = 'Avenida Afonso Pena', UND_NUMERO_COMPL = '1500, térreo',
  UND_BAIRRO = 'Centro', UND_CIDADE = 'Belo Horizonte', UND_UF = 'MG', UND_TELEFONE = '3132001500'
WHERE CODIGO = 1;

-- The voucher of the demo is the one with the QR code.
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'EtiqMarcSecretariaSaude', 'Etiqueta Modelo Secretaria de Saúde', 'S')
MATCHING (SISTEMA, PARAMETRO);
