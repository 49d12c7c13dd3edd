-- The demo nurse (user 52) classifies the emergency patients waiting: she
-- may open "Classificação de Risco" and record a classification.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
SELECT 'Classificação de Risco', 'F', 1, 26, -1 FROM RDB$DATABASE
 WHERE NOT EXISTS (SELECT 1 FROM PROGRAMASX WHERE PROGRAMA = 'Classificação de Risco');
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (GEN_ID(GEN_ACESSOM, 1), 52, 'Classificação de Risco', 'S', 'S', 'N', 'S');
