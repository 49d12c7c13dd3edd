-- The demo insurer's billing notes, for its information sheet.
UPDATE CONVENIO SET
  CODCRED = '004512',
  MATMEDOBS = 'Materiais e medicamentos pela tabela de referência do mês, sem taxa de comercialização.',
  LIMITEENVIOFATURA = 'Até o dia 10 do mês seguinte',
  DIAENTREGA = '05', DIAENTREGA1 = '10',
  ENDERECO1 = 'Av. Tancredo Neves, 1500, sala 804', BAIRRO1 = 'Caminho das Árvores', CIDADE1 = 'Salvador', UF1 = 'BA', CEP1 = '41820-021',
  DATACONTRATOINI = '2024-03-01', DATAPROXIMANEGOC = '2027-03-01', DATACONTRATOFIM = '2028-02-29',
  DIASGLOSA = '30 dias do demonstrativo', PREVPAGTOGLOSA = '60 dias',
  OBSERVACAO = 'Guias de consulta valem 30 dias. Internações eletivas só com senha prévia.'
WHERE CONVENIO = 2;

-- Specialties the demo insurer covers (no consultation code of their own).
INSERT INTO ESPECCONVENIO (CONVENIO, ESPECIALIDADE) VALUES (2, '01');
INSERT INTO ESPECCONVENIO (CONVENIO, ESPECIALIDADE) VALUES (2, '02');
INSERT INTO ESPECCONVENIO (CONVENIO, ESPECIALIDADE) VALUES (2, '03');
