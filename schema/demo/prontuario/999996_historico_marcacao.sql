-- The demo keeps the change history of appointments (the login names its
-- user in the database session for it), and has a reception desk the call
-- panel knows: desk 41.
DELETE FROM EMPRESACONFIG WHERE SISTEMA = 'VANTELO' AND PARAMETRO = 'LogMarcacao';
INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR) VALUES ('VANTELO', 'LogMarcacao', 'Marcação de Consultas', 'S');
INSERT INTO GUICHE (INDICE, GUICHE, NOME, APELIDO, NUMERO, ATIVO) VALUES (3, 41, 'GUICHÊ 41', 'G41', 0, 'S');
