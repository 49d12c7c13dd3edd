-- The receptionist (user 53) also books surgeries: "Marcação de Cirurgias"
-- with every right but deleting.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
SELECT 'Marcação de Cirurgias', 'F', 1, 5, -1 FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PROGRAMASX WHERE PROGRAMA = 'Marcação de Cirurgias');
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (GEN_ID(GEN_ACESSOM, 1), 53, 'Marcação de Cirurgias', 'S', 'S', 'N', 'S');
