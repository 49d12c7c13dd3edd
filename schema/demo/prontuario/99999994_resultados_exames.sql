-- The exam results of the demo: the physician writes in his patients'
-- results notebooks and follows the list of the day's items.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Resultados de Exames', 'F', 1, 36, -1);
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (5121, 51, 'Resultados de Exames', 'S', 'S', 'S', 'S');
