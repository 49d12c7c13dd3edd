-- The demo users' departments, so a message to a department reaches them,
-- and one unread message from the nurse to the administrator.
UPDATE USUARIOS SET DEPTO = 2 WHERE CODIGO = 52;
UPDATE USUARIOS SET DEPTO = 4 WHERE CODIGO = 53;
UPDATE USUARIOS SET DEPTO = 2 WHERE CODIGO = 51;
INSERT INTO CARTA (DE, PARA, ASSUNTO, MENSAGEM, USER1, DATA1)
  VALUES (52, 1, 'ESCALA DO PLANTAO', 'Bom dia. A escala do plantão de sábado foi revista; favor conferir.', 52, CURRENT_TIMESTAMP);
