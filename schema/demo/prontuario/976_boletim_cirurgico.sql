-- The physician (user 51) writes the surgical bulletins: "Boletim de
-- Cirurgia e Anestesia" with every right but deleting.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
SELECT 'Boletim de Cirurgia e Anestesia', 'F', 1, 16, -1 FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PROGRAMASX WHERE PROGRAMA = 'Boletim de Cirurgia e Anestesia');
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
SELECT GEN_ID(GEN_ACESSOM, 1), 51, 'Boletim de Cirurgia e Anestesia', 'S', 'S', 'N', 'S' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM ACESSOSM A WHERE A.OPERADOR = 51 AND A.PROGRAMA = 'Boletim de Cirurgia e Anestesia');
