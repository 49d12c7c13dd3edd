-- The demo physician notifies suspected COVID-19 cases.
INSERT INTO PROGRAMASX (PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU)
VALUES ('Ficha de Notificação Corona Vírus', 'F', 1, 32, -1);
INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR)
VALUES (5130, 51, 'Ficha de Notificação Corona Vírus', 'S', 'S', 'S', 'S');
