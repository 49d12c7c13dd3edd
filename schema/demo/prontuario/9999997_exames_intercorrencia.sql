-- Intercurrence exam orders of the demo: the physician may order them, and
-- the evaluation of a cardiologist is asked for through them.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Exames de Intercorrência', 'F', 1, 2, -1);
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (5120, 51, 'Exames de Intercorrência', 'S', 'S', 'S', 'S');
UPDATE ESPECIALIDADE SET INTERCONSULTA = 'S' WHERE CODESP IN ('01', '02');
