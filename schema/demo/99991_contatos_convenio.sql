-- The demo insurer's authorisation sector.
INSERT INTO CONTATOS (CONVENIO, NOME, FUNCAO, TELEFONE2, EMAIL)
  VALUES (2, 'Central de Autorizações', 'Autorização', '7133330000', 'autorizacao@saudevida.exemplo');
